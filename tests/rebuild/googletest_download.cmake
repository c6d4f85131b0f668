# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# GoogleTest's download, as far as a machine without a network can take it: with no
# installed package and no sources, configure downloads the release and checks it. Each
# way it can fail stops configure, within a bounded time, with a message that names the
# packages to install and -DBUILD_TESTING=OFF, and with the download's own reason: a
# download whose SHA-256 is not the release's (a stand-in from a file: URL), a server
# that accepts the connection and never answers (a listener of python3's on the
# loopback), and a download forbidden by FETCHCONTENT_FULLY_DISCONNECTED.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<generator> -DCOMPILER=<c++>
#       -DPYTHON=<python3> -P googletest_download.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../failures.cmake)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/stand-in/README "Not GoogleTest.\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf stand-in.tar.gz stand-in
    WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)

# Runs the command after it with {port} in its arguments the port of a socket that
# listens on the loopback. The first connection is never answered. CMake 3.28 and later
# retry a download that timed out five times, with 85 seconds of pauses between the
# tries; every later connection is refused with a 404, which ends the retries, so that
# the case takes one timeout on every CMake.
set(silent_server [=[
import socket, subprocess, sys, threading
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
port = str(server.getsockname()[1])
def serve():
    silent = server.accept()[0]
    while True:
        connection = server.accept()[0]
        connection.recv(65536)
        connection.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        connection.close()
threading.Thread(target=serve, daemon=True).start()
sys.exit(subprocess.call([argument.replace("{port}", port) for argument in sys.argv[1:]]))
]=])
# Each case: its name, its option, and what configure must say of it. The silent server's
# configure runs under the listener.
set(cases
    "stand-in" "-DGOOGLETEST_URL=file://${WORK}/stand-in.tar.gz" "does not match expected value"
    "silent-server" "-DGOOGLETEST_URL=http://127.0.0.1:{port}/googletest.tar.gz"
        "(Timeout was reached|Operation too slow|timed out)"
    "disconnected" "-DFETCHCONTENT_FULLY_DISCONNECTED=ON" "FETCHCONTENT_FULLY_DISCONNECTED forbids the download")
# The longest a case may take: the download's own limit (60 seconds) and configure.
set(time_limit 180)
while(cases)
    list(POP_FRONT cases name option reason)
    set(runner)
    if(name STREQUAL "silent-server")
        set(runner ${PYTHON} -c "${silent_server}")
    endif()
    execute_process(COMMAND ${runner} ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
            -DFETCHCONTENT_SOURCE_DIR_GOOGLETEST= ${option}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status TIMEOUT ${time_limit})
    # CMake wraps the message's lines; the check reads it as one line.
    string(REGEX REPLACE "\n +" " " message "${output}")
    if(status MATCHES "timeout")
        fail("${name}: configure did not end within ${time_limit} seconds:\n${output}")
    elseif(status EQUAL 0)
        fail("${name}: configure passed without GoogleTest:\n${output}")
    elseif(NOT message MATCHES "${reason}")
        fail("${name}: configure does not say why (${reason}):\n${output}")
    elseif(NOT message MATCHES "libgtest-dev or googletest; Fedora: gtest-devel; Arch: gtest"
            OR NOT message MATCHES "-DBUILD_TESTING=OFF")
        fail("${name}: configure does not name the packages and BUILD_TESTING=OFF:\n${output}")
    elseif(output MATCHES "CMake [A-Za-z ]*Warning")
        # Nothing of GoogleTest's own is configured here, so any warning is the project's.
        fail("${name}: configure warns:\n${output}")
    else()
        message(STATUS "${name}: configure stops, names the packages and says why: ${reason}")
    endif()
endwhile()
end_on_failures()
