# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The SBOM that each binary package holds, checked as its consumers read it whole:
#  - cdxgen's cdx-validate (VALIDATOR, run by NODE) with --strict: its schema, its deep
#    checks, and no failing control of OWASP SCVS and the EU CRA's minimum elements but
#    those that the kind of build allows (the table below): "BOM is not signed", as
#    packages made without a signing key are not signed (package-signing checks a signed
#    one);
#  - cdxgen's SPDX conversion (CONVERTER, cdx-convert): each component and each edge of
#    the dependency graph are still there;
#  - what cdx-validate 12.8.4 does not check (an SBOM without a runtime's supplier, the
#    program's package URL or the manufacturer's contact passed it, 2027-01-02): a
#    supplier for every component and the document, a package URL for the program, the
#    project's security contact (as packages.cmake and SECURITY.md give it) on the
#    manufacturer and the program;
#  - the program as the project releases it (packages.cmake), with the SHA-256 of the
#    program as the package holds it;
#  - exactly the runtimes that this kind of build links in and loads, the dependency
#    graph between them and whether it is complete (the table below), each runtime's
#    licence and copyright holders, and the SHA-256 of the library file it names, as
#    the compiler finds that file;
#  - on Debian 12, each runtime's Debian package and upstream version as the table
#    below states them, and its package URL that installed package's as purl's deb
#    type writes it (pkg:deb/debian/<name>@<version>?arch=...&distro=debian-12,
#    "+" as %2B); on another host with Debian's package database, an installed package
#    of that upstream version; elsewhere the version that the compiler and its headers
#    state and the runtime's makers as supplier;
#  - for an ELF program, the loaded runtimes are those whose shared libraries it needs,
#    directly (what the program depends on) or through each other's.
# cdx-validate 12.8.4 does not read the licence expressions' identifiers (an expression
# "Apache-2.0 WITH Bogus-exception" passed it, 2027-01-02): each must be an SPDX licence
# or exception of the list cdxgen ships, or a LicenseRef-.
#
# KIND, the kind of build: <linking>-<C++ library> on Linux (static-runtime-libcxx,
# shared-libstdc++, ...), mingw-<C++ library>, or msvc.
#   packages: the binary packages in PACKAGES (package-make's), of the build's PROGRAM.
#   msvc:     the SBOM that the facts of BUILD, a configure of SOURCE for MSVC's ABI
#             (cmake/clang-cl-msvc-x86.cmake as cl 19.44), give for a stand-in exe.
#
# cmake -DKIND=<kind> -DPACKAGES=<folder> -DPROGRAM=<built binary> -DCXX=<compiler>
#       [-DCXX_FLAGS=<flags>] -DSOURCE=<source tree> -DWORK=<folder> -DNODE=<node>
#       -DVALIDATOR=<cdx-validate> -DCONVERTER=<cdx-convert> -P sbom_test.cmake
# cmake -DKIND=msvc -DSOURCE=<source tree> -DBUILD=<that configure> -DWORK=<folder> -DNODE=...
#       -DVALIDATOR=... -DCONVERTER=... -P sbom_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

# The runtimes of each kind of build: those linked in, those loaded at run time (- for
# none), the dependency graph ("<from>><to>,<to>" for each component, product-report
# the program), and whether the SBOM may say that it is complete (a Windows exe also
# imports Windows' own DLLs, which are no runtimes).
set(kinds
    static-runtime-libcxx    libcxx,gcc            glibc
        "product-report>libcxx,gcc,glibc libcxx>gcc,glibc gcc>glibc glibc>"            complete
    static-runtime-libstdc++ gcc                   glibc
        "product-report>gcc,glibc gcc>glibc glibc>"                                     complete
    static-pie-libcxx        glibc,libcxx,gcc      -
        "product-report>glibc,libcxx,gcc libcxx>gcc,glibc gcc>glibc glibc>"            complete
    static-pie-libstdc++     glibc,gcc             -
        "product-report>glibc,gcc gcc>glibc glibc>"                                     complete
    shared-libstdc++         -                     glibc,gcc
        "product-report>glibc,gcc gcc>glibc glibc>"                                     complete
    shared-libcxx            -                     glibc,libcxx,libcxxabi,libunwind,gcc
        "product-report>glibc,libcxx,libcxxabi,libunwind libcxx>glibc,libcxxabi,libunwind \
libcxxabi>glibc,libunwind,gcc libunwind>glibc gcc>glibc glibc>"                         complete
    mingw-libstdc++          gcc,mingw-w64         -
        "product-report>gcc,mingw-w64 gcc>mingw-w64 mingw-w64>"                         incomplete
    mingw-libcxx             libcxx,gcc,mingw-w64  -
        "product-report>libcxx,gcc,mingw-w64 libcxx>gcc,mingw-w64 gcc>mingw-w64 mingw-w64>" incomplete
    msvc                     msvc                  -
        "product-report>msvc msvc>"                                                     incomplete)
set(known)
while(kinds)
    list(POP_FRONT kinds kind contained loaded graph aggregate)
    list(APPEND known ${kind})
    if(kind STREQUAL KIND)
        string(REPLACE "," ";" expected_contained "${contained}")
        string(REPLACE "," ";" expected_loaded "${loaded}")
        list(REMOVE_ITEM expected_contained -)
        list(REMOVE_ITEM expected_loaded -)
        string(REPLACE " " ";" expected_graph "${graph}")
        set(expected_aggregate ${aggregate})
    endif()
endwhile()
if(NOT KIND IN_LIST known)
    message(FATAL_ERROR "No runtimes are known for a build of kind '${KIND}'")
endif()
# The controls of cdx-validate that may fail: the signature's, in packages made without
# a signing key; and for the MSVC-ABI configure, which has none of MSVC's libraries
# here, the library files' hashes.
set(allowed_failures SCVS-2.4)
if(KIND STREQUAL "msvc")
    list(APPEND allowed_failures SCVS-2.18 SCVS-3.18)
endif()
# Each runtime's licence, as an SPDX expression, its exceptions among it; its copyright
# holders; and who makes it, its supplier where no package manager provided it.
set(runtime_facts
    libcxx    "Apache-2.0 WITH LLVM-exception"          "the LLVM project's contributors"    "LLVM Project"
    libcxxabi "Apache-2.0 WITH LLVM-exception"          "the LLVM project's contributors"    "LLVM Project"
    libunwind "Apache-2.0 WITH LLVM-exception"          "the LLVM project's contributors"    "LLVM Project"
    gcc       "GPL-3.0-or-later WITH GCC-exception-3.1" "Free Software Foundation, Inc."      "GNU Project"
    glibc     "LGPL-2.1-or-later"                       "Free Software Foundation, Inc. and others" "GNU Project"
    mingw-w64 "ZPL-2.1 AND MIT AND BSD-3-Clause AND ISC AND LicenseRef-Lucent-gdtoa AND LicenseRef-Keith-Marshall-pformat"
              "the mingw-w64 project and others"        "mingw-w64 project"
    msvc      "LicenseRef-Microsoft-Visual-Studio"      "Microsoft Corporation"              "Microsoft Corporation")
while(runtime_facts)
    list(POP_FRONT runtime_facts runtime licence copyright supplier)
    set(licence_${runtime} "${licence}")
    set(copyright_${runtime} "Copyright (c) ${copyright}")
    set(maker_${runtime} "${supplier}")
endwhile()
# On Debian 12, the package that provides each runtime, as the compiler links it
# (static) or the system loader loads it (dynamic), in a build with each C++ library
# (any: either), and that package's upstream version. A cross toolchain's packages end
# in -<architecture>-cross; MinGW-w64's are its own.
set(debian_12_packages
    libcxx    static  libcxx    libc++-14-dev                 14.0.6
    libcxx    dynamic libcxx    libc++1-14                    14.0.6
    libcxxabi dynamic libcxx    libc++abi1-14                 14.0.6
    libunwind dynamic libcxx    libunwind-14                  14.0.6
    gcc       static  libcxx    libgcc-12-dev@cross@          12.2.0
    gcc       dynamic libcxx    libgcc-s1@cross@              12.2.0
    gcc       static  libstdc++ libstdc++-12-dev@cross@       12.2.0
    gcc       dynamic libstdc++ libstdc++6@cross@             12.2.0
    glibc     static  any       libc6-dev@cross@              2.36
    glibc     dynamic any       libc6@cross@                  2.36
    gcc       mingw   libstdc++ g++-mingw-w64-i686-posix      12.2.0
    mingw-w64 mingw   any       mingw-w64-i686-dev            10.0.0)
# The shared libraries of each runtime, by name.
set(runtime_sonames
    glibc     "^(libc|libm|libpthread|libdl|librt|libresolv|ld-linux[^.]*|ld64)[.]so"
    gcc       "^(libstdc[+][+]|libgcc_s|libasan|libubsan|liblsan|libtsan)[.]so"
    libcxx    "^libc[+][+][.]so"
    libcxxabi "^libc[+][+]abi[.]so"
    libunwind "^libunwind[.]so")
set(the_security_contact "mailto:${release_security_contact}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The SPDX identifiers that a licence expression may use.
get_filename_component(cdxgen ${VALIDATOR} DIRECTORY)
file(READ ${cdxgen}/../data/spdx.schema.json spdx_schema)
string(JSON spdx_count LENGTH "${spdx_schema}" enum)
math(EXPR last "${spdx_count} - 1")
set(spdx_ids)
foreach(index RANGE ${last})
    string(JSON id GET "${spdx_schema}" enum ${index})
    list(APPEND spdx_ids "${id}")
endforeach()

# SECURITY.md names the project's security contact.
file(READ ${SOURCE}/SECURITY.md security)
string(FIND "${security}" "${release_security_contact}" at)
if(at EQUAL -1)
    fail("${SOURCE}/SECURITY.md does not name the security contact ${release_security_contact}")
endif()

# The versions that the compiler and its headers state, by runtime, where no package
# manager says: GCC's (or, under Clang, that of the GCC installation it takes libgcc
# from), libc++'s, glibc's, MinGW-w64's.
function(stated_versions)
    set(probe ${WORK}/versions.cpp)
    file(WRITE ${probe} "#if __has_include(<cstdlib>)\n#include <cstdlib>\n#endif\n"
        "#if __has_include(<version>)\n#include <version>\n#endif\n")
    separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
    execute_process(COMMAND ${CXX} ${flags} -v -dM -E -x c++ ${probe}
        OUTPUT_VARIABLE macros ERROR_VARIABLE verbose COMMAND_ERROR_IS_FATAL ANY)
    set(version_gcc)
    # The preprocessor lists the macros in no particular order.
    foreach(macro IN ITEMS __GNUC__ __GNUC_MINOR__ __GNUC_PATCHLEVEL__ __GLIBC__ __GLIBC_MINOR__
            __MINGW64_VERSION_MAJOR __MINGW64_VERSION_MINOR __MINGW64_VERSION_BUGFIX)
        set(${macro})
        if(macros MATCHES "#define ${macro} ([0-9]+)\n")
            set(${macro} ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(NOT macros MATCHES "#define __clang__ " AND DEFINED __GNUC__)
        set(version_gcc ${__GNUC__}.${__GNUC_MINOR__}.${__GNUC_PATCHLEVEL__})
    elseif(verbose MATCHES "Selected GCC installation: [^\n]*/([0-9][0-9.]*)\n")
        set(version_gcc ${CMAKE_MATCH_1})
    endif()
    set(version_libcxx)
    if(macros MATCHES "#define _LIBCPP_VERSION ([0-9]+)\n")
        set(number ${CMAKE_MATCH_1})
        if(number GREATER_EQUAL 100000)
            math(EXPR major "${number} / 10000")
            math(EXPR minor "${number} / 100 % 100")
            math(EXPR patch "${number} % 100")
            set(version_libcxx ${major}.${minor}.${patch})
        else()
            math(EXPR version_libcxx "${number} / 1000")
        endif()
    endif()
    set(version_glibc)
    if(__GLIBC__)
        set(version_glibc ${__GLIBC__}.${__GLIBC_MINOR__})
    endif()
    set(version_mingw-w64)
    if(DEFINED __MINGW64_VERSION_MAJOR)
        set(version_mingw-w64 ${__MINGW64_VERSION_MAJOR}.${__MINGW64_VERSION_MINOR}.${__MINGW64_VERSION_BUGFIX})
    endif()
    foreach(runtime IN ITEMS gcc libcxx glibc mingw-w64)
        set(version_${runtime} "${version_${runtime}}" PARENT_SCOPE)
    endforeach()
endfunction()

# Where the host has Debian's package database, Debian 12 or another: ON in
# debian_host, and the table's expectations on Debian 12 (debian_12).
set(debian_host OFF)
set(debian_12 OFF)
find_program(DPKG_QUERY_PROGRAM dpkg-query)
if(DPKG_QUERY_PROGRAM AND NOT KIND STREQUAL "msvc")
    set(debian_host ON)
    file(STRINGS /etc/os-release os_release REGEX "^(ID|VERSION_ID)=")
    if("ID=debian" IN_LIST os_release AND "VERSION_ID=\"12\"" IN_LIST os_release)
        set(debian_12 ON)
    endif()
endif()

# The version of an installed Debian package of an architecture, as dpkg-query gives
# it, or nothing (a package may be installed for several architectures).
function(debian_package_version package architecture variable)
    execute_process(COMMAND ${DPKG_QUERY_PROGRAM} --show "--showformat=\${Architecture} \${Version}\\n" ${package}
        OUTPUT_VARIABLE fields ERROR_QUIET)
    set(version)
    if("\n${fields}" MATCHES "\n${architecture} ([^\n]+)")
        set(version ${CMAKE_MATCH_1})
    endif()
    set(${variable} "${version}" PARENT_SCOPE)
endfunction()

# Every licence expression of the SBOM names SPDX's identifiers alone.
function(expect_spdx_expressions file sbom)
    string(REGEX MATCHALL "\"expression\": \"[^\"]*\"" expressions "${sbom}")
    foreach(expression IN LISTS expressions)
        string(REGEX REPLACE "^\"expression\": \"(.*)\"$" "\\1" expression "${expression}")
        string(REGEX MATCHALL "[^ ()]+" tokens "${expression}")
        foreach(token IN LISTS tokens)
            if(NOT token MATCHES "^(AND|OR|WITH|LicenseRef-.*)$" AND NOT token IN_LIST spdx_ids)
                fail("${file}: the licence expression '${expression}' has '${token}', which is no SPDX identifier")
            endif()
        endforeach()
    endforeach()
endfunction()

# A field of the SBOM, or nothing where it has none.
function(sbom_get sbom variable)
    string(JSON value ERROR_VARIABLE missing GET "${sbom}" ${ARGN})
    if(missing)
        set(value "")
    endif()
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The runtime that a shared library belongs to, by its name, or nothing.
function(runtime_of library variable)
    set(found)
    set(table ${runtime_sonames})
    while(table)
        list(POP_FRONT table runtime sonames)
        if(library MATCHES "${sonames}")
            set(found ${runtime})
        endif()
    endwhile()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# The shared libraries that an ELF file needs (readelf's NEEDED entries).
function(needed_libraries file variable)
    find_program(READELF_PROGRAM readelf)
    execute_process(COMMAND ${READELF_PROGRAM} --dynamic ${file} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" entries "${dynamic}")
    set(libraries)
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
        list(APPEND libraries ${library})
    endforeach()
    set(${variable} "${libraries}" PARENT_SCOPE)
endfunction()

# The file that the compiler finds for a library's name, or nothing.
function(compiler_file name variable)
    separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
    execute_process(COMMAND ${CXX} ${flags} -print-file-name=${name}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
        file(REAL_PATH "${path}" path)
    else()
        set(path)
    endif()
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

# cdx-validate --strict: schema, deep checks, and no failing control but those allowed.
function(check_validator file)
    execute_process(COMMAND ${NODE} ${VALIDATOR} -i ${file} --strict --report json -o ${file}.report.json
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT EXISTS ${file}.report.json)
        fail("cdx-validate exited ${status} and gave no report on ${file}:\n${log}")
        return()
    endif()
    file(READ ${file}.report.json report)
    foreach(verdict IN ITEMS schemaValid deepValid)
        string(JSON valid GET "${report}" ${verdict})
        if(NOT valid)
            fail("cdx-validate finds ${file} not valid (${verdict}):\n${log}")
        endif()
    endforeach()
    string(JSON count LENGTH "${report}" findings)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON finding_status GET "${report}" findings ${index} status)
        string(JSON rule GET "${report}" findings ${index} ruleId)
        if(NOT finding_status MATCHES "^(pass|manual)$" AND NOT rule IN_LIST allowed_failures)
            string(JSON text GET "${report}" findings ${index} message)
            fail("cdx-validate --strict: ${file} fails ${rule} (${finding_status}): ${text}")
        endif()
    endforeach()
endfunction()

# cdx-convert's SPDX document keeps each component, with its version and purl, and each
# edge of the dependency graph (refs: the components' bom-refs; edges: "<from>><to>").
function(check_conversion file sbom)
    execute_process(COMMAND ${NODE} ${CONVERTER} -i ${file} -o ${file}.spdx.json
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT EXISTS ${file}.spdx.json)
        fail("cdx-convert exited ${status} on ${file}:\n${log}")
        return()
    endif()
    file(READ ${file}.spdx.json spdx)
    string(JSON count LENGTH "${spdx}" @graph)
    math(EXPR last "${count} - 1")
    set(packages)
    set(relationships)
    foreach(index RANGE ${last})
        string(JSON element GET "${spdx}" @graph ${index})
        sbom_get("${element}" type type)
        sbom_get("${element}" id spdxId)
        if(type STREQUAL "software_Package")
            sbom_get("${element}" name name)
            sbom_get("${element}" version software_packageVersion)
            sbom_get("${element}" purl software_packageUrl)
            set(spdx_name_${id} "${name}")
            list(APPEND packages "${name} ${version} ${purl}")
        elseif(type STREQUAL "Relationship")
            sbom_get("${element}" from from)
            string(JSON targets GET "${element}" to)
            string(JSON target_count LENGTH "${targets}")
            math(EXPR target_last "${target_count} - 1")
            foreach(target_index RANGE ${target_last})
                string(JSON to GET "${targets}" ${target_index})
                list(APPEND relationships "${from}>${to}")
            endforeach()
        endif()
    endforeach()
    set(named_relationships)
    foreach(relationship IN LISTS relationships)
        string(REPLACE ">" ";" ends "${relationship}")
        list(GET ends 0 from)
        list(GET ends 1 to)
        list(APPEND named_relationships "${spdx_name_${from}}>${spdx_name_${to}}")
    endforeach()
    string(JSON count LENGTH "${sbom}" components)
    math(EXPR last "${count} - 1")
    set(paths metadata|component)
    foreach(index RANGE ${last})
        list(APPEND paths components|${index})
    endforeach()
    foreach(path IN LISTS paths)
        string(REPLACE "|" ";" path "${path}")
        sbom_get("${sbom}" name ${path} name)
        sbom_get("${sbom}" version ${path} version)
        sbom_get("${sbom}" purl ${path} purl)
        if(NOT "${name} ${version} ${purl}" IN_LIST packages)
            fail("cdx-convert's SPDX document of ${file} lacks the package ${name} ${version} (${purl})")
        endif()
    endforeach()
    foreach(edge IN LISTS ARGN)
        if(NOT edge IN_LIST named_relationships)
            fail("cdx-convert's SPDX document of ${file} lacks the relationship ${edge} (DEPENDS_ON)")
        endif()
    endforeach()
endfunction()

# Checks one SBOM, of the program whose file as packaged is at program.
function(check_sbom file program)
    get_property(failures_before GLOBAL PROPERTY test_script_failures)
    check_validator(${file})
    file(READ ${file} sbom)
    expect_spdx_expressions(${file} "${sbom}")

    # The program's component: its name, version, licence and package URL as the project
    # releases it; the document's manufacturer with the security contact, which the
    # program names too; a supplier of the document and of every component.
    sbom_get("${sbom}" name metadata component name)
    sbom_get("${sbom}" version metadata component version)
    sbom_get("${sbom}" licence metadata component licenses 0 license id)
    sbom_get("${sbom}" purl metadata component purl)
    set(release_purl "pkg:generic/${release_name}@${release_version}")
    if(NOT name STREQUAL release_name OR NOT version STREQUAL release_version OR NOT licence STREQUAL "MIT"
            OR NOT purl STREQUAL release_purl)
        fail("${file} gives the program as ${name} ${version} under ${licence} (${purl}), not "
            "${release_name} ${release_version} under MIT (${release_purl})")
    endif()
    sbom_get("${sbom}" contact metadata manufacturer contact 0 email)
    sbom_get("${sbom}" reference metadata component externalReferences 0 url)
    if(NOT contact STREQUAL release_security_contact OR NOT reference STREQUAL the_security_contact)
        fail("${file} gives the manufacturer's contact as '${contact}' and the program's security contact as "
            "'${reference}', not ${release_security_contact}")
    endif()
    string(JSON hash GET "${sbom}" metadata component hashes 0 content)
    file(SHA256 ${program} packaged_hash)
    if(NOT hash STREQUAL packaged_hash)
        fail("${file} gives the program's SHA-256 as ${hash}, but the packaged ${program} has ${packaged_hash}")
    endif()
    foreach(path IN ITEMS "metadata;supplier" "metadata;component;supplier")
        sbom_get("${sbom}" supplier ${path} name)
        if(supplier STREQUAL "")
            string(REPLACE ";" "." path "${path}")
            fail("${file} names no supplier in ${path}")
        endif()
    endforeach()

    # The runtimes, each with how the program has it, its licence, copyright, supplier,
    # package URL, version and the SHA-256 of its file.
    string(JSON count LENGTH "${sbom}" components)
    set(contained)
    set(loaded)
    set(refs)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            string(JSON component GET "${sbom}" components ${index})
            sbom_get("${component}" runtime name)
            sbom_get("${component}" ref bom-ref)
            set(ref_name_${ref} ${runtime})
            foreach(field IN ITEMS version purl copyright)
                sbom_get("${component}" ${field} ${field})
            endforeach()
            sbom_get("${component}" licence licenses 0 expression)
            sbom_get("${component}" supplier supplier name)
            sbom_get("${component}" hash hashes 0 content)
            set(linking)
            set(file_name)
            string(JSON property_count ERROR_VARIABLE missing LENGTH "${component}" properties)
            if(NOT missing AND property_count GREATER 0)
                math(EXPR property_last "${property_count} - 1")
                foreach(property_index RANGE ${property_last})
                    string(JSON property_name GET "${component}" properties ${property_index} name)
                    string(JSON property_value GET "${component}" properties ${property_index} value)
                    if(property_name STREQUAL "product-report:linking")
                        set(linking ${property_value})
                    elseif(property_name STREQUAL "product-report:file")
                        set(file_name ${property_value})
                    endif()
                endforeach()
            endif()
            if(linking STREQUAL "static")
                list(APPEND contained ${runtime})
            elseif(linking STREQUAL "dynamic")
                list(APPEND loaded ${runtime})
            else()
                fail("${file}: ${runtime}'s product-report:linking is '${linking}', neither static nor dynamic")
            endif()
            if(NOT licence STREQUAL "${licence_${runtime}}")
                fail("${file} gives ${runtime}'s licence as '${licence}', not '${licence_${runtime}}'")
            endif()
            if(NOT copyright STREQUAL "${copyright_${runtime}}")
                fail("${file} gives ${runtime}'s copyright as '${copyright}', not '${copyright_${runtime}}'")
            endif()
            if(supplier STREQUAL "")
                fail("${file} names no supplier of ${runtime}")
            endif()
            if(NOT KIND STREQUAL "msvc")
                compiler_file("${file_name}" library)
                set(library_hash)
                if(library)
                    file(SHA256 ${library} library_hash)
                endif()
                if(NOT library OR NOT hash STREQUAL library_hash)
                    fail("${file} gives ${runtime}'s SHA-256 as '${hash}' of '${file_name}', but the compiler's "
                        "'${file_name}' (${library}) has '${library_hash}'")
                endif()
            endif()
            check_runtime_origin(${file} ${runtime} ${linking} "${version}" "${purl}" "${supplier}")
        endforeach()
    endif()
    foreach(linking IN ITEMS contained loaded)
        set(actual ${${linking}})
        set(expected ${expected_${linking}})
        list(SORT actual)
        list(SORT expected)
        if(NOT "${actual}" STREQUAL "${expected}")
            string(REPLACE ";" ", " actual "${actual}")
            string(REPLACE ";" ", " expected "${expected}")
            fail("${file} names the runtimes ${linking} as: ${actual}, but a ${KIND} build has: ${expected}")
        endif()
    endforeach()

    # The dependency graph, and whether the SBOM says it is complete.
    set(ref_name_${release_name} ${release_name})
    string(JSON count LENGTH "${sbom}" dependencies)
    math(EXPR last "${count} - 1")
    set(graph)
    set(edges)
    foreach(index RANGE ${last})
        string(JSON from GET "${sbom}" dependencies ${index} ref)
        string(JSON targets GET "${sbom}" dependencies ${index} dependsOn)
        string(JSON target_count LENGTH "${targets}")
        set(to)
        if(target_count GREATER 0)
            math(EXPR target_last "${target_count} - 1")
            foreach(target_index RANGE ${target_last})
                string(JSON target GET "${targets}" ${target_index})
                list(APPEND to "${ref_name_${target}}")
                list(APPEND edges "${ref_name_${from}}>${ref_name_${target}}")
            endforeach()
        endif()
        list(SORT to)
        list(JOIN to "," to)
        list(APPEND graph "${ref_name_${from}}>${to}")
    endforeach()
    set(expected)
    foreach(node IN LISTS expected_graph)
        string(REGEX MATCH "^[^>]*>" from "${node}")
        string(REGEX REPLACE "^[^>]*>" "" to "${node}")
        string(REPLACE "," ";" to "${to}")
        list(SORT to)
        list(JOIN to "," to)
        list(APPEND expected "${from}${to}")
    endforeach()
    list(SORT graph)
    list(SORT expected)
    if(NOT "${graph}" STREQUAL "${expected}")
        list(JOIN graph " " graph)
        list(JOIN expected " " expected)
        fail("${file} gives the dependency graph as '${graph}', but a ${KIND} build's is '${expected}'")
    endif()
    sbom_get("${sbom}" aggregate compositions 0 aggregate)
    if(NOT aggregate STREQUAL expected_aggregate)
        fail("${file}'s composition says its graph is '${aggregate}', but a ${KIND} build's is ${expected_aggregate}")
    endif()
    check_conversion(${file} "${sbom}" ${edges})

    # The libraries an ELF program needs, by runtime: directly, those the program
    # depends on; through each other, the SBOM's loaded ones.
    file(READ ${program} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        needed_libraries(${program} queue)
        set(direct)
        foreach(library IN LISTS queue)
            runtime_of(${library} runtime)
            if(NOT runtime)
                fail("${program} needs ${library}, of no runtime this test knows")
            endif()
            list(APPEND direct ${runtime})
        endforeach()
        set(seen)
        set(needed_runtimes)
        while(queue)
            list(POP_FRONT queue library)
            if(library IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${library})
            runtime_of(${library} runtime)
            if(runtime)
                list(APPEND needed_runtimes ${runtime})
            endif()
            compiler_file(${library} path)
            if(path)
                needed_libraries(${path} more)
                list(APPEND queue ${more})
            endif()
        endwhile()
        foreach(list IN ITEMS direct needed_runtimes)
            list(REMOVE_DUPLICATES ${list})
            list(SORT ${list})
        endforeach()
        set(actual ${loaded})
        list(SORT actual)
        set(program_loaded)
        foreach(edge IN LISTS edges)
            string(REGEX REPLACE "^[^>]*>" "" to "${edge}")
            if(edge MATCHES "^${release_name}>" AND to IN_LIST loaded)
                list(APPEND program_loaded ${to})
            endif()
        endforeach()
        list(SORT program_loaded)
        if(NOT "${needed_runtimes}" STREQUAL "${actual}")
            list(JOIN needed_runtimes ", " needed_runtimes)
            list(JOIN actual ", " actual)
            fail("${program} needs the shared libraries of '${needed_runtimes}', but ${file} names '${actual}' as loaded")
        endif()
        if(NOT "${direct}" STREQUAL "${program_loaded}")
            list(JOIN direct ", " direct)
            list(JOIN program_loaded ", " program_loaded)
            fail("${program} itself needs the shared libraries of '${direct}', but ${file} has it depend on "
                "the loaded '${program_loaded}'")
        endif()
    endif()
    get_property(failures GLOBAL PROPERTY test_script_failures)
    if(NOT failures EQUAL failures_before)
        return()
    endif()
    list(JOIN contained ", " shown_contained)
    list(JOIN loaded ", " shown_loaded)
    message(STATUS "${file}: valid CycloneDX, no failing control but ${allowed_failures}, SPDX conversion whole; "
        "the program as released, its SHA-256 as packaged; contained: ${shown_contained}; loaded: ${shown_loaded}")
endfunction()

# Where a runtime came from: its package and version on Debian, else the compiler's
# version and its makers.
function(check_runtime_origin file runtime linking version purl supplier)
    if(debian_host)
        if(NOT purl MATCHES "^pkg:deb/debian/([^@?#]+)@([^?#]+)[?]arch=([^&#]+)&distro=([^&#]+)$")
            fail("${file}: ${runtime}'s package URL '${purl}' is not pkg:deb/debian/<package>@<version>?arch=<arch>&distro=<distro>")
            return()
        endif()
        set(package "${CMAKE_MATCH_1}")
        set(purl_version "${CMAKE_MATCH_2}")
        set(purl_architecture "${CMAKE_MATCH_3}")
        set(distro "${CMAKE_MATCH_4}")
        string(REPLACE "%2B" "+" package "${package}")
        debian_package_version(${package} ${purl_architecture} installed_version)
        string(REPLACE "+" "%2B" encoded_version "${installed_version}")
        if(NOT installed_version)
            fail("${file}: ${runtime}'s package URL '${purl}' names no installed package")
            return()
        elseif(NOT purl_version STREQUAL encoded_version)
            fail("${file}: ${runtime}'s package URL '${purl}' is not of the installed ${package} "
                "${installed_version}, as pkg:deb writes it: ${encoded_version}")
        endif()
        string(REGEX REPLACE "^[0-9]+:" "" upstream "${installed_version}")
        string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
        if(NOT version STREQUAL upstream)
            fail("${file} gives ${runtime} version '${version}', but its package ${package} is upstream version ${upstream}")
        endif()
        if(debian_12)
            if(NOT distro STREQUAL "debian-12" OR NOT supplier STREQUAL "Debian GNU/Linux")
                fail("${file}: ${runtime} is of distro '${distro}' and supplied by '${supplier}', "
                    "not debian-12 and Debian GNU/Linux")
            endif()
            # The table's row for this runtime, linking and C++ library.
            set(how ${linking})
            if(KIND MATCHES "^mingw-")
                set(how mingw)
            endif()
            string(REGEX REPLACE "^.*-" "" cxx "${KIND}")
            set(cross)
            if(NOT target_architecture STREQUAL host_architecture AND NOT KIND MATCHES "^mingw-")
                set(cross -${target_architecture}-cross)
            endif()
            set(expected_package)
            set(table ${debian_12_packages})
            while(table)
                list(POP_FRONT table row_runtime row_how row_cxx row_package row_version)
                if(row_runtime STREQUAL runtime AND row_how STREQUAL how AND (row_cxx STREQUAL "any" OR row_cxx STREQUAL cxx))
                    string(REPLACE "@cross@" "${cross}" expected_package "${row_package}")
                    set(expected_version ${row_version})
                endif()
            endwhile()
            if(NOT package STREQUAL expected_package OR NOT version STREQUAL expected_version)
                fail("${file} gives ${runtime} as ${package} ${version}, but on Debian 12 a ${KIND} build "
                    "has it from ${expected_package} ${expected_version}")
            endif()
        endif()
    else()
        if(DEFINED version_${runtime} AND NOT version STREQUAL "${version_${runtime}}")
            fail("${file} gives ${runtime} version '${version}', but the compiler states '${version_${runtime}}'")
        endif()
        if(NOT purl STREQUAL "pkg:generic/${runtime}@${version}" OR NOT supplier STREQUAL "${maker_${runtime}}")
            fail("${file} gives ${runtime} the package URL '${purl}' and the supplier '${supplier}', not "
                "pkg:generic/${runtime}@${version} and ${maker_${runtime}}")
        endif()
    endif()
endfunction()

if(KIND STREQUAL "msvc")
    # The MSVC-ABI configure's facts, with a stand-in for the exe, which it cannot link.
    set(program ${WORK}/product-report.exe)
    file(WRITE ${program} "a stand-in for the exe")
    run(COMMAND ${CMAKE_COMMAND} -DCONFIG=${BUILD}/CPackConfig.cmake -DPROGRAM=${program}
                -DSBOM=${WORK}/sbom.cdx.json -DSOURCE_DATE_EPOCH=86400 -P ${SOURCE}/release/sbom.cmake)
    # clang-cl standing in for cl 19.44 states _MSC_FULL_VER 194400000.
    set(version_msvc 19.44.0)
    check_sbom(${WORK}/sbom.cdx.json ${program})
else()
    stated_versions()
    binary_target(${PROGRAM} target target_architecture)
    if(debian_host)
        execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE host_architecture
            OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(checked)
    foreach(format IN ITEMS tar.gz deb zip)
        binary_package(${format} ${PROGRAM} package)
        if(NOT EXISTS ${PACKAGES}/${package})
            continue()
        endif()
        set(unpacked ${WORK}/${format})
        unpack_archive(${PACKAGES}/${package} ${unpacked})
        set(root ${unpacked}/${package_stem})
        set(sbom ${root}/${${format}_docs}/${${format}_sbom})
        if(NOT EXISTS ${sbom})
            fail("${package} holds no SBOM where it should: ${sbom}")
            continue()
        endif()
        if(sbom MATCHES "[.]gz$")
            string(REGEX REPLACE "[.]gz$" "" unpacked_sbom "${sbom}")
            execute_process(COMMAND gzip -dc ${sbom} OUTPUT_FILE ${unpacked_sbom} COMMAND_ERROR_IS_FATAL ANY)
            set(sbom ${unpacked_sbom})
        endif()
        check_sbom(${sbom} ${root}/${${format}_program})
        list(APPEND checked ${package})
    endforeach()
    if(NOT checked)
        fail("there is no binary package of ${PROGRAM} to check in ${PACKAGES}")
    endif()
endif()

end_on_failures()
