# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The SBOM that each binary package holds, checked as a consumer reads it: valid
# CycloneDX by CycloneDX's own validator (VALIDATOR, cdxgen's cdx-validate, run by NODE:
# its schema and its deep checks), naming the program as the project releases it
# (packages.cmake) with the SHA-256 of the program as the package holds it, and exactly
# the runtimes that this kind of build links in and loads (the table below). A runtime
# that a Debian package provided has that package's source as its package URL, an
# installed one, and as its version the upstream version of a package built from it;
# elsewhere the version that the compiler and its headers state. cdx-validate 12.8.4 does not read the licence
# expressions' identifiers (an expression "Apache-2.0 WITH Bogus-exception" passed it,
# 2027-01-02): each must be an SPDX licence or exception of the list cdxgen ships, or a
# LicenseRef-. For an ELF program, the shared libraries it needs are those of the
# runtimes that the SBOM says are loaded.
#
# KIND, the kind of build: <linking>-<C++ library> on Linux (static-runtime-libcxx,
# shared-libstdc++, ...), mingw-<C++ library>, or msvc.
#   packages: the binary packages in PACKAGES (package-make's), of the build's PROGRAM.
#   msvc:     the SBOM that the facts of BUILD, a configure of SOURCE for MSVC's ABI
#             (cmake/clang-cl-msvc-x86.cmake as cl 19.44), give for a stand-in exe.
#
# cmake -DKIND=<kind> -DPACKAGES=<folder> -DPROGRAM=<built binary> -DCXX=<compiler>
#       [-DCXX_FLAGS=<flags>] -DWORK=<folder> -DNODE=<node> -DVALIDATOR=<cdx-validate>
#       -P sbom_test.cmake
# cmake -DKIND=msvc -DSOURCE=<source tree> -DBUILD=<that configure> -DWORK=<folder> -DNODE=...
#       -DVALIDATOR=... -P sbom_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

# The runtimes of each kind of build: those linked in, then those loaded at run time
# (- for none).
set(kinds
    static-runtime-libcxx    libcxx,gcc            glibc
    static-runtime-libstdc++ gcc                   glibc
    static-pie-libcxx        glibc,libcxx,gcc      -
    static-pie-libstdc++     glibc,gcc             -
    shared-libstdc++         -                     glibc,gcc
    shared-libcxx            -                     glibc,libcxx,gcc
    mingw-libstdc++          gcc,mingw-w64         -
    mingw-libcxx             libcxx,gcc,mingw-w64  -
    msvc                     msvc                  -)
set(known)
while(kinds)
    list(POP_FRONT kinds kind contained loaded)
    list(APPEND known ${kind})
    if(kind STREQUAL KIND)
        string(REPLACE "," ";" expected_contained "${contained}")
        string(REPLACE "," ";" expected_loaded "${loaded}")
        list(REMOVE_ITEM expected_contained -)
        list(REMOVE_ITEM expected_loaded -)
    endif()
endwhile()
if(NOT KIND IN_LIST known)
    message(FATAL_ERROR "No runtimes are known for a build of kind '${KIND}'")
endif()
# Each runtime's licence, as an SPDX expression, its exceptions among it.
set(licence_libcxx "Apache-2.0 WITH LLVM-exception")
set(licence_gcc "GPL-3.0-or-later WITH GCC-exception-3.1")
set(licence_glibc "LGPL-2.1-or-later")
set(licence_mingw-w64 "ZPL-2.1 AND MIT AND BSD-3-Clause AND ISC")
set(licence_msvc "LicenseRef-Microsoft-Visual-Studio")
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

# The source packages and versions that the installed packages were built from, where
# the host has Debian's package database, as purls name them, each with the upstream
# versions of the binary packages built from it: "<source>@<version> <upstream>".
set(debian_sources)
set(debian_builds)
find_program(DPKG_QUERY_PROGRAM dpkg-query)
if(DPKG_QUERY_PROGRAM AND NOT KIND STREQUAL "msvc")
    execute_process(COMMAND ${DPKG_QUERY_PROGRAM} --show
                            "--showformat=\${source:Package}@\${source:Version} \${Version}\\n"
        OUTPUT_VARIABLE installed COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "+" "%2B" installed "${installed}")
    string(REGEX MATCHALL "[^\n]+" lines "${installed}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE " .*" "" source "${line}")
        string(REGEX REPLACE "^[^ ]* ([0-9]+:)?" "" upstream "${line}")
        string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
        string(REPLACE "%2B" "+" upstream "${upstream}")
        list(APPEND debian_sources ${source})
        list(APPEND debian_builds "${source} ${upstream}")
    endforeach()
    list(REMOVE_DUPLICATES debian_sources)
endif()

# The names of the runtimes in one of the SBOM's lists of components (a JSON array),
# and each one's version, purl and licence expression as runtime_<name>_<field>
# (version, purl, licenses).
function(read_runtimes sbom components_path variable)
    set(names)
    string(JSON count ERROR_VARIABLE missing LENGTH "${sbom}" ${components_path})
    if(missing)
        set(count 0)
    endif()
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            string(JSON name GET "${sbom}" ${components_path} ${index} name)
            list(APPEND names ${name})
            foreach(field IN ITEMS version purl "licenses;0;expression")
                string(JSON value ERROR_VARIABLE missing GET "${sbom}" ${components_path} ${index} ${field})
                if(missing)
                    set(value "")
                endif()
                list(GET field 0 field)
                set(runtime_${name}_${field} "${value}" PARENT_SCOPE)
            endforeach()
        endforeach()
    endif()
    set(${variable} ${names} PARENT_SCOPE)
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

# Checks one SBOM, of the program whose file as packaged is at program.
function(check_sbom file program)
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

    file(READ ${file} sbom)
    expect_spdx_expressions(${file} "${sbom}")
    # The program's component: its name, version and licence as the project releases it.
    string(JSON name ERROR_VARIABLE missing GET "${sbom}" metadata component name)
    string(JSON version ERROR_VARIABLE missing GET "${sbom}" metadata component version)
    string(JSON licence ERROR_VARIABLE missing GET "${sbom}" metadata component licenses 0 license id)
    if(NOT name STREQUAL release_name OR NOT version STREQUAL release_version OR NOT licence STREQUAL "MIT")
        fail("${file} gives the program as ${name} ${version} under ${licence}, not "
            "${release_name} ${release_version} under MIT")
    endif()
    string(JSON hash GET "${sbom}" metadata component hashes 0 content)
    file(SHA256 ${program} packaged_hash)
    if(NOT hash STREQUAL packaged_hash)
        fail("${file} gives the program's SHA-256 as ${hash}, but the packaged ${program} has ${packaged_hash}")
    endif()

    read_runtimes("${sbom}" "metadata;component;components" contained)
    read_runtimes("${sbom}" "components" loaded)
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
    foreach(runtime IN LISTS contained loaded)
        if(NOT "${runtime_${runtime}_licenses}" STREQUAL "${licence_${runtime}}")
            fail("${file} gives ${runtime}'s licence as '${runtime_${runtime}_licenses}', not '${licence_${runtime}}'")
        endif()
        set(version "${runtime_${runtime}_version}")
        set(purl "${runtime_${runtime}_purl}")
        if(debian_sources)
            # pkg:deb/debian/<source>@<version>: an installed source package, of whose
            # binary packages the component gives the upstream version.
            string(REGEX REPLACE "^pkg:deb/debian/([^?#]+).*$" "\\1" source "${purl}")
            if(NOT source IN_LIST debian_sources)
                fail("${file}: ${runtime} has the purl '${purl}', of no installed source package")
            elseif(NOT "${source} ${version}" IN_LIST debian_builds)
                set(upstream ${debian_builds})
                list(FILTER upstream INCLUDE REGEX "^${source} ")
                list(TRANSFORM upstream REPLACE "^[^ ]+ " "")
                list(REMOVE_DUPLICATES upstream)
                fail("${file} gives ${runtime} version '${version}', but the packages built from ${source} are "
                    "upstream version ${upstream}")
            endif()
        elseif(DEFINED version_${runtime} AND NOT version STREQUAL "${version_${runtime}}")
            fail("${file} gives ${runtime} version '${version}', but the compiler states '${version_${runtime}}'")
        endif()
    endforeach()

    # The libraries an ELF program needs, by runtime, as the SBOM's loaded ones.
    file(READ ${program} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        find_program(READELF_PROGRAM readelf)
        execute_process(COMMAND ${READELF_PROGRAM} --dynamic ${program} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${dynamic}")
        set(needed_runtimes)
        foreach(entry IN LISTS needed)
            string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
            if(library MATCHES "^(libc|libm|libpthread|libdl|librt|ld-linux[^.]*|ld64)\\.so")
                list(APPEND needed_runtimes glibc)
            elseif(library MATCHES "^(libstdc\\+\\+|libgcc_s|libasan|libubsan|liblsan|libtsan)\\.so")
                # GCC's runtime libraries, its sanitizers' among them.
                list(APPEND needed_runtimes gcc)
            elseif(library MATCHES "^libc\\+\\+(abi)?\\.so")
                list(APPEND needed_runtimes libcxx)
            else()
                fail("${program} needs ${library}, of no runtime this test knows")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES needed_runtimes)
        list(SORT needed_runtimes)
        set(actual ${loaded})
        list(SORT actual)
        if(NOT "${needed_runtimes}" STREQUAL "${actual}")
            list(JOIN needed_runtimes ", " needed_runtimes)
            list(JOIN actual ", " actual)
            fail("${program} needs the shared libraries of '${needed_runtimes}', but ${file} names '${actual}' as loaded")
        endif()
    endif()
    list(JOIN contained ", " shown_contained)
    list(JOIN loaded ", " shown_loaded)
    message(STATUS "${file}: valid CycloneDX, the program as released, its SHA-256 as packaged; "
        "contained: ${shown_contained}; loaded: ${shown_loaded}")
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
    set(checked)
    foreach(format IN ITEMS tar.gz deb zip)
        binary_package(${format} ${PROGRAM} package)
        if(NOT EXISTS ${PACKAGES}/${package})
            continue()
        endif()
        set(unpacked ${WORK}/${format})
        unpack_archive(${PACKAGES}/${package} ${unpacked})
        set(root ${unpacked}/${package_stem})
        set(sbom ${root}/${${format}_docs}/sbom.cdx.json)
        if(NOT EXISTS ${sbom})
            fail("${package} holds no SBOM where it should: ${sbom}")
            continue()
        endif()
        check_sbom(${sbom} ${root}/${${format}_program})
        list(APPEND checked ${package})
    endforeach()
    if(NOT checked)
        fail("there is no binary package of ${PROGRAM} to check in ${PACKAGES}")
    endif()
endif()

end_on_failures()
