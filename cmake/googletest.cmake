# GoogleTest: the installed package where it links with the configured compiler and
# standard library, otherwise built from its sources. The installed libraries are built
# for the host with its default standard library, so they do not fit a cross build or a
# build against libc++.
try_compile(PRODUCT_REPORT_INSTALLED_GTEST_LINKS
    SOURCE_FROM_CONTENT gtest_probe.cpp "#include <gtest/gtest.h>\nTEST(Probe, Links) {}\n"
    LINK_LIBRARIES gtest_main gtest
    CXX_STANDARD 20)
if(PRODUCT_REPORT_INSTALLED_GTEST_LINKS)
    find_package(GTest CONFIG QUIET)
endif()
if(GTest_FOUND)
    message(STATUS "GoogleTest: the installed package")
else()
    set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built when the installed package does not fit")
    message(STATUS "GoogleTest: built from ${GOOGLETEST_SOURCE_DIR}")
    set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest along with the project")
    set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock")
    add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
