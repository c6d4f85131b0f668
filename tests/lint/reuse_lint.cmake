# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# reuse lint on the source tree: in place where the tree is a git work tree of its own,
# as reuse then leaves out what git ignores, the build trees among it; else, as in an
# unpacked source release built inside itself, on a copy of the tree without its build
# trees (each a folder that holds a CMakeCache.txt), whose files carry no licence
# information. In one process, as reuse's worker processes hang under libfaketime; the
# tree given as ".", which reuse takes under any locale.
#
# cmake -DREUSE=<reuse> -DSOURCE=<source tree> -DWORK=<folder> -P reuse_lint.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../failures.cmake)

set(tree ${SOURCE})
# Which folder of its work tree the source tree is, git says itself (an empty prefix at
# the top), as the path of the top that it prints is in its own form (MSYS2's git
# prints D:\a as /d/a).
find_program(GIT_PROGRAM git)
set(git_top OFF)
if(GIT_PROGRAM)
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE} rev-parse --is-inside-work-tree --show-prefix
        OUTPUT_VARIABLE where RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND where STREQUAL "true\n\n")
        set(git_top ON)
    endif()
endif()
if(NOT git_top)
    # The entries of folder (relative to SOURCE, "" or "<folder>/"), build trees left out
    # before anything in them is read, copied into WORK.
    function(copy_without_build_trees folder)
        file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE} "${SOURCE}/${folder}*")
        foreach(entry IN LISTS entries)
            if(IS_DIRECTORY ${SOURCE}/${entry} AND NOT IS_SYMLINK ${SOURCE}/${entry})
                if(NOT EXISTS ${SOURCE}/${entry}/CMakeCache.txt)
                    file(MAKE_DIRECTORY ${WORK}/${entry})
                    copy_without_build_trees(${entry}/)
                endif()
            else()
                file(COPY ${SOURCE}/${entry} DESTINATION ${WORK}/${folder})
            endif()
        endforeach()
    endfunction()
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})
    copy_without_build_trees("")
    set(tree ${WORK})
    message(STATUS "The source tree is no git work tree: reuse reads a copy of it without its build trees")
endif()
run(COMMAND ${REUSE} --no-multiprocessing --root . lint WORKING_DIRECTORY ${tree})
message(STATUS "reuse lint: every file of the tree has its copyright and licence")
