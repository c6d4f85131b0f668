# GoogleTest: the installed package where there is one for the target, otherwise built
# from its sources (as for a cross build, where the host's libraries do not fit).
find_package(GTest CONFIG QUIET)
if(NOT GTest_FOUND)
    set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built when no package is found")
    set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest along with the project")
    set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock")
    add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
