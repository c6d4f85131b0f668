# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The options that cl, link and rc receive in an MSVC build, checked on a host without
# MSVC: the project configured for MSVC's ABI with LLVM's tools standing in for a cl
# version (cmake/clang-cl-msvc-x86.cmake), and the generated build.ninja read. Nothing
# is compiled; each cl version's floor of Windows must reach the linker whole, and
# GoogleTest's own warnings must not be errors. A cl for x64, as an x64 Developer
# Command Prompt has it, must stop configure.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -DVERSIONS=<cl version>=<subsystem>,...
#       -P msvc_abi_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../failures.cmake)
string(REPLACE "," ";" VERSIONS "${VERSIONS}")

# The variables of one build statement: the lines that follow its first line.
function(build_variables ninja output variable)
    string(REGEX MATCH "\nbuild ${output}:[^\n]*\n(  [^\n]*\n)*" block "${ninja}")
    if(NOT block)
        message(FATAL_ERROR "build.ninja builds no ${output}")
    endif()
    set(${variable} "${block}" PARENT_SCOPE)
endfunction()

foreach(entry IN LISTS VERSIONS)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 version)
    list(GET entry 1 subsystem)
    set(build ${WORK}/cl-${version})
    file(REMOVE_RECURSE ${build})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G Ninja
                            -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/clang-cl-msvc-x86.cmake
                            -DMSVC_COMPAT_VERSION=${version} -DCMAKE_BUILD_TYPE=Release
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "configure as cl ${version} failed:\n${log}")
    endif()
    # CMake names the project's own files by their path in the source tree, others by
    # their absolute path (GoogleTest's own CMakeLists warns under newer CMakes).
    if(log MATCHES "CMake [A-Za-z ]*Warning( \\(dev\\))? at [^/]")
        fail("configure as cl ${version} warns about the project's files:\n${log}")
    endif()
    file(READ ${build}/build.ninja ninja)

    # Each option and where it must be: the compile of main.cpp, the link of the exe, the
    # compile of its version resource.
    build_variables("${ninja}" "CMakeFiles/product-report[.]dir/src/main[.]cpp[.]obj" compile)
    build_variables("${ninja}" "product-report[.]exe" link)
    build_variables("${ninja}" "CMakeFiles/product-report[.]dir/product-report[.]rc[.]res" resource)
    set(expected
        compile "[-/]MT( |\n)" "MSVC's static runtime"
        compile " /Brepro( |\n)" "objects without a time stamp"
        compile " /guard:cf( |\n)" "Control Flow Guard"
        compile " /GS( |\n)" "buffer security checks"
        link " /SUBSYSTEM:CONSOLE,${subsystem}( |\n)" "the console subsystem for Windows ${subsystem}"
        link " /GUARD:CF( |\n)" "Control Flow Guard"
        link " /DYNAMICBASE /NXCOMPAT /TSAWARE /Brepro( |\n)" "ASLR, DEP, terminal-server awareness, no time stamp"
        link " /SAFESEH( |\n)" "SafeSEH"
        resource " /C65001( |\n)" "llvm-rc reading the resource script as UTF-8")
    while(expected)
        list(POP_FRONT expected where option meaning)
        if(NOT "${${where}}" MATCHES "${option}")
            fail("cl ${version}: ${meaning} (${option}) missing from the ${where}:\n${${where}}")
        endif()
    endwhile()
    # GoogleTest compiles itself with -W4 -WX under MSVC; a warning that a newer cl finds
    # in its sources must not fail the build, so -WX- comes after its -WX.
    foreach(source IN ITEMS gtest-all gtest_main)
        build_variables("${ninja}" "[^:\n]*/src/${source}[.]cc[.]obj" gtest)
        if(NOT gtest MATCHES "[-/]WX-( |\n)" OR gtest MATCHES "[-/]WX-( |\n).*[-/]WX( |\n)")
            fail("cl ${version}: GoogleTest's ${source}.cc is compiled with -WX and no -WX- after it:\n${gtest}")
        endif()
    endforeach()
    # An option that CMake split at a comma reaches link.exe as two, the second taken
    # for an input file.
    if(link MATCHES "/SUBSYSTEM:CONSOLE [0-9]")
        fail("cl ${version}: the subsystem's version is split from its option:\n${link}")
    endif()
    get_property(failed GLOBAL PROPERTY test_script_failures)
    if(failed EQUAL 0)
        message(STATUS "cl ${version}: static runtime, /Brepro, /guard:cf, /GS; "
            "/SUBSYSTEM:CONSOLE,${subsystem}, /GUARD:CF, /SAFESEH; rc /C65001; GoogleTest -WX-")
    endif()
endforeach()

# The x64 compiler: configure fails, and says why.
set(build ${WORK}/cl-x64)
file(REMOVE_RECURSE ${build})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G Ninja
                        -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/clang-cl-msvc-x86.cmake
                        -DMSVC_COMPAT_VERSION=19.44 -DMSVC_COMPAT_TARGET=x86_64-pc-windows-msvc
                        -DCMAKE_BUILD_TYPE=Release
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(status EQUAL 0 OR NOT log MATCHES "does not build for 32-bit x86")
    fail("configure with an x64 cl exited ${status} without saying that it does not build for 32-bit x86:\n${log}")
else()
    message(STATUS "x64 cl: configure stops, as it does not build for 32-bit x86")
endif()

end_on_failures()
