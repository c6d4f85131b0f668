# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# GoogleTest, for the tests, which link GTest::gtest or GTest::gtest_main: the installed
# package that find_package finds, if a test links against it with this compiler,
# standard library and C runtime (Debian's libgtest-dev, built for libstdc++, does not
# link in a libc++ build); else, through FetchContent, the sources in
# FETCHCONTENT_SOURCE_DIR_GOOGLETEST (by default Debian's googletest package's, where the
# host has them), or release 1.12.1, downloaded and checked against its SHA-256. A cross
# build does not find the host's package.
# The installed package is tried by its files first: find_package would define its
# targets here even where they do not link.
find_path(GTEST_INCLUDE_DIR gtest/gtest.h)
find_library(GTEST_LIBRARY gtest)
find_library(GTEST_MAIN_LIBRARY gtest_main)
mark_as_advanced(GTEST_INCLUDE_DIR GTEST_LIBRARY GTEST_MAIN_LIBRARY)
if(GTEST_INCLUDE_DIR AND GTEST_LIBRARY AND GTEST_MAIN_LIBRARY AND NOT CMAKE_DISABLE_FIND_PACKAGE_GTest)
    find_package(Threads REQUIRED)
    try_compile(PRODUCT_REPORT_INSTALLED_GTEST_LINKS
        SOURCE_FROM_CONTENT gtest_probe.cpp "#include <gtest/gtest.h>\nTEST(Probe, Links) {}\n"
        CMAKE_FLAGS -DINCLUDE_DIRECTORIES=${GTEST_INCLUDE_DIR}
        LINK_LIBRARIES ${GTEST_MAIN_LIBRARY} ${GTEST_LIBRARY} Threads::Threads
        CXX_STANDARD 20)
    if(PRODUCT_REPORT_INSTALLED_GTEST_LINKS)
        find_package(GTest REQUIRED)
        message(STATUS "GoogleTest: the installed package (${GTEST_LIBRARY})")
        return()
    endif()
    message(STATUS "GoogleTest: the installed package (${GTEST_LIBRARY}) does not link with this "
        "compiler and standard library, so it is not used")
endif()

include(FetchContent)
set(GOOGLETEST_URL https://github.com/google/googletest/archive/refs/tags/release-1.12.1.tar.gz
    CACHE STRING "Where GoogleTest's release 1.12.1 is downloaded from (a mirror's copy has the same SHA-256)")
if(NOT DEFINED FETCHCONTENT_SOURCE_DIR_GOOGLETEST AND EXISTS /usr/src/googletest/CMakeLists.txt)
    set(FETCHCONTENT_SOURCE_DIR_GOOGLETEST /usr/src/googletest)
endif()
if(FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
    message(STATUS "GoogleTest: built from ${FETCHCONTENT_SOURCE_DIR_GOOGLETEST}")
else()
    # Said before the download, so that configure names the alternatives also where it
    # fails.
    message(STATUS "GoogleTest: downloading release 1.12.1 from ${GOOGLETEST_URL}, as no installed GoogleTest links "
        "and there are no sources. Without a network, install GoogleTest (Debian and Ubuntu: "
        "libgtest-dev or googletest; Fedora: gtest-devel; Arch: gtest), or configure with "
        "-DBUILD_TESTING=OFF to build the program without the tests.")
endif()
FetchContent_Declare(googletest
    URL ${GOOGLETEST_URL}
    URL_HASH SHA256=81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2
    # A server that accepts the connection and sends nothing ends the download too.
    TIMEOUT 60 INACTIVITY_TIMEOUT 10)
# GoogleTest takes the project's C runtime under MSVC (CMAKE_MSVC_RUNTIME_LIBRARY, the
# static one) instead of forcing the DLL one, and is neither installed nor built with
# GoogleMock.
set(gtest_force_shared_crt OFF CACHE BOOL "Use the shared C runtime in GoogleTest")
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest along with the project")
set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock")
# Where FETCHCONTENT_FULLY_DISCONNECTED forbids the download and nothing is there, CMake
# before 3.30 says nothing, and later ones warn or stop in words of their own.
set(googletest_populated ${FETCHCONTENT_BASE_DIR}/googletest-src)
if(FETCHCONTENT_FULLY_DISCONNECTED AND NOT FETCHCONTENT_SOURCE_DIR_GOOGLETEST
        AND NOT EXISTS ${googletest_populated}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest: there are no sources in ${googletest_populated}, and "
        "FETCHCONTENT_FULLY_DISCONNECTED forbids the download")
endif()
FetchContent_MakeAvailable(googletest)
# Built only as the tests need it, its headers' warnings not the project's. SYSTEM on the
# targets rather than in FetchContent_Declare, as Debian 12's CMake 3.25.1 hands that on
# to the download, where it is taken for part of URL_HASH.
set_property(DIRECTORY ${googletest_SOURCE_DIR} PROPERTY EXCLUDE_FROM_ALL ON)
set_target_properties(gtest gtest_main PROPERTIES SYSTEM ON)
# Under MSVC (cl and clang-cl) GoogleTest compiles itself with -W4 -WX, so that a warning
# that a newer cl finds in its sources fails the build in files that are not the
# project's; no option of its CMake turns that off. -WX- after it keeps the warnings and
# makes them warnings again.
if(MSVC)
    set_property(TARGET gtest gtest_main APPEND_STRING PROPERTY COMPILE_FLAGS " -WX-")
endif()
