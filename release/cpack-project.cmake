# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE): the time stamp,
# which programs of the configuring host cpack can run, and what each package installs.
# It hands archive.cmake CPACK_PRODUCT_REPORT_GIT_TREE, ON where git reads the source
# tree's history, and the time stamp as the environment's SOURCE_DATE_EPOCH.
#
# The packages' time stamp, for every member of every package: SOURCE_DATE_EPOCH where
# it is set, else the last commit's (also of a tree brought to a newer commit since
# configure), else the one the source release records.
# A tree with git's history that git refuses to read (a broken .git, or one that git
# deems of dubious ownership) stops with git's own words where the packages need git:
# for the time stamp, or for the files the source release ships.
#
# cpack on another host than the one that configured the tree (a Windows CMake on a tree
# that Linux configured, as under Wine, which aborts when it starts a Linux program)
# leaves that host's programs out.
if(NOT CMAKE_HOST_SYSTEM_NAME STREQUAL CPACK_PRODUCT_REPORT_HOST)
    set(left_out)
    foreach(tool IN ITEMS GIT TAR BSDTAR GZIP STRIP READELF)
        if(CPACK_PRODUCT_REPORT_${tool})
            list(GET CPACK_PRODUCT_REPORT_${tool} 0 program)
            list(APPEND left_out ${program})
        endif()
        set(CPACK_PRODUCT_REPORT_${tool})
    endforeach()
    list(JOIN left_out ", " left_out)
    message(STATUS "The build tree was configured on ${CPACK_PRODUCT_REPORT_HOST}, cpack runs on "
        "${CMAKE_HOST_SYSTEM_NAME}: without that host's programs (${left_out}), so the program "
        "is not stripped and git gives no time stamp")
endif()

set(source ${CPACK_PRODUCT_REPORT_SOURCE_DIR})
set(CPACK_PRODUCT_REPORT_GIT_TREE OFF)
if(CPACK_PRODUCT_REPORT_GIT AND EXISTS ${source}/.git)
    execute_process(COMMAND ${CPACK_PRODUCT_REPORT_GIT} -C ${source} rev-parse --is-inside-work-tree
        OUTPUT_VARIABLE inside ERROR_VARIABLE refused RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND inside STREQUAL "true")
        set(CPACK_PRODUCT_REPORT_GIT_TREE ON)
    elseif(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
        # Indented, so that CMake shows git's lines as they are, unwrapped.
        string(STRIP "${refused}" refused)
        string(REPLACE "\n" "\n  " refused "${refused}")
        message(FATAL_ERROR "git cannot read the history of ${source}:\n  ${refused}")
    endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(CPACK_PRODUCT_REPORT_GIT_TREE)
    execute_process(COMMAND ${CPACK_PRODUCT_REPORT_GIT} -C ${source} log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
elseif(EXISTS ${source}/SOURCE_DATE_EPOCH)
    file(STRINGS ${source}/SOURCE_DATE_EPOCH epoch LIMIT_COUNT 1)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time stamp for the packages: this source tree has neither git's history "
        "that cpack can read here nor a SOURCE_DATE_EPOCH file, and SOURCE_DATE_EPOCH is not set")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# A zip's time stamps are in local time.
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

# cpack stages the program and the texts of a plain install (the components program and
# archive), component by component, so that it writes install_manifest_<component>.txt
# into the build tree and the install_manifest.txt of the user's own install, which the
# uninstall target reads, stays as it was; archive.cmake installs the .deb's own. An
# install for the packages goes where it is told, not under a DESTDIR of the caller's.
# The source release installs nothing (archive.cmake takes its files).
unset(ENV{DESTDIR})
if(NOT CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
    list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
    set(CPACK_INSTALL_CMAKE_PROJECTS ${build} product-report program / ${build} product-report archive /)
endif()
