# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# GoogleTest, from the first of these that fits:
#  1. an installed package that find_package finds (Debian's libgtest-dev, vcpkg,
#     MSYS2), if a test links against it with this compiler, standard library and C
#     runtime: a package built for libstdc++ does not link in a libc++ build;
#  2. its sources in GOOGLETEST_SOURCE_DIR (Debian's googletest package puts them in
#     /usr/src/googletest), built with the project;
#  3. a pinned release, downloaded once, in at most a minute, and checked against its
#     SHA-256, on a machine that has a network. Where that fails, or FetchContent is
#     told not to download (FETCHCONTENT_FULLY_DISCONNECTED, as debhelper sets it),
#     configure stops at once and names the packages that provide GoogleTest.
# A cross build does not find the host's package. Configure says which it took, and why
# it passed over an installed package. The tests link project_gtest and
# project_gtest_main, which stand for whichever it took: an installed package that
# did not link still defines its GTest:: targets.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built when no installed package fits")
set(GOOGLETEST_URL https://github.com/google/googletest/archive/refs/tags/release-1.12.1.tar.gz
    CACHE STRING "Where release 1.12.1 is downloaded from when nothing else fits (a mirror's copy has the same SHA-256)")
# MSVC: GoogleTest takes the project's C runtime (CMAKE_MSVC_RUNTIME_LIBRARY, the static
# one) instead of forcing the DLL one.
set(gtest_force_shared_crt OFF CACHE BOOL "Use the shared C runtime in GoogleTest")
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest along with the project")
set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock")

find_package(GTest QUIET)
if(GTest_FOUND)
    try_compile(PRODUCT_REPORT_INSTALLED_GTEST_LINKS
        SOURCE_FROM_CONTENT gtest_probe.cpp "#include <gtest/gtest.h>\nTEST(Probe, Links) {}\n"
        LINK_LIBRARIES GTest::gtest_main
        CXX_STANDARD 20)
    if(NOT PRODUCT_REPORT_INSTALLED_GTEST_LINKS)
        message(STATUS "GoogleTest: the installed package (${GTest_DIR}) does not link with this "
            "compiler and standard library, so it is not used")
    endif()
endif()

if(GTest_FOUND AND PRODUCT_REPORT_INSTALLED_GTEST_LINKS)
    message(STATUS "GoogleTest: the installed package (${GTest_DIR})")
    set(gtest_library GTest::gtest)
    set(gtest_main_library GTest::gtest_main)
else()
    # FetchContent takes Debian's sources in place of the download where they are there.
    include(FetchContent)
    set(release_sha256 81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2)
    set(release ${CMAKE_BINARY_DIR}/_deps/googletest-release-1.12.1.tar.gz)
    if(EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
        message(STATUS "GoogleTest: built from ${GOOGLETEST_SOURCE_DIR}")
        set(FETCHCONTENT_SOURCE_DIR_GOOGLETEST ${GOOGLETEST_SOURCE_DIR})
    else()
        # One attempt, bounded in time, rather than FetchContent's retries; what fails
        # says what to install instead.
        string(CONCAT no_googletest "The tests need GoogleTest: install it (Debian and Ubuntu: "
            "libgtest-dev or googletest; Fedora: gtest-devel; Arch: gtest; MSYS2: "
            "mingw-w64-i686-gtest), or configure with -DBUILD_TESTING=OFF to build the program "
            "without the tests.")
        set(hash)
        if(EXISTS ${release})
            file(SHA256 ${release} hash)
        endif()
        if(NOT hash STREQUAL release_sha256)
            if(FETCHCONTENT_FULLY_DISCONNECTED)
                message(FATAL_ERROR "${no_googletest} (No installed GoogleTest links, there are no sources "
                    "in ${GOOGLETEST_SOURCE_DIR}, and FETCHCONTENT_FULLY_DISCONNECTED forbids the download.)")
            endif()
            message(STATUS "GoogleTest: downloading release 1.12.1 from ${GOOGLETEST_URL}")
            file(DOWNLOAD ${GOOGLETEST_URL} ${release} TIMEOUT 60 INACTIVITY_TIMEOUT 15 STATUS status)
            list(GET status 0 code)
            file(SHA256 ${release} hash)
            if(NOT code EQUAL 0 OR NOT hash STREQUAL release_sha256)
                file(REMOVE ${release})
                list(GET status 1 error)
                if(code EQUAL 0)
                    set(error "its SHA-256 is ${hash}, not the release's ${release_sha256}")
                endif()
                message(FATAL_ERROR "${no_googletest} (No installed GoogleTest links, there are no sources "
                    "in ${GOOGLETEST_SOURCE_DIR}, and the download of ${GOOGLETEST_URL} failed: ${error}.)")
            endif()
        endif()
        message(STATUS "GoogleTest: release 1.12.1, downloaded")
    endif()
    FetchContent_Declare(googletest
        URL ${release}
        URL_HASH SHA256=${release_sha256})
    FetchContent_MakeAvailable(googletest)
    # Built only as the tests need it.
    set_property(DIRECTORY ${googletest_SOURCE_DIR} PROPERTY EXCLUDE_FROM_ALL ON)
    # SYSTEM: its headers' warnings are not the project's. On its targets rather than
    # in FetchContent_Declare, which documents SYSTEM from 3.25 on, but whose 3.25.1
    # (Debian 12's) hands it on to the download's ExternalProject_Add, where it is taken
    # for part of URL_HASH and the download fails.
    set_target_properties(gtest gtest_main PROPERTIES SYSTEM ON)
    set(googletest_source ${googletest_SOURCE_DIR})
    # Under MSVC (cl and clang-cl) GoogleTest compiles itself with -W4 -WX, so that a
    # warning that a newer cl finds in its sources fails the build in files that are not
    # the project's; no option of its CMake turns that off. -WX- after it keeps the
    # warnings and makes them warnings again.
    if(MSVC)
        foreach(target IN ITEMS gtest gtest_main)
            set_property(TARGET ${target} APPEND_STRING PROPERTY COMPILE_FLAGS " -WX-")
        endforeach()
    endif()
    set(gtest_library gtest)
    set(gtest_main_library gtest_main)
endif()
add_library(project_gtest INTERFACE)
target_link_libraries(project_gtest INTERFACE ${gtest_library})
add_library(project_gtest_main INTERFACE)
target_link_libraries(project_gtest_main INTERFACE ${gtest_main_library})
