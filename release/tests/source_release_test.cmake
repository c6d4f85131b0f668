# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The source release built anew, in a clone of the source tree (WORK/repo), each tree
# configured with the released linking, built without the tests and packaged:
#  - the release unpacked, without git, as a user or a distribution builds it: it makes
#    the same binary and the same packages as the clone, and a source release of its
#    own that is the clone's byte for byte (the files it ships, .github/ and .gitignore
#    among them, and its time stamp);
#  - a worktree, whose .git is a file naming a local path: its source release holds no
#    .git and is the clone's byte for byte;
#  - a build tree brought to a newer commit (built and packaged, not configured again):
#    its packages are the same bytes as those of a fresh clone at that commit;
#  - a tree whose history git refuses to read (the worktree's .git naming a folder that
#    is gone): cpack stops with what git itself says there, for the packages without
#    SOURCE_DATE_EPOCH and for the source release with it.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<generator> -P source_release_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
file(REMOVE_RECURSE ${WORK})
find_program(GIT git REQUIRED)

# Configures a tree into tree/build; with BUILD, builds it and makes its packages into
# tree/build/packages; with SOURCE, makes its source release there too.
function(package tree)
    run(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${tree}/build -G ${GENERATOR} -DBUILD_TESTING=OFF
                -DPRODUCT_REPORT_LINKING=static-runtime OUTPUT_QUIET)
    if("BUILD" IN_LIST ARGN)
        run(COMMAND ${CMAKE_COMMAND} --build ${tree}/build OUTPUT_QUIET)
        run(COMMAND ${CMAKE_CPACK_COMMAND} -B ${tree}/build/packages WORKING_DIRECTORY ${tree}/build OUTPUT_QUIET)
    endif()
    if("SOURCE" IN_LIST ARGN)
        run(COMMAND ${CMAKE_CPACK_COMMAND} --config CPackSourceConfig.cmake -B ${tree}/build/packages
            WORKING_DIRECTORY ${tree}/build OUTPUT_QUIET)
    endif()
endfunction()

# The packages of two trees, and the files given, are the same bytes.
function(expect_same_packages what one other)
    file(GLOB made RELATIVE ${one}/build/packages ${one}/build/packages/*.tar.gz ${one}/build/packages/*.deb)
    if(NOT made)
        fail("${one} made no packages")
    endif()
    foreach(file IN LISTS made ARGN)
        set(path packages/${file})
        if(file IN_LIST ARGN)
            set(path ${file})
        endif()
        file(SHA256 ${one}/build/${path} hash)
        if(NOT EXISTS ${other}/build/${path})
            fail("${what}: there is no ${path}")
            continue()
        endif()
        file(SHA256 ${other}/build/${path} other_hash)
        if(NOT hash STREQUAL other_hash)
            fail("${what}: ${path} differs")
        endif()
    endforeach()
endfunction()

run(COMMAND ${GIT} clone --quiet --no-hardlinks ${SOURCE} ${WORK}/repo)
execute_process(COMMAND ${GIT} -C ${WORK}/repo log -1 --format=%ct
    OUTPUT_VARIABLE last_commit OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
not_run_if_dated_ahead(last_commit "the last commit's time")
set(ENV{GIT_AUTHOR_NAME} test)
set(ENV{GIT_AUTHOR_EMAIL} test@example.org)
set(ENV{GIT_COMMITTER_NAME} test)
set(ENV{GIT_COMMITTER_EMAIL} test@example.org)
unset(ENV{SOURCE_DATE_EPOCH})
package(${WORK}/repo BUILD SOURCE)

# The release unpacked, which has no .git of its own.
set(release ${WORK}/repo/build/packages/${source_release})
unpack_archive(${release} ${WORK}/unpacked)
set(unpacked ${WORK}/unpacked/${source_stem})
package(${unpacked} BUILD SOURCE)
expect_same_packages("the unpacked source release, built" ${WORK}/repo ${unpacked} product-report)

# A worktree's source release.
run(COMMAND ${GIT} -C ${WORK}/repo worktree add --quiet --detach ${WORK}/worktree)
package(${WORK}/worktree SOURCE)
archive_listing(${WORK}/worktree/build/packages/${source_release} listing)
if(listing MATCHES "(^|\n)${source_stem}/\\.git(/|\n)")
    fail("the worktree's source release holds .git")
endif()
file(SHA256 ${release} hash)
file(SHA256 ${WORK}/worktree/build/packages/${source_release} worktree_hash)
if(NOT hash STREQUAL worktree_hash)
    fail("the worktree's source release differs from the clone's, at the same commit")
endif()

# A build tree brought to a newer commit, and a fresh clone at it.
run(COMMAND ${CMAKE_COMMAND} -E env GIT_COMMITTER_DATE=@2000000000 GIT_AUTHOR_DATE=@2000000000
            ${GIT} -C ${WORK}/repo commit --quiet --allow-empty -m "A newer commit")
file(REMOVE_RECURSE ${WORK}/repo/build/packages)
run(COMMAND ${CMAKE_COMMAND} --build ${WORK}/repo/build OUTPUT_QUIET)
run(COMMAND ${CMAKE_CPACK_COMMAND} -B ${WORK}/repo/build/packages WORKING_DIRECTORY ${WORK}/repo/build OUTPUT_QUIET)
run(COMMAND ${GIT} clone --quiet ${WORK}/repo ${WORK}/fresh)
package(${WORK}/fresh BUILD)
expect_same_packages("the tree brought to the newer commit, beside a fresh clone" ${WORK}/repo ${WORK}/fresh)

# The worktree's .git naming a folder that is gone: cpack passes on what git says of it,
# in git's own words and language.
file(WRITE ${WORK}/worktree/.git "gitdir: ${WORK}/gone\n")
execute_process(COMMAND ${GIT} -C ${WORK}/worktree rev-parse --is-inside-work-tree
    ERROR_VARIABLE refusal OUTPUT_QUIET ERROR_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "[^\n]+" refusal "${refusal}")
set(configs CPackConfig CPackSourceConfig)
set(epochs "" SOURCE_DATE_EPOCH=86400)
foreach(config epoch IN ZIP_LISTS configs epochs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${epoch} ${CMAKE_CPACK_COMMAND} --config ${config}.cmake
                            -B ${WORK}/worktree/build/refused
        WORKING_DIRECTORY ${WORK}/worktree/build
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    string(FIND "${output}" "${refusal}" at)
    if(status EQUAL 0 OR NOT refusal OR at EQUAL -1)
        fail("with a .git that git refuses, ${config} ${epoch} exited ${status} without git's own words "
            "('${refusal}'):\n${output}")
    endif()
endforeach()

end_on_failures()
message(STATUS "the unpacked source release builds the clone's binary, packages and source release; "
    "a worktree's source release is the clone's, without .git; a tree brought to a newer commit "
    "packages the same bytes as a fresh clone; where git refuses the tree, cpack says what git says")
