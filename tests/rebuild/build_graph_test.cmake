# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Editing the exe's application manifest or its resource script rebuilds the exe. A copy
# of the source tree, configured with the build's own generator and compilers and
# without the tests, builds product-report; then the copy's manifest template and its
# resource script template are each changed, and each build after a change must give an
# exe that holds the change, while a build with no change must leave the exe as it was.
# The source tree itself is only read.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<generator>
#       [-DMAKE_PROGRAM=<path>] [-DTOOLCHAIN=<toolchain file>] [-DCXX=<compiler>]
#       [-DRC=<resource compiler>] [-DBUILD_TYPE=<type>] -P build_graph_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../failures.cmake)
set(copy ${WORK}/source)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})

# The tree without its build trees and its Git data.
file(GLOB entries LIST_DIRECTORIES true ${SOURCE}/*)
foreach(entry IN LISTS entries)
    get_filename_component(name ${entry} NAME)
    if(NOT name MATCHES "^(build|\\.git)$")
        file(COPY ${entry} DESTINATION ${copy})
    endif()
endforeach()

# The build's own generator and compilers, each script variable given as its cache entry.
set(options -G ${GENERATOR} -DBUILD_TESTING=OFF)
set(given MAKE_PROGRAM CMAKE_MAKE_PROGRAM TOOLCHAIN CMAKE_TOOLCHAIN_FILE CXX CMAKE_CXX_COMPILER
    RC CMAKE_RC_COMPILER BUILD_TYPE CMAKE_BUILD_TYPE)
while(given)
    list(POP_FRONT given variable entry)
    if(${variable})
        list(APPEND options -D${entry}=${${variable}})
    endif()
endwhile()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${copy} -B ${build} ${options}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring the copy failed:\n${log}")
endif()

# Builds product-report and gives its bytes, in hexadecimal.
function(build_exe variable)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target product-report
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "building the copy failed:\n${log}")
    endif()
    file(GLOB_RECURSE exe ${build}/product-report.exe)
    list(LENGTH exe count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "the copy's build has ${count} product-report.exe, not one: ${exe}")
    endif()
    file(READ ${exe} bytes HEX)
    set(${variable} ${bytes} PARENT_SCOPE)
endfunction()

# Puts text into a template, just before the first match of a regular expression.
function(edit template before inserted)
    file(READ ${copy}/src/${template} text)
    string(REGEX MATCH "${before}" match "${text}")
    if(NOT match)
        message(FATAL_ERROR "${template} has nothing matching '${before}'")
    endif()
    string(FIND "${text}" "${match}" at)
    string(SUBSTRING "${text}" 0 ${at} head)
    string(SUBSTRING "${text}" ${at} -1 tail)
    file(WRITE ${copy}/src/${template} "${head}${inserted}${tail}")
endfunction()

build_exe(first)
build_exe(again)
if(NOT again STREQUAL first)
    fail("a build with nothing changed changed the exe")
endif()

# The manifest is kept in UTF-8; the version resource's strings in UTF-16, little-endian.
# The edit of the manifest is text of an element, its description: windres keeps the
# manifest as it is written, but a linker that merges manifests (link.exe and mt.exe with
# MSVC) writes it anew without its comments, as llvm-mt was seen to do (2027-01-02).
string(HEX "build-graph-manifest" manifest_marker)
edit(product-report.exe.manifest.in "@PROJECT_DESCRIPTION@</description>" "build-graph-manifest ")
build_exe(after_manifest)
if(after_manifest STREQUAL again)
    fail("editing src/product-report.exe.manifest.in left the exe as it was")
elseif(NOT after_manifest MATCHES "${manifest_marker}")
    fail("the exe rebuilt after an edit of the manifest template lacks the edit")
endif()

string(HEX "build-graph-rc" rc_marker)
string(REGEX REPLACE "(..)" "\\100" rc_marker "${rc_marker}")
edit(product-report.rc.in "[ ]*VALUE \"InternalName\"" "            VALUE \"Comments\", \"build-graph-rc\"\n")
build_exe(after_rc)
if(after_rc STREQUAL after_manifest)
    fail("editing src/product-report.rc.in left the exe as it was")
elseif(NOT after_rc MATCHES "${rc_marker}")
    fail("the exe rebuilt after an edit of the resource script template lacks the edit")
endif()

end_on_failures()
message(STATUS "the exe is rebuilt after an edit of its manifest or its resource script, and only then")
