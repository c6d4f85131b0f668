# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The packages' text writers give the same bytes under any host's CMake, a Windows one
# too, whose file(WRITE) turns each LF into CR LF: the line ends asked for and never
# CR CR LF, each @ of the text kept, and checksum files with LF as sha256sum writes them.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -P text_files_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/release/text-files.cmake)
include(${SOURCE}/tests/failures.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect_bytes file expected_hex)
    file(READ ${file} hex HEX)
    if(NOT hex STREQUAL expected_hex)
        fail("${file} holds ${hex}, expected ${expected_hex}")
    endif()
endfunction()

# "a@b@c", LF or CR LF, "d", LF or CR LF.
write_text(${WORK}/unix.txt "a@b@c\nd\n" UNIX)
expect_bytes(${WORK}/unix.txt 61406240630a640a)
write_text(${WORK}/crlf.txt "a@b@c\nd\n" CRLF)
expect_bytes(${WORK}/crlf.txt 61406240630d0a640d0a)
# A text that has CR LF already is not given a second CR.
write_text(${WORK}/crlf-again.txt "a@b@c\r\nd\r\n" CRLF)
expect_bytes(${WORK}/crlf-again.txt 61406240630d0a640d0a)
write_crlf(${WORK}/unix.txt ${WORK}/copy.txt)
expect_bytes(${WORK}/copy.txt 61406240630d0a640d0a)

write_checksum(${WORK}/unix.txt)
file(SHA256 ${WORK}/unix.txt hash)
file(WRITE ${WORK}/expected "${hash}  unix.txt")
file(READ ${WORK}/expected expected HEX)
expect_bytes(${WORK}/unix.txt.sha256 ${expected}0a)

end_on_failures()
message(STATUS "CMake ${CMAKE_VERSION} on ${CMAKE_HOST_SYSTEM_NAME}: LF and CR LF as asked, @ kept, checksums with LF")
