# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Writes the software bill of materials that each binary package carries, as CycloneDX
# 1.6 JSON: the program as packaged (its name, version, licence and the SHA-256 of its
# file as the package holds it, stripped and, where it is, signed) and the runtimes of
# its build, from the facts that NOTICES and the .deb's Static-Built-Using come from
# (runtimes.json, which notices.cmake writes at configure):
#  - each runtime linked into the program, nested in the program's component, as
#    CycloneDX says that a component contains another;
#  - each runtime that the system loader loads for it, at the top level;
# each with its version, its SPDX licence expression and, where Debian built it, its
# source package as a package URL (pkg:deb/debian/<source>@<version>). The program
# depends on all of them, and the composition says that these lists are complete.
#
# The same program and facts give the same bytes: the time stamp is SOURCE_DATE_EPOCH,
# the serial number a UUID derived from the document itself, and every object's keys
# are sorted.
#
# make-packages.cmake includes this file and calls write_sbom(SBOM PROGRAM). Run as a
# script, it writes one from a build tree's CPack configuration:
#   cmake -DCONFIG=<build tree>/CPackConfig.cmake -DPROGRAM=<file> -DSBOM=<output>
#         [-DSOURCE_DATE_EPOCH=<seconds>] -P sbom.cmake

# A text as a JSON string.
function(sbom_quote text variable)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${variable} "\"${text}\"" PARENT_SCOPE)
endfunction()

# JSON written two spaces an indent, keys sorted (string(JSON) keeps them so), whatever
# CMake's own JSON writer does.
function(sbom_format json indent variable)
    string(JSON type TYPE "${json}")
    string(JSON length LENGTH "${json}")
    if(type STREQUAL "OBJECT")
        set(open "{")
        set(close "}")
    else()
        set(open "[")
        set(close "]")
    endif()
    if(length EQUAL 0)
        set(${variable} "${open}${close}" PARENT_SCOPE)
        return()
    endif()
    set(inner "${indent}  ")
    set(items)
    math(EXPR last "${length} - 1")
    foreach(index RANGE ${last})
        set(key ${index})
        set(label)
        if(type STREQUAL "OBJECT")
            string(JSON key MEMBER "${json}" ${index})
            sbom_quote("${key}" label)
            set(label "${label}: ")
        endif()
        string(JSON item_type TYPE "${json}" "${key}")
        string(JSON item GET "${json}" "${key}")
        if(item_type STREQUAL "OBJECT" OR item_type STREQUAL "ARRAY")
            sbom_format("${item}" "${inner}" item)
        elseif(item_type STREQUAL "STRING")
            sbom_quote("${item}" item)
        elseif(item_type STREQUAL "BOOLEAN")
            if(item)
                set(item true)
            else()
                set(item false)
            endif()
        elseif(item_type STREQUAL "NULL")
            set(item null)
        endif()
        list(APPEND items "${inner}${label}${item}")
    endforeach()
    list(JOIN items ",\n" items)
    set(${variable} "${open}\n${items}\n${indent}${close}" PARENT_SCOPE)
endfunction()

# A JSON array of the texts given.
function(sbom_strings variable)
    set(array "[]")
    set(index 0)
    foreach(text IN LISTS ARGN)
        sbom_quote("${text}" text)
        string(JSON array SET "${array}" ${index} "${text}")
        math(EXPR index "${index} + 1")
    endforeach()
    set(${variable} "${array}" PARENT_SCOPE)
endfunction()

# The component of one runtime of the facts (facts' LINKING array, at INDEX), and its
# bom-ref.
function(sbom_runtime facts linking index component_variable ref_variable)
    string(JSON name GET "${facts}" ${linking} ${index} name)
    string(JSON version GET "${facts}" ${linking} ${index} version)
    string(JSON spdx GET "${facts}" ${linking} ${index} spdx)
    string(JSON debian_count LENGTH "${facts}" ${linking} ${index} debian)
    set(ref runtime:${name})
    set(component "{}")
    foreach(field IN ITEMS ref name version spdx)
        sbom_quote("${${field}}" quoted_${field})
    endforeach()
    string(JSON component SET "${component}" type "\"library\"")
    string(JSON component SET "${component}" bom-ref "${quoted_ref}")
    string(JSON component SET "${component}" name "${quoted_name}")
    if(NOT version STREQUAL "")
        string(JSON component SET "${component}" version "${quoted_version}")
    endif()
    string(JSON component SET "${component}" licenses "[{\"expression\": ${quoted_spdx}}]")
    # How the program has it: static (linked in) or dynamic (loaded at run time).
    set(how static)
    if(linking STREQUAL "loaded")
        set(how dynamic)
    endif()
    string(JSON component SET "${component}" properties "[{\"name\": \"product-report:linking\", \"value\": \"${how}\"}]")
    # Where Debian built it: its source packages, the first also as its package URL, by
    # which scanners know it. A purl's version escapes + (Debian's versions have it).
    set(property_index 1)
    if(debian_count GREATER 0)
        math(EXPR last "${debian_count} - 1")
        foreach(source_index RANGE ${last})
            string(JSON source GET "${facts}" ${linking} ${index} debian ${source_index})
            if(source_index EQUAL 0 AND source MATCHES "^([^ ]+) \\(= ([^)]+)\\)$")
                string(REPLACE "+" "%2B" purl_version "${CMAKE_MATCH_2}")
                sbom_quote("pkg:deb/debian/${CMAKE_MATCH_1}@${purl_version}" purl)
                string(JSON component SET "${component}" purl "${purl}")
            endif()
            sbom_quote("${source}" source)
            string(JSON component SET "${component}" properties ${property_index}
                "{\"name\": \"product-report:debian-source\", \"value\": ${source}}")
            math(EXPR property_index "${property_index} + 1")
        endforeach()
    endif()
    set(${component_variable} "${component}" PARENT_SCOPE)
    set(${ref_variable} "${ref}" PARENT_SCOPE)
endfunction()

# Writes the SBOM for the packaged program at PROGRAM to SBOM.
function(write_sbom sbom program)
    file(READ ${CPACK_PRODUCT_REPORT_RUNTIME_FACTS} facts)
    file(SHA256 ${program} hash)
    set(program_ref ${CPACK_PACKAGE_NAME})

    set(program_component "{}")
    foreach(field IN ITEMS program_ref CPACK_PACKAGE_NAME CPACK_PACKAGE_VERSION
            CPACK_PACKAGE_DESCRIPTION_SUMMARY CPACK_PRODUCT_REPORT_SPDX hash)
        sbom_quote("${${field}}" quoted_${field})
    endforeach()
    string(JSON program_component SET "${program_component}" type "\"application\"")
    string(JSON program_component SET "${program_component}" bom-ref "${quoted_program_ref}")
    string(JSON program_component SET "${program_component}" name "${quoted_CPACK_PACKAGE_NAME}")
    string(JSON program_component SET "${program_component}" version "${quoted_CPACK_PACKAGE_VERSION}")
    string(JSON program_component SET "${program_component}" description
        "${quoted_CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
    string(JSON program_component SET "${program_component}" licenses
        "[{\"license\": {\"id\": ${quoted_CPACK_PRODUCT_REPORT_SPDX}}}]")
    string(JSON program_component SET "${program_component}" hashes
        "[{\"alg\": \"SHA-256\", \"content\": ${quoted_hash}}]")

    # The runtimes: those linked in nested in the program, those loaded at the top level.
    set(refs)
    set(runtime_dependencies "[]")
    foreach(linking IN ITEMS contained loaded)
        set(components "[]")
        string(JSON count LENGTH "${facts}" ${linking})
        if(count GREATER 0)
            math(EXPR last "${count} - 1")
            foreach(index RANGE ${last})
                sbom_runtime("${facts}" ${linking} ${index} component ref)
                string(JSON components SET "${components}" ${index} "${component}")
                list(APPEND refs ${ref})
                sbom_quote("${ref}" ref)
                string(JSON dependency_count LENGTH "${runtime_dependencies}")
                string(JSON runtime_dependencies SET "${runtime_dependencies}" ${dependency_count}
                    "{\"ref\": ${ref}, \"dependsOn\": []}")
            endforeach()
        endif()
        set(${linking}_components "${components}")
    endforeach()
    string(JSON count LENGTH "${contained_components}")
    if(count GREATER 0)
        string(JSON program_component SET "${program_component}" components "${contained_components}")
    endif()

    sbom_strings(depends_on ${refs})
    set(dependencies "[{\"ref\": ${quoted_program_ref}, \"dependsOn\": ${depends_on}}]")
    string(JSON count LENGTH "${runtime_dependencies}")
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            string(JSON dependency GET "${runtime_dependencies}" ${index})
            math(EXPR at "${index} + 1")
            string(JSON dependencies SET "${dependencies}" ${at} "${dependency}")
        endforeach()
    endif()

    string(TIMESTAMP timestamp "%Y-%m-%dT%H:%M:%SZ" UTC)
    set(bom "{}")
    string(JSON bom SET "${bom}" "$schema" "\"http://cyclonedx.org/schema/bom-1.6.schema.json\"")
    string(JSON bom SET "${bom}" bomFormat "\"CycloneDX\"")
    string(JSON bom SET "${bom}" specVersion "\"1.6\"")
    string(JSON bom SET "${bom}" version 1)
    string(JSON bom SET "${bom}" metadata "{}")
    string(JSON bom SET "${bom}" metadata timestamp "\"${timestamp}\"")
    string(JSON bom SET "${bom}" metadata component "${program_component}")
    string(JSON bom SET "${bom}" components "${loaded_components}")
    string(JSON bom SET "${bom}" dependencies "${dependencies}")
    string(JSON bom SET "${bom}" compositions
        "[{\"aggregate\": \"complete\", \"assemblies\": [${quoted_program_ref}], \"dependencies\": [${quoted_program_ref}]}]")
    # The serial number: a name-based UUID (version 5) of the document without it.
    sbom_format("${bom}" "" text)
    string(UUID serial NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "${text}" TYPE SHA1)
    string(JSON bom SET "${bom}" serialNumber "\"urn:uuid:${serial}\"")
    sbom_format("${bom}" "" text)
    write_text(${sbom} "${text}" UNIX)
    # The permissions of the other documents, whatever the umask.
    file(CHMOD ${sbom} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
    include(${CONFIG})
    include(${CMAKE_CURRENT_LIST_DIR}/text-files.cmake)
    if(DEFINED SOURCE_DATE_EPOCH)
        set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
    endif()
    write_sbom(${SBOM} ${PROGRAM})
endif()
