# GoogleTest, from the first of these that fits:
#  1. an installed package that find_package finds (Debian's libgtest-dev, vcpkg,
#     MSYS2), if a test links against it with this compiler and standard library;
#  2. its sources in GOOGLETEST_SOURCE_DIR (Debian's googletest package puts them in
#     /usr/src/googletest), built with the project;
#  3. a pinned release, downloaded and checked against its SHA-256, on a machine that
#     has a network.
# An installed package is built for its own platform and standard library: a cross
# build does not find the host's, and a build against libc++ turns the search off
# (CMAKE_DISABLE_FIND_PACKAGE_GTest, in its preset).
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built when no installed package fits")
# MSVC: GoogleTest takes the same C runtime as the project (the DLL one, /MD).
set(gtest_force_shared_crt ON CACHE BOOL "Use the shared C runtime in GoogleTest")
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest along with the project")
set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock")

find_package(GTest QUIET)
if(GTest_FOUND)
    try_compile(PRODUCT_REPORT_INSTALLED_GTEST_LINKS
        SOURCE_FROM_CONTENT gtest_probe.cpp "#include <gtest/gtest.h>\nTEST(Probe, Links) {}\n"
        LINK_LIBRARIES GTest::gtest_main
        CXX_STANDARD 20)
    if(NOT PRODUCT_REPORT_INSTALLED_GTEST_LINKS)
        message(FATAL_ERROR "The installed GoogleTest (${GTest_DIR}) does not link with this compiler; "
            "configure with -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON to build it from source.")
    endif()
    message(STATUS "GoogleTest: the installed package")
elseif(EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(STATUS "GoogleTest: built from ${GOOGLETEST_SOURCE_DIR}")
    add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
    message(STATUS "GoogleTest: release 1.12.1, downloaded")
    include(FetchContent)
    FetchContent_Declare(googletest
        URL https://github.com/google/googletest/archive/refs/tags/release-1.12.1.tar.gz
        URL_HASH SHA256=81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2
        SYSTEM)
    FetchContent_MakeAvailable(googletest)
endif()
