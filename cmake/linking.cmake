# How the program is linked on Linux: always position-independent, for ASLR, with as much
# of the runtimes linked in as the toolchain allows. The dynamic linker loading and
# resolving the shared C++ runtime is most of a dynamic build's start-up cost, so the
# first choice is a static PIE; where the C library has no static-PIE start file (as on
# Debian's s390x, armhf or riscv64), the C++ and GCC runtimes are linked in and only the
# C library stays shared. Unused sections are dropped, and relative relocations packed
# where the linker can. Packagers who want the shared runtimes set
# PRODUCT_REPORT_STATIC=OFF. The program's objects are compiled as PIE through
# POSITION_INDEPENDENT_CODE.
option(PRODUCT_REPORT_STATIC "Link the runtimes into the program on Linux, as far as the toolchain allows" ON)

add_library(project_linking INTERFACE)
if(NOT (CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"))
    return()
endif()

include(CheckCXXSourceCompiles)
# Sets result to whether a C++ program that writes to std::cout links with these options,
# without the linker saying that it ignored one of them.
function(check_links result)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << 48 << std::endl; }"
        ${result} FAIL_REGEX "ignored")
endfunction()

# PRODUCT_REPORT_LINKING names the choice for the tests: static-pie, static-runtime or shared.
if(NOT PRODUCT_REPORT_STATIC)
    set(PRODUCT_REPORT_LINKING shared)
    set(linking "a PIE against the shared runtimes, as PRODUCT_REPORT_STATIC is OFF")
    set(runtime_options -pie)
elseif(PRODUCT_REPORT_SANITIZE)
    set(PRODUCT_REPORT_LINKING shared)
    set(linking "a PIE against the shared runtimes, which the sanitizers need")
    set(runtime_options -pie)
else()
    check_links(PRODUCT_REPORT_LINKS_STATIC_PIE -static-pie)
    if(PRODUCT_REPORT_LINKS_STATIC_PIE)
        set(PRODUCT_REPORT_LINKING static-pie)
        set(linking "a static PIE")
        set(runtime_options -static-pie)
    else()
        set(PRODUCT_REPORT_LINKING static-runtime)
        set(linking "a PIE with the C++ runtime linked in and the C library shared, as this toolchain cannot link a static PIE")
        set(runtime_options -pie -static-libstdc++ -static-libgcc)
    endif()
endif()

check_links(PRODUCT_REPORT_LINKS_RELR ${runtime_options} LINKER:-z,pack-relative-relocs)
if(PRODUCT_REPORT_LINKS_RELR)
    list(APPEND runtime_options LINKER:-z,pack-relative-relocs)
    string(APPEND linking "; relative relocations packed")
endif()
message(STATUS "product-report is linked as ${linking}")

target_link_options(project_linking INTERFACE ${runtime_options} LINKER:--gc-sections)
