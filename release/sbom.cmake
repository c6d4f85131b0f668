# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Writes the software bill of materials that each binary package carries, as CycloneDX
# 1.6 JSON, for the consumers that read it whole (scanners, compliance and licence
# tools, cdxgen's cdx-validate and its SPDX conversion, cdx-convert):
#  - the program as packaged: its name, version, package URL (pkg:generic), copyright
#    and licence, the SHA-256 of its file as the package holds it (stripped and, where
#    it is, signed), its supplier (the packages' maintainer) and the contact that takes
#    reports of its flaws (SECURITY.md's), which the document's manufacturer names too;
#  - at the top level, each runtime of its build, from the facts that NOTICES and the
#    .deb's Static-Built-Using come from (runtimes.json, which notices.cmake writes at
#    configure): those linked into the program and those that the system loader loads
#    for it, a property (product-report:linking, static or dynamic) saying which; each
#    with its version, supplier, copyright, SPDX licence expression, package URL (its
#    Debian package's, pkg:deb/debian/<package>@<version>?arch=...&distro=..., else a
#    generic one) and the SHA-256 of the library file that stands for it;
#  - the dependency graph as the link is: the program depends on the runtimes linked in
#    and on the loaded ones that it needs itself, each runtime on those its code calls;
#    a composition says that this graph is complete, but for a Windows exe, which
#    imports Windows' own DLLs too;
#  - the tool that wrote it: this script.
# No stock tool says this of a binary: cdxgen 12.8.4's C++ mode (cdxgen -t cpp) on the
# source tree, 2027-01-02, listed the names that CMake looks for (gtest, Threads, the
# test tools) and none of the runtimes linked into the program, nor their versions.
#
# The same program and facts give the same bytes: the time stamp is SOURCE_DATE_EPOCH,
# the serial number a UUID derived from the document itself, and every object's keys
# are sorted.
#
# archive.cmake includes this file and calls write_sbom(SBOM PROGRAM); notices.cmake
# includes it for the JSON it writes at configure. Run as a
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

# An organisation of "Name <address>" (or a name alone) as CycloneDX writes one, with
# the address as its contact.
function(sbom_organisation text variable)
    set(address)
    if(text MATCHES "^(.*[^ ]) *<([^>]+)>$")
        set(text "${CMAKE_MATCH_1}")
        set(address "${CMAKE_MATCH_2}")
    endif()
    sbom_quote("${text}" name)
    set(organisation "{\"name\": ${name}}")
    if(address)
        sbom_quote("${address}" address)
        string(JSON organisation SET "${organisation}" contact "[{\"email\": ${address}}]")
    endif()
    set(${variable} "${organisation}" PARENT_SCOPE)
endfunction()

# The component of one runtime of the facts (facts' LINKING array, at INDEX), its
# bom-ref, and the runtimes it calls (their names).
function(sbom_runtime facts linking index component_variable ref_variable calls_variable)
    set(fields name version spdx supplier supplier_url copyright purl file_name file_hash)
    foreach(field IN LISTS fields)
        string(JSON ${field} GET "${facts}" ${linking} ${index} ${field})
        sbom_quote("${${field}}" quoted_${field})
    endforeach()
    set(ref runtime:${name})
    sbom_quote("${ref}" quoted_ref)
    set(component "{}")
    string(JSON component SET "${component}" type "\"library\"")
    string(JSON component SET "${component}" bom-ref "${quoted_ref}")
    string(JSON component SET "${component}" name "${quoted_name}")
    if(NOT version STREQUAL "")
        string(JSON component SET "${component}" version "${quoted_version}")
    endif()
    string(JSON component SET "${component}" supplier "{\"name\": ${quoted_supplier}}")
    if(supplier_url)
        string(JSON component SET "${component}" supplier url "[${quoted_supplier_url}]")
    endif()
    string(JSON component SET "${component}" copyright "\"Copyright (c) ${copyright}\"")
    string(JSON component SET "${component}" licenses "[{\"expression\": ${quoted_spdx}}]")
    # Scanners know it by its package URL: its package's (pkg:deb/...), else a generic one.
    string(JSON component SET "${component}" purl "${quoted_purl}")
    # The SHA-256 of the library file that stands for it, as the build linked it (an
    # archive linked in, a shared library loaded), which a property names.
    if(file_hash)
        string(JSON component SET "${component}" hashes "[{\"alg\": \"SHA-256\", \"content\": ${quoted_file_hash}}]")
    endif()
    # How the program has it: static (linked into the program) or dynamic (loaded at run
    # time).
    set(how static)
    if(linking STREQUAL "loaded")
        set(how dynamic)
    endif()
    set(properties "[{\"name\": \"product-report:linking\", \"value\": \"${how}\"}]")
    if(file_hash)
        string(JSON at LENGTH "${properties}")
        string(JSON properties SET "${properties}" ${at} "{\"name\": \"product-report:file\", \"value\": ${quoted_file_name}}")
    endif()
    # Where Debian built it: its source packages.
    string(JSON debian_count LENGTH "${facts}" ${linking} ${index} debian)
    if(debian_count GREATER 0)
        math(EXPR last "${debian_count} - 1")
        foreach(source_index RANGE ${last})
            string(JSON source GET "${facts}" ${linking} ${index} debian ${source_index})
            sbom_quote("${source}" source)
            string(JSON at LENGTH "${properties}")
            string(JSON properties SET "${properties}" ${at}
                "{\"name\": \"product-report:debian-source\", \"value\": ${source}}")
        endforeach()
    endif()
    string(JSON component SET "${component}" properties "${properties}")
    set(calls)
    string(JSON calls_count LENGTH "${facts}" ${linking} ${index} calls)
    if(calls_count GREATER 0)
        math(EXPR last "${calls_count} - 1")
        foreach(call_index RANGE ${last})
            string(JSON called GET "${facts}" ${linking} ${index} calls ${call_index})
            list(APPEND calls runtime:${called})
        endforeach()
    endif()
    set(${component_variable} "${component}" PARENT_SCOPE)
    set(${ref_variable} "${ref}" PARENT_SCOPE)
    set(${calls_variable} "${calls}" PARENT_SCOPE)
endfunction()

# The shared libraries that an ELF file needs, its NEEDED entries as readelf reads them;
# NOTFOUND where readelf cannot read it.
function(sbom_needed_libraries readelf file variable)
    execute_process(COMMAND ${readelf} --dynamic ${file}
        OUTPUT_VARIABLE dynamic RESULT_VARIABLE status ERROR_QUIET)
    set(libraries NOTFOUND)
    if(status EQUAL 0)
        string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" libraries "${dynamic}")
        list(TRANSFORM libraries REPLACE ".*\\[(.*)\\]" "\\1")
    endif()
    set(${variable} "${libraries}" PARENT_SCOPE)
endfunction()

# The loaded runtimes that the program itself needs, of those given ("<ref>|<soname
# regex>" each): the ELF program's NEEDED entries, read with readelf; where it cannot be
# read so (a PE exe, no readelf), all of them.
function(sbom_program_needs program variable)
    file(READ ${program} magic LIMIT 4 HEX)
    set(elf OFF)
    if(magic STREQUAL "7f454c46" AND CPACK_PRODUCT_REPORT_READELF)
        set(elf ON)
        sbom_needed_libraries(${CPACK_PRODUCT_REPORT_READELF} ${program} needed)
        if(needed STREQUAL "NOTFOUND")
            message(FATAL_ERROR "${CPACK_PRODUCT_REPORT_READELF} cannot read the dynamic section of ${program}")
        endif()
    endif()
    set(found)
    foreach(entry IN LISTS ARGN)
        string(FIND "${entry}" "|" bar)
        string(SUBSTRING "${entry}" 0 ${bar} ref)
        math(EXPR bar "${bar} + 1")
        string(SUBSTRING "${entry}" ${bar} -1 sonames)
        if(NOT elf)
            list(APPEND found ${ref})
        endif()
        foreach(library IN LISTS needed)
            if(library MATCHES "${sonames}")
                list(APPEND found ${ref})
                break()
            endif()
        endforeach()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# Writes the SBOM for the packaged program at PROGRAM to SBOM.
function(write_sbom sbom program)
    file(READ ${CPACK_PRODUCT_REPORT_RUNTIME_FACTS} facts)
    file(SHA256 ${program} hash)
    set(program_ref ${CPACK_PACKAGE_NAME})
    set(purl "pkg:generic/${CPACK_PACKAGE_NAME}@${CPACK_PACKAGE_VERSION}")

    # Who makes the program (the project, whose contact takes reports of its flaws, as
    # SECURITY.md says) and who supplies this package (its maintainer).
    sbom_organisation("${CPACK_PRODUCT_REPORT_UPSTREAM_CONTACT}" manufacturer)
    sbom_organisation("${CPACK_PACKAGE_CONTACT}" supplier)
    string(REGEX REPLACE "^.*<([^>]+)>$" "\\1" security_contact "${CPACK_PRODUCT_REPORT_UPSTREAM_CONTACT}")

    set(program_component "{}")
    foreach(field IN ITEMS program_ref CPACK_PACKAGE_NAME CPACK_PACKAGE_VERSION
            CPACK_PACKAGE_DESCRIPTION_SUMMARY CPACK_PRODUCT_REPORT_SPDX CPACK_PRODUCT_REPORT_COPYRIGHT
            hash purl security_contact)
        sbom_quote("${${field}}" quoted_${field})
    endforeach()
    string(JSON program_component SET "${program_component}" type "\"application\"")
    string(JSON program_component SET "${program_component}" bom-ref "${quoted_program_ref}")
    string(JSON program_component SET "${program_component}" name "${quoted_CPACK_PACKAGE_NAME}")
    string(JSON program_component SET "${program_component}" version "${quoted_CPACK_PACKAGE_VERSION}")
    string(JSON program_component SET "${program_component}" description
        "${quoted_CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
    string(JSON program_component SET "${program_component}" supplier "${supplier}")
    string(JSON program_component SET "${program_component}" copyright "${quoted_CPACK_PRODUCT_REPORT_COPYRIGHT}")
    string(JSON program_component SET "${program_component}" licenses
        "[{\"license\": {\"id\": ${quoted_CPACK_PRODUCT_REPORT_SPDX}}}]")
    string(JSON program_component SET "${program_component}" purl "${quoted_purl}")
    string(JSON program_component SET "${program_component}" hashes
        "[{\"alg\": \"SHA-256\", \"content\": ${quoted_hash}}]")
    string(JSON program_component SET "${program_component}" externalReferences
        "[{\"type\": \"security-contact\", \"url\": \"mailto:${security_contact}\"}]")

    # The runtimes, all at the top level, where every consumer reads them; a property
    # says which are linked into the program. The program depends on those linked in and
    # on those loaded that it needs itself, each runtime on those its code calls.
    set(components "[]")
    set(dependencies "[{}]") # the program's first
    set(program_needs)
    set(loaded_needs)
    set(refs ${program_ref})
    foreach(linking IN ITEMS contained loaded)
        string(JSON count LENGTH "${facts}" ${linking})
        if(count EQUAL 0)
            continue()
        endif()
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            sbom_runtime("${facts}" ${linking} ${index} component ref calls)
            string(JSON at LENGTH "${components}")
            string(JSON components SET "${components}" ${at} "${component}")
            list(APPEND refs ${ref})
            sbom_strings(depends_on ${calls})
            sbom_quote("${ref}" quoted_ref)
            string(JSON at LENGTH "${dependencies}")
            string(JSON dependencies SET "${dependencies}" ${at} "{\"ref\": ${quoted_ref}, \"dependsOn\": ${depends_on}}")
            if(linking STREQUAL "contained")
                list(APPEND program_needs ${ref})
            else()
                string(JSON sonames GET "${facts}" ${linking} ${index} sonames)
                list(APPEND loaded_needs "${ref}|${sonames}")
            endif()
        endforeach()
    endforeach()
    if(loaded_needs)
        sbom_program_needs(${program} needed ${loaded_needs})
        list(APPEND program_needs ${needed})
    endif()
    sbom_strings(depends_on ${program_needs})
    string(JSON dependencies SET "${dependencies}" 0 "{\"ref\": ${quoted_program_ref}, \"dependsOn\": ${depends_on}}")
    # Nothing beyond these: complete, but for a Windows exe, which imports Windows' own
    # DLLs too.
    string(JSON complete GET "${facts}" complete)
    set(aggregate incomplete)
    if(complete)
        set(aggregate complete)
    endif()
    sbom_strings(all_refs ${refs})

    string(TIMESTAMP timestamp "%Y-%m-%dT%H:%M:%SZ" UTC)
    set(bom "{}")
    string(JSON bom SET "${bom}" "$schema" "\"http://cyclonedx.org/schema/bom-1.6.schema.json\"")
    string(JSON bom SET "${bom}" bomFormat "\"CycloneDX\"")
    string(JSON bom SET "${bom}" specVersion "\"1.6\"")
    string(JSON bom SET "${bom}" version 1)
    string(JSON bom SET "${bom}" metadata "{}")
    string(JSON bom SET "${bom}" metadata timestamp "\"${timestamp}\"")
    string(JSON bom SET "${bom}" metadata component "${program_component}")
    string(JSON bom SET "${bom}" metadata manufacturer "${manufacturer}")
    string(JSON bom SET "${bom}" metadata supplier "${supplier}")
    # The tool that wrote it: this script, of the program's own release.
    string(JSON bom SET "${bom}" metadata tools "{\"components\": [{\"type\": \"application\", \
\"group\": ${quoted_CPACK_PACKAGE_NAME}, \"name\": \"sbom.cmake\", \"version\": ${quoted_CPACK_PACKAGE_VERSION}, \
\"description\": \"release/sbom.cmake of the program's source, run by cpack\"}]}")
    string(JSON bom SET "${bom}" components "${components}")
    string(JSON bom SET "${bom}" dependencies "${dependencies}")
    string(JSON bom SET "${bom}" compositions "[{\"aggregate\": \"${aggregate}\", \"dependencies\": ${all_refs}}]")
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
