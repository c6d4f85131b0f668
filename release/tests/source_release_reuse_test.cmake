# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The source release as a licence scanner reads it: unpacked, it follows the REUSE
# specification (`reuse lint`), and `reuse spdx` writes its bill of materials, which
# names each file with its licence.
#
# cmake -DRELEASE=<folder with the source release> -DWORK=<folder> -DREUSE=<reuse>
#       -P source_release_reuse_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
set(release ${RELEASE}/${source_release})
if(NOT EXISTS ${release})
    message(FATAL_ERROR "there is no source release ${release}")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
unpack_archive(${release} ${WORK})
set(tree ${WORK}/${source_stem})

# Run in the tree and given it as ".": reuse cannot take a path that is not ASCII under
# the C locale. In one process: its worker processes hang under libfaketime.
execute_process(COMMAND ${REUSE} --no-multiprocessing --root . lint WORKING_DIRECTORY ${tree}
    OUTPUT_VARIABLE lint ERROR_VARIABLE lint RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    fail("reuse lint of the unpacked source release exited ${status}:\n${lint}")
endif()
execute_process(COMMAND ${REUSE} --no-multiprocessing --root . spdx -o ../release.spdx WORKING_DIRECTORY ${tree}
    OUTPUT_VARIABLE spdx ERROR_VARIABLE spdx RESULT_VARIABLE status)
file(STRINGS ${WORK}/release.spdx main_cpp REGEX "^FileName: [.]/src/main[.]cpp$")
file(STRINGS ${WORK}/release.spdx mit REGEX "^LicenseInfoInFile: MIT$")
if(NOT status EQUAL 0 OR NOT main_cpp OR NOT mit)
    fail("reuse spdx of the unpacked source release exited ${status} and names no "
        "src/main.cpp under MIT:\n${spdx}")
endif()
end_on_failures()
list(LENGTH mit files)
message(STATUS "the source release follows REUSE; reuse spdx names ${files} files under MIT")
