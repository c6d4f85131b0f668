# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Archives read with CMake's own tar, for the package tests. Each archive is named
# relative to the folder the command runs in, so that a path that is not ASCII (a source
# tree under /home/josé, say) never reaches libarchive, which under the C locale cannot
# convert it and then lists or unpacks nothing, and says nothing of it.
#
#   archive_listing(<archive> <variable> [VERBOSE])  the names (with VERBOSE, the
#                                                    headers), one a line; fails on none
#   unpack_archive(<archive> <folder>)               unpacks into folder, made if needed
function(archive_listing archive variable)
    get_filename_component(folder "${archive}" DIRECTORY)
    get_filename_component(name "${archive}" NAME)
    set(flags tf)
    if("VERBOSE" IN_LIST ARGN)
        set(flags tvf)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar ${flags} ${name} WORKING_DIRECTORY "${folder}"
        OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR listing STREQUAL "")
        message(FATAL_ERROR "cmake -E tar ${flags} ${archive} exited ${status} and listed nothing:\n${errors}")
    endif()
    set(${variable} "${listing}" PARENT_SCOPE)
endfunction()

function(unpack_archive archive folder)
    file(MAKE_DIRECTORY "${folder}")
    file(RELATIVE_PATH relative "${folder}" "${archive}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${relative} WORKING_DIRECTORY "${folder}"
        ERROR_VARIABLE errors RESULT_VARIABLE status)
    file(GLOB unpacked "${folder}/*")
    if(NOT status EQUAL 0 OR NOT unpacked)
        message(FATAL_ERROR "cmake -E tar xf ${archive} in ${folder} exited ${status} and unpacked nothing:\n${errors}")
    endif()
endfunction()
