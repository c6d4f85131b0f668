# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# GoogleTest's download, as far as a machine without a network can take it: with no
# installed package and no sources, configure downloads the release once and checks it.
# Each way it can fail stops configure at once with a message that names the packages
# to install: a download whose SHA-256 is not the release's (a stand-in from a file:
# URL), a download that fails (a file that is not there), and a download forbidden by
# FETCHCONTENT_FULLY_DISCONNECTED.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<generator> -DCOMPILER=<c++>
#       -P googletest_download.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/stand-in/README "Not GoogleTest.\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf stand-in.tar.gz stand-in
    WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)

set(failures)
set(cases
    "stand-in" "-DGOOGLETEST_URL=file://${WORK}/stand-in.tar.gz" "its SHA-256 is [0-9a-f]+, not the release's"
    "missing" "-DGOOGLETEST_URL=file://${WORK}/missing.tar.gz" "the download of file://[^ ]*/missing[.]tar[.]gz failed"
    "disconnected" "-DFETCHCONTENT_FULLY_DISCONNECTED=ON" "FETCHCONTENT_FULLY_DISCONNECTED forbids the download")
while(cases)
    list(POP_FRONT cases name option reason)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
            -DGOOGLETEST_SOURCE_DIR=${WORK}/none ${option}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    # CMake wraps the message's lines; the check reads it as one line.
    string(REGEX REPLACE "\n +" " " message "${output}")
    if(status EQUAL 0)
        list(APPEND failures "${name}: configure passed without GoogleTest:\n${output}")
    elseif(NOT message MATCHES "${reason}")
        list(APPEND failures "${name}: configure does not say why (${reason}):\n${output}")
    elseif(NOT message MATCHES "libgtest-dev or googletest; Fedora: gtest-devel; Arch: gtest"
            OR NOT message MATCHES "-DBUILD_TESTING=OFF")
        list(APPEND failures "${name}: configure does not name the packages and BUILD_TESTING=OFF:\n${output}")
    elseif(output MATCHES "CMake [A-Za-z ]*Warning")
        # Nothing of GoogleTest's own is configured here, so any warning is the project's.
        list(APPEND failures "${name}: configure warns:\n${output}")
    else()
        message(STATUS "${name}: configure stops, names the packages and says why: ${reason}")
    endif()
endwhile()
if(failures)
    list(JOIN failures "\n" failures)
    message(FATAL_ERROR "${failures}")
endif()
