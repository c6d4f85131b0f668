# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The zip as a Windows host makes it: a Windows CMake's cpack (run through EMULATOR)
# on a Windows build tree that Linux configured. It must leave out the Linux programs
# that configure found (objcopy, git, tar), which it cannot start, and say so; and its
# zip must hold the members of the Linux cpack's zip, both made with the same
# SOURCE_DATE_EPOCH: the same texts byte for byte, the build tree's exe as it is (not
# stripped, as the configured objcopy is a Linux program), every member dated
# SOURCE_DATE_EPOCH. The zips' own bytes differ: besides the exe, the modes. A Windows
# host makes its zip with bsdtar, which gives each member a package's mode; this tree,
# configured on Linux, names no bsdtar for Windows, so the Windows cpack makes it with
# CMake's own archive support, which records the modes Windows gives every file
# (rw-rw-rw-, rwxrwxrwx for the exe), and must say so.
# Wine keeps a file's NTFS streams (CMake's install writes one, <file>:cmake_mode_t) as
# files beside it, which a Windows host does not list; names with a colon are left out.
#
# cmake -DBUILD=<build tree> -DWORK=<folder> -DWINDOWS_CPACK=<cpack.exe>
#       -DEMULATOR=<command|...> -DPROGRAM=<built exe> -P windows_cpack_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
binary_package(zip ${PROGRAM} zip)
set(stem ${zip_stem})
file(REMOVE_RECURSE ${WORK})

# Makes the packages into WORK/<name> with one cpack, run with the arguments given.
function(make_zip name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=86400 ${ARGN}
                            --config ${BUILD}/CPackConfig.cmake -B ${WORK}/${name}
        WORKING_DIRECTORY ${BUILD} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/${name}/${zip})
        message(FATAL_ERROR "${ARGN} exited ${status} and made no ${zip}:\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
    unpack_archive(${WORK}/${name}/${zip} ${WORK}/${name})
    archive_listing(${WORK}/${name}/${zip} listing VERBOSE)
    set(listing "${listing}" PARENT_SCOPE)
    file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE ${WORK}/${name}/${stem} ${WORK}/${name}/${stem}/*)
    list(FILTER members EXCLUDE REGEX ":")
    list(SORT members)
    set(${name}_members ${members} PARENT_SCOPE)
endfunction()

make_zip(linux ${CMAKE_CPACK_COMMAND})
make_zip(windows ${EMULATOR} ${WINDOWS_CPACK})
if(NOT output MATCHES "configured on Linux, cpack runs on Windows: without that host's programs")
    fail("the Windows cpack did not say that it leaves the Linux programs out:\n${output}")
endif()
if(NOT output MATCHES "The zip's members have the modes that Windows gives")
    fail("the Windows cpack, without bsdtar, did not say that its zip has Windows' modes:\n${output}")
endif()
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
# Listed as "02 Jan  1970" by this CMake, or the day before west of UTC.
list(FILTER entries EXCLUDE REGEX " 0?[12] Jan +1970 ")
if(entries)
    list(JOIN entries "\n" entries)
    fail("with SOURCE_DATE_EPOCH=86400, the Windows cpack's zip holds\n${entries}")
endif()

if(NOT windows_members STREQUAL linux_members)
    list(JOIN windows_members ", " windows)
    list(JOIN linux_members ", " linux)
    fail("the Windows cpack's zip holds ${windows}; the Linux cpack's ${linux}")
endif()
get_filename_component(exe ${PROGRAM} NAME)
# Each SBOM gives the checksum of the exe beside it, the Windows cpack's the unstripped
# one's, and so its own document identifier: apart from those, the two are the same.
function(sbom_apart_from_the_exe file text_variable hash_variable)
    file(READ ${file} text)
    string(JSON hash GET "${text}" metadata component hashes 0 content)
    string(JSON serial GET "${text}" serialNumber)
    string(REPLACE "${hash}" "<exe>" text "${text}")
    string(REPLACE "${serial}" "<serial>" text "${text}")
    set(${text_variable} "${text}" PARENT_SCOPE)
    set(${hash_variable} "${hash}" PARENT_SCOPE)
endfunction()
foreach(member IN LISTS linux_members)
    set(expected ${WORK}/linux/${stem}/${member})
    if(member STREQUAL exe)
        set(expected ${PROGRAM})
    elseif(member STREQUAL "sbom.cdx.json")
        sbom_apart_from_the_exe(${expected} linux_sbom linux_hash)
        sbom_apart_from_the_exe(${WORK}/windows/${stem}/${member} windows_sbom windows_hash)
        file(SHA256 ${WORK}/windows/${stem}/${exe} windows_exe_hash)
        if(NOT windows_hash STREQUAL windows_exe_hash)
            fail("the Windows cpack's sbom.cdx.json gives the exe's SHA-256 as ${windows_hash}, "
                "but its exe has ${windows_exe_hash}")
        endif()
        if(NOT windows_sbom STREQUAL linux_sbom)
            fail("the Windows cpack's sbom.cdx.json differs from the Linux cpack's in more than "
                "the exe's checksum and the document's identifier")
        endif()
        continue()
    endif()
    file(SHA256 ${expected} expected_hash)
    file(SHA256 ${WORK}/windows/${stem}/${member} hash)
    if(NOT hash STREQUAL expected_hash)
        fail("the Windows cpack's ${member} is not ${expected}")
    endif()
endforeach()

end_on_failures()
list(JOIN windows_members ", " windows_members)
message(STATUS "the Windows cpack's zip holds ${windows_members}, the texts as the Linux cpack's, "
    "the build tree's exe unstripped, every member dated SOURCE_DATE_EPOCH")
