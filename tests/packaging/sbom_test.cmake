# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The SBOM that each binary package holds, checked as a scanner would read it: valid
# against CycloneDX 1.6's published schema (VALIDATOR, sbom_validate.py, run by PYTHON
# with the schemas in SCHEMAS), naming exactly the runtimes that this kind of build
# links in and loads, each with the version that the compiler and its headers state,
# and the SHA-256 of the program as the package holds it. On a host with Debian's
# package database each runtime's package URL names an installed source package and
# version, and the .deb's Static-Built-Using names the same sources as the SBOM's
# runtimes linked in. For an ELF program, the shared libraries it needs are those of
# the runtimes that the SBOM says are loaded.
#
# KIND, the kind of build: <linking>-<C++ library> on Linux (static-runtime-libcxx,
# shared-libstdc++, ...), mingw-<C++ library>, or msvc.
#   packages: the packages that the package-make step made into OUTPUT/first.
#   msvc:     configures SOURCE for MSVC's ABI (cmake/clang-cl-msvc-x86.cmake as cl
#             19.44) in WORK and checks the SBOM that its facts give for a stand-in
#             program.
#
# cmake -DKIND=<kind> -DBUILD=<build tree> -DOUTPUT=<package test folder> -DCXX=<compiler>
#       [-DCXX_FLAGS=<flags>] [-DREADELF=<readelf>] [-DDPKG_QUERY=<dpkg-query>]
#       -DPYTHON=<python3> -DSCHEMAS=<folder>
#       -DVALIDATOR=<sbom_validate.py> -P sbom_test.cmake
# cmake -DKIND=msvc -DSOURCE=<source tree> -DWORK=<folder> -DPYTHON=... -DSCHEMAS=...
#       -DVALIDATOR=... -P sbom_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/archives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/failures.cmake)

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

# The versions that the compiler and its headers state, by runtime: GCC's (or, under
# Clang, that of the GCC installation it takes libgcc from), libc++'s, glibc's,
# MinGW-w64's and MSVC's.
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

# The names of the runtimes in one of the SBOM's lists of components (a JSON array),
# and each one's version, purl and Debian sources as runtime_<name>_<field>.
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
            foreach(field IN ITEMS version purl)
                string(JSON value ERROR_VARIABLE missing GET "${sbom}" ${components_path} ${index} ${field})
                if(missing)
                    set(value "")
                endif()
                set(runtime_${name}_${field} "${value}" PARENT_SCOPE)
            endforeach()
            set(sources)
            string(JSON property_count LENGTH "${sbom}" ${components_path} ${index} properties)
            math(EXPR last_property "${property_count} - 1")
            foreach(property RANGE ${last_property})
                string(JSON key GET "${sbom}" ${components_path} ${index} properties ${property} name)
                string(JSON value GET "${sbom}" ${components_path} ${index} properties ${property} value)
                if(key STREQUAL "product-report:debian-source")
                    list(APPEND sources "${value}")
                endif()
            endforeach()
            set(runtime_${name}_debian "${sources}" PARENT_SCOPE)
        endforeach()
    endif()
    set(${variable} ${names} PARENT_SCOPE)
endfunction()

# Checks one SBOM, of the program whose file as packaged is at program.
function(check_sbom file program)
    get_filename_component(where ${file} DIRECTORY)
    execute_process(COMMAND ${PYTHON} ${VALIDATOR} ${SCHEMAS} ${file}
        OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        fail("${file} is not valid CycloneDX 1.6:\n${verdict}")
    endif()
    file(READ ${file} sbom)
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
        if(DEFINED version_${runtime} AND NOT "${runtime_${runtime}_version}" STREQUAL "${version_${runtime}}")
            fail("${file} gives ${runtime} version '${runtime_${runtime}_version}', but the compiler states '${version_${runtime}}'")
        endif()
        # Debian's purl of the source package, escaped as a purl's version is.
        if(debian_sources)
            set(sources ${runtime_${runtime}_debian})
            list(GET sources 0 source)
            string(REGEX REPLACE " \\(= ([^)]+)\\)$" "@\\1" purl "pkg:deb/debian/${source}")
            string(REPLACE "+" "%2B" purl "${purl}")
            if(NOT sources OR NOT "${runtime_${runtime}_purl}" STREQUAL "${purl}")
                list(JOIN sources ", " sources)
                fail("${file}: ${runtime} has the purl '${runtime_${runtime}_purl}' for the Debian sources '${sources}'")
            endif()
            foreach(source IN LISTS sources)
                if(NOT source IN_LIST debian_sources)
                    fail("${file}: ${runtime} names the Debian source ${source}, which no installed package was built from")
                endif()
            endforeach()
        endif()
    endforeach()

    # The libraries an ELF program needs, by runtime, as the SBOM's loaded ones.
    if(READELF AND NOT KIND MATCHES "^(mingw|msvc)")
        execute_process(COMMAND ${READELF} --dynamic ${program} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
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
    set(shown "contained: ${shown_contained}; loaded: ${shown_loaded}")
    message(STATUS "${file}: valid CycloneDX 1.6, the SHA-256 as packaged; ${shown}")
    set(contained_sources)
    foreach(runtime IN LISTS contained)
        list(APPEND contained_sources ${runtime_${runtime}_debian})
    endforeach()
    set(contained_sources ${contained_sources} PARENT_SCOPE)
endfunction()

# The source packages and versions that the installed packages were built from, where
# the build had Debian's package database (DPKG_QUERY, its dpkg-query).
set(debian_sources)
if(DPKG_QUERY AND NOT KIND STREQUAL "msvc")
    execute_process(COMMAND ${DPKG_QUERY} --show "--showformat=\${source:Package} (= \${source:Version})\\n"
        OUTPUT_VARIABLE installed COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^\n]+" debian_sources "${installed}")
endif()

if(KIND STREQUAL "msvc")
    # The MSVC-ABI configure's facts, with a stand-in for the exe, which it cannot link.
    set(build ${WORK}/cl-19.44)
    file(REMOVE_RECURSE ${WORK})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G Ninja
                            -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/clang-cl-msvc-x86.cmake
                            -DMSVC_COMPAT_VERSION=19.44 -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "configure as cl 19.44 failed:\n${log}")
    endif()
    set(program ${WORK}/product-report.exe)
    file(WRITE ${program} "a stand-in for the exe")
    run(COMMAND ${CMAKE_COMMAND} -DCONFIG=${build}/CPackConfig.cmake -DPROGRAM=${program}
                -DSBOM=${WORK}/sbom.cdx.json -DSOURCE_DATE_EPOCH=86400 -P ${SOURCE}/packaging/sbom.cmake)
    # clang-cl standing in for cl 19.44 states _MSC_FULL_VER 194400000.
    set(version_msvc 19.44.0)
    check_sbom(${WORK}/sbom.cdx.json ${program})
else()
    set(WORK ${OUTPUT}/sbom)
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})
    stated_versions()
    include(${BUILD}/CPackConfig.cmake)
    set(name ${CPACK_PACKAGE_NAME})
    set(stem ${CPACK_PACKAGE_FILE_NAME})
    set(first ${OUTPUT}/first)
    set(checked)
    foreach(format IN LISTS CPACK_PRODUCT_REPORT_FORMATS)
        set(unpacked ${WORK}/${format})
        file(MAKE_DIRECTORY ${unpacked})
        if(format STREQUAL "deb")
            set(package ${first}/${CPACK_PRODUCT_REPORT_DEB_FILE_NAME})
            run(COMMAND dpkg-deb -x ${package} ${unpacked})
            set(sbom ${unpacked}/usr/share/doc/${name}/sbom.cdx.json)
            set(program ${unpacked}/usr/bin/${name})
        else()
            set(package ${first}/${stem}.${format})
            unpack_archive(${package} ${unpacked})
            if(format STREQUAL "zip")
                set(sbom ${unpacked}/${stem}/sbom.cdx.json)
                set(program ${unpacked}/${stem}/${name}.exe)
            else()
                set(sbom ${unpacked}/${stem}/share/doc/${name}/sbom.cdx.json)
                set(program ${unpacked}/${stem}/bin/${name})
            endif()
        endif()
        if(NOT EXISTS ${sbom})
            fail("${package} holds no SBOM where it should: ${sbom}")
            continue()
        endif()
        check_sbom(${sbom} ${program})
        list(APPEND checked ${package})
        # The .deb names the same sources that the SBOM's runtimes linked in have.
        if(format STREQUAL "deb")
            execute_process(COMMAND dpkg-deb --field ${package} Static-Built-Using
                OUTPUT_VARIABLE built_using OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            string(REPLACE ", " ";" built_using "${built_using}")
            list(SORT built_using)
            list(REMOVE_DUPLICATES contained_sources)
            list(SORT contained_sources)
            if(NOT "${built_using}" STREQUAL "${contained_sources}")
                list(JOIN built_using ", " built_using)
                list(JOIN contained_sources ", " contained_sources)
                fail("${package}'s Static-Built-Using names '${built_using}', but its SBOM's runtimes linked in '${contained_sources}'")
            endif()
        endif()
    endforeach()
    if(NOT checked)
        fail("this build made no binary package to check")
    endif()
endif()

end_on_failures()
