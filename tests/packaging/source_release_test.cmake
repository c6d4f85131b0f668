# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Packaging from git trees that are not a plain clone at configure's commit, in a clone
# of the source tree (WORK/repo):
#  - a worktree, whose .git is a file naming a local path: its source release holds no
#    .git, and the unpacked release configures and packages on its own;
#  - a build tree brought to a newer commit (built and packaged, not configured again):
#    its packages are the same bytes as those of a fresh clone at that commit;
#  - a tree whose history git refuses to read (the worktree's .git naming a folder that
#    is gone): cpack stops with git's own message, for the packages without
#    SOURCE_DATE_EPOCH and for the source release with it.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<generator> -P source_release_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/archives.cmake)
file(REMOVE_RECURSE ${WORK})
find_program(GIT git REQUIRED)
set(failures)

function(run)
    execute_process(${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed:\n${output}")
    endif()
endfunction()

# Configures, builds and packages a tree into tree/build/packages; the source release
# too where `source` is given.
function(package tree)
    run(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${tree}/build -G ${GENERATOR} -DBUILD_TESTING=OFF)
    run(COMMAND ${CMAKE_COMMAND} --build ${tree}/build)
    run(COMMAND ${CMAKE_CPACK_COMMAND} -B ${tree}/build/packages WORKING_DIRECTORY ${tree}/build)
    if(ARGN STREQUAL "source")
        run(COMMAND ${CMAKE_CPACK_COMMAND} --config CPackSourceConfig.cmake -B ${tree}/build/packages
            WORKING_DIRECTORY ${tree}/build)
    endif()
endfunction()

function(packages_of tree variable)
    file(GLOB made ${tree}/build/packages/*.tar.gz ${tree}/build/packages/*.deb)
    set(${variable} ${made} PARENT_SCOPE)
endfunction()

run(COMMAND ${GIT} clone --quiet --no-hardlinks ${SOURCE} ${WORK}/repo)
set(ENV{GIT_AUTHOR_NAME} test)
set(ENV{GIT_AUTHOR_EMAIL} test@example.org)
set(ENV{GIT_COMMITTER_NAME} test)
set(ENV{GIT_COMMITTER_EMAIL} test@example.org)
unset(ENV{SOURCE_DATE_EPOCH})

# A worktree's source release.
run(COMMAND ${GIT} -C ${WORK}/repo worktree add --quiet --detach ${WORK}/worktree)
package(${WORK}/worktree source)
include(${WORK}/worktree/build/CPackSourceConfig.cmake)
set(release ${WORK}/worktree/build/packages/${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz)
unpack_archive(${release} ${WORK})
set(unpacked ${WORK}/${CPACK_SOURCE_PACKAGE_FILE_NAME})
if(EXISTS ${unpacked}/.git)
    list(APPEND failures "the worktree's source release holds .git")
endif()
package(${unpacked})
packages_of(${unpacked} made)
if(NOT made)
    list(APPEND failures "the worktree's unpacked source release made no packages")
endif()

# A build tree brought to a newer commit, and a fresh clone at it.
package(${WORK}/repo)
run(COMMAND ${CMAKE_COMMAND} -E env GIT_COMMITTER_DATE=@2000000000 GIT_AUTHOR_DATE=@2000000000
            ${GIT} -C ${WORK}/repo commit --quiet --allow-empty -m "A newer commit")
file(REMOVE_RECURSE ${WORK}/repo/build/packages)
run(COMMAND ${CMAKE_COMMAND} --build ${WORK}/repo/build)
run(COMMAND ${CMAKE_CPACK_COMMAND} -B ${WORK}/repo/build/packages WORKING_DIRECTORY ${WORK}/repo/build)
run(COMMAND ${GIT} clone --quiet ${WORK}/repo ${WORK}/fresh)
package(${WORK}/fresh)
packages_of(${WORK}/repo brought)
foreach(package IN LISTS brought)
    get_filename_component(name ${package} NAME)
    file(SHA256 ${package} one)
    file(SHA256 ${WORK}/fresh/build/packages/${name} other)
    if(NOT one STREQUAL other)
        list(APPEND failures "${name} of the tree brought to the newer commit differs from a fresh clone's")
    endif()
endforeach()
if(NOT brought)
    list(APPEND failures "the tree brought to the newer commit made no packages")
endif()

# The worktree's .git naming a folder that is gone.
file(WRITE ${WORK}/worktree/.git "gitdir: ${WORK}/gone\n")
set(configs CPackConfig CPackSourceConfig)
set(epochs "" SOURCE_DATE_EPOCH=86400)
foreach(config epoch IN ZIP_LISTS configs epochs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${epoch} ${CMAKE_CPACK_COMMAND} --config ${config}.cmake
                            -B ${WORK}/worktree/build/refused
        WORKING_DIRECTORY ${WORK}/worktree/build
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    if(status EQUAL 0 OR NOT output MATCHES "\n *fatal: [^\n]*${WORK}/gone")
        list(APPEND failures "with a .git that git refuses, ${config} ${epoch} exited ${status} without git's own message:\n${output}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n" failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the worktree's source release has no .git and packages unpacked; "
    "a tree brought to a newer commit packages the same bytes as a fresh clone; "
    "where git refuses the tree, cpack says what git says")
