# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# What the project's packages are, as the release tests expect them: written here by
# hand, per kind of build, and read by no file of the build. A build tells the tests only
# where its binary and its packages are; what a package of that binary must be called
# and hold stands below.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../../tests/failures.cmake)

set(release_name product-report)
set(release_version 1.0.0)
# Where flaws are reported (SECURITY.md, the SBOM).
set(release_security_contact maintainers@users.noreply.c-seed-fafa04ed.example)
# The source release, and the folder it unpacks into.
set(source_stem ${release_name}-${release_version})
set(source_release ${source_stem}.tar.gz)

# A binary's target, as its own headers name its machine: the name in the archives'
# names, and Debian's architecture.
set(elf_machines
    "Advanced Micro Devices X86-64" x86_64  amd64
    "Intel 80386"                   i686    i386
    "AArch64"                       aarch64 arm64
    "IBM S/390"                     s390x   s390x)
# The members of each binary package, under its top folder (none for the .deb), every
# folder among them; the programs have mode 0755, every other member 0644.
set(tar.gz_members
    bin/ bin/product-report share/ share/doc/ share/doc/product-report/
    share/doc/product-report/LICENSE share/doc/product-report/NOTICES share/doc/product-report/README
    share/doc/product-report/changelog share/doc/product-report/sbom.cdx.json
    share/man/ share/man/man1/ share/man/man1/product-report.1.gz)
set(tar.gz_program bin/product-report)
set(deb_members
    ./ usr/ usr/bin/ usr/bin/product-report usr/share/ usr/share/doc/ usr/share/doc/product-report/
    usr/share/doc/product-report/NOTICES.gz usr/share/doc/product-report/README
    usr/share/doc/product-report/changelog.gz usr/share/doc/product-report/copyright
    usr/share/doc/product-report/sbom.cdx.json.gz
    usr/share/man/ usr/share/man/man1/ usr/share/man/man1/product-report.1.gz)
set(deb_program usr/bin/product-report)
# The zip holds its files alone, with CR LF line ends in its texts.
set(zip_members LICENSE.txt NOTICES.txt README.txt product-report.exe sbom.cdx.json)
set(zip_program product-report.exe)
set(zip_texts LICENSE.txt NOTICES.txt README.txt)
# Where each holds its documents, and its SBOM there (the .deb's gzipped, as Debian
# Policy asks of documentation over 4 KB).
set(tar.gz_docs share/doc/product-report)
set(deb_docs usr/share/doc/product-report)
set(zip_docs .)
set(tar.gz_sbom sbom.cdx.json)
set(deb_sbom sbom.cdx.json.gz)
set(zip_sbom sbom.cdx.json)

# not_run_if_dated_ahead(<epoch variable> <what>): where the time stamp in <epoch
# variable>, of the source release that a test builds (<what>: whose it is), is after
# this host's clock, says so and ends the test, which CTest then lists as not run (its
# SKIP_REGULAR_EXPRESSION matches): the unpacked files would be dated in the future, and
# configure stops at them. The clock is read from a file written now, as
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH for it.
macro(not_run_if_dated_ahead epoch what)
    file(TOUCH ${WORK}.clock)
    file(TIMESTAMP ${WORK}.clock now "%s" UTC)
    file(REMOVE ${WORK}.clock)
    if(${epoch} GREATER now)
        # string(TIMESTAMP) shows SOURCE_DATE_EPOCH as the date it stands for.
        set(ENV{SOURCE_DATE_EPOCH} ${${epoch}})
        string(TIMESTAMP dated "%Y-%m-%d %H:%M:%S UTC" UTC)
        set(ENV{SOURCE_DATE_EPOCH} ${now})
        string(TIMESTAMP now "%Y-%m-%d %H:%M:%S UTC" UTC)
        unset(ENV{SOURCE_DATE_EPOCH})
        message(STATUS "not run: the source release is dated ${dated} (${what}), after this host's "
            "clock (${now}): its files would be dated in the future, and a build of them stops")
        return()
    endif()
endmacro()

# release_time_stamp(<source release> <variable>): the time stamp that the source release
# records in its SOURCE_DATE_EPOCH file, read in a folder beside the test's WORK.
function(release_time_stamp release variable)
    set(folder "${WORK}.time-stamp")
    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(RELATIVE_PATH relative "${folder}" "${release}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${relative} ${source_stem}/SOURCE_DATE_EPOCH
        WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
    file(STRINGS "${folder}/${source_stem}/SOURCE_DATE_EPOCH" epoch LIMIT_COUNT 1)
    file(REMOVE_RECURSE "${folder}")
    set(${variable} ${epoch} PARENT_SCOPE)
endfunction()

# binary_target(<binary> <target variable> <Debian architecture variable>): what
# <binary> is built for, from its headers: linux-<processor> or windows-x86.
function(binary_target binary target_variable deb_variable)
    file(READ ${binary} magic LIMIT 4 HEX)
    set(deb)
    if(magic STREQUAL "7f454c46")
        find_program(READELF_PROGRAM NAMES readelf)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF_PROGRAM} --file-header ${binary}
            OUTPUT_VARIABLE header COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCH "Machine: +([^\n]*)" ignored "${header}")
        set(machine "${CMAKE_MATCH_1}")
        set(target)
        set(machines ${elf_machines})
        while(machines)
            list(POP_FRONT machines name processor architecture)
            if(machine STREQUAL name)
                set(target linux-${processor})
                set(deb ${architecture})
            endif()
        endwhile()
        if(NOT target)
            message(FATAL_ERROR "${binary} is for a machine the tests do not know: ${machine}")
        endif()
    elseif(magic MATCHES "^4d5a")
        # The PE header's machine: 0x14c, i386.
        file(READ ${binary} offset OFFSET 60 LIMIT 4 HEX)
        string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" offset "${offset}")
        math(EXPR at "${offset} + 4")
        file(READ ${binary} machine OFFSET ${at} LIMIT 2 HEX)
        if(NOT machine STREQUAL "4c01")
            message(FATAL_ERROR "${binary} is no 32-bit x86 exe: its machine is ${machine}")
        endif()
        set(target windows-x86)
    else()
        message(FATAL_ERROR "${binary} is neither an ELF nor a PE image (it starts with ${magic})")
    endif()
    set(${target_variable} ${target} PARENT_SCOPE)
    set(${deb_variable} "${deb}" PARENT_SCOPE)
endfunction()

# binary_package(<format> <binary> <variable>): the file name of the binary package of
# that format, tar.gz, deb or zip, for <binary>; and <variable>_stem, the folder it
# holds its members in (none for the .deb).
function(binary_package format binary variable)
    binary_target(${binary} target deb)
    if(format STREQUAL "deb")
        set(${variable} ${release_name}_${release_version}_${deb}.deb PARENT_SCOPE)
        set(${variable}_stem "" PARENT_SCOPE)
    else()
        set(${variable} ${release_name}-${release_version}-${target}.${format} PARENT_SCOPE)
        set(${variable}_stem ${release_name}-${release_version}-${target} PARENT_SCOPE)
    endif()
endfunction()

# An archive's members as its headers record them, each "<mode> <owner>/<group> <name>":
# the mode in octal, root's name as 0, a folder's name ending in /. A .deb's are those
# of its data, as dpkg-deb lists them; a .tar.gz's and a zip's as CMake lists them (a
# zip records its members' owners in Info-ZIP's Unix extra field).
function(archive_headers archive variable)
    archive_listing(${archive} listing VERBOSE)
    if(archive MATCHES "\\.deb$")
        set(line_regex "^([-dlcbps][-rwxsStT]+) ([^/ ]+)/([^ ]+) +[0-9]+ [0-9-]+ [0-9:]+ (.+)$")
    else()
        set(line_regex "^([-dlcbps][-rwxsStT]+) +[0-9]+ +([^ ]+) +([^ ]+) +[0-9]+ +[0-9]+ [A-Za-z]+ +[0-9:]+ (.+)$")
    endif()
    string(REGEX MATCHALL "[^\n]+" lines "${listing}")
    set(triples --- --x -w- -wx r-- r-x rw- rwx)
    set(headers)
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "${line_regex}")
            fail("cannot read this line of the listing of ${archive}: ${line}")
            continue()
        endif()
        set(symbolic ${CMAKE_MATCH_1})
        set(owner ${CMAKE_MATCH_2})
        set(group ${CMAKE_MATCH_3})
        set(name "${CMAKE_MATCH_4}")
        if(archive MATCHES "\\.deb$" AND NOT name STREQUAL "./")
            string(REGEX REPLACE "^\\./" "" name "${name}")
        endif()
        # Set-id and sticky bits are no package's: such a mode stays as listed.
        set(mode "${symbolic}")
        if(symbolic MATCHES "^.(...)(...)(...)$")
            set(mode 0)
            foreach(triple IN ITEMS ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
                list(FIND triples ${triple} digit)
                if(digit EQUAL -1)
                    set(mode "${symbolic}")
                    break()
                endif()
                string(APPEND mode ${digit})
            endforeach()
        endif()
        foreach(id IN ITEMS owner group)
            if(${id} STREQUAL "root")
                set(${id} 0)
            endif()
        endforeach()
        list(APPEND headers "${mode} ${owner}/${group} ${name}")
    endforeach()
    if(NOT headers)
        fail("${archive} lists no members")
    endif()
    set(${variable} "${headers}" PARENT_SCOPE)
endfunction()

# Archives read with CMake's own tar, each named relative to the folder the command runs
# in, so that a path that is not ASCII (a source tree under /home/josé, say) never
# reaches libarchive, which under the C locale cannot convert it and then lists or
# unpacks nothing, and says nothing of it; a .deb with dpkg-deb.
#   archive_listing(<archive> <variable> [VERBOSE])  the names (with VERBOSE, the
#                                                    headers), one a line; a .deb's
#                                                    headers, as dpkg-deb lists them
#   unpack_archive(<archive> <folder>)               unpacks into folder, made if needed
function(archive_listing archive variable)
    if(archive MATCHES "\\.deb$")
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-deb --contents ${archive}
            OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
        set(${variable} "${listing}" PARENT_SCOPE)
        return()
    endif()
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
    if(archive MATCHES "\\.deb$")
        execute_process(COMMAND dpkg-deb -x ${archive} ${folder} COMMAND_ERROR_IS_FATAL ANY)
        return()
    endif()
    file(RELATIVE_PATH relative "${folder}" "${archive}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${relative} WORKING_DIRECTORY "${folder}"
        ERROR_VARIABLE errors RESULT_VARIABLE status)
    file(GLOB unpacked "${folder}/*")
    if(NOT status EQUAL 0 OR NOT unpacked)
        message(FATAL_ERROR "cmake -E tar xf ${archive} in ${folder} exited ${status} and unpacked nothing:\n${errors}")
    endif()
endfunction()
