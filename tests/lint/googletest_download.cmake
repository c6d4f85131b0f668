# GoogleTest's download, as far as a machine without a network can take it: with no
# installed package and no sources, configure declares the release and runs the
# download step, which fetches a stand-in from a file: URL and rejects it, as its
# SHA-256 is not the release's.
#
# cmake -DSOURCE=<source tree> -DWORK=<folder> -DGENERATOR=<generator> -DCOMPILER=<c++>
#       -P googletest_download.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/stand-in/README "Not GoogleTest.\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf stand-in.tar.gz stand-in
    WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR}
        -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
        -DGOOGLETEST_SOURCE_DIR=${WORK}/none -DGOOGLETEST_URL=file://${WORK}/stand-in.tar.gz
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(status EQUAL 0 OR NOT output MATCHES "GoogleTest: release 1.12.1, downloaded"
        OR NOT output MATCHES "does not match expected value")
    message(FATAL_ERROR "configure did not download the release and check its SHA-256:\n${output}")
endif()
# Nothing of GoogleTest's own is configured here, so any warning is the project's.
if(output MATCHES "CMake [A-Za-z ]*Warning")
    message(FATAL_ERROR "configure warns:\n${output}")
endif()
message(STATUS "configure took the download, fetched the stand-in and rejected it for its SHA-256")
