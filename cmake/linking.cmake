# How the program is linked on Linux: always position-independent, for ASLR, and by
# default as a static PIE. The dynamic linker resolving the shared C++ runtime is most
# of a dynamic build's start-up cost; a static PIE has none of it. Since a static PIE
# applies all its relocations itself when it starts, unused sections are dropped and
# relative relocations packed. Packagers who want the shared runtimes set
# PRODUCT_REPORT_STATIC=OFF. The program's objects are compiled as PIE through
# POSITION_INDEPENDENT_CODE.
option(PRODUCT_REPORT_STATIC "Link the program on Linux statically, as a static PIE" ON)

add_library(project_linking INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    if(PRODUCT_REPORT_STATIC)
        if(PRODUCT_REPORT_SANITIZE)
            message(FATAL_ERROR "The sanitizers need dynamic linking: set PRODUCT_REPORT_STATIC=OFF")
        endif()
        target_link_options(project_linking INTERFACE
            -static-pie LINKER:--gc-sections LINKER:-z,pack-relative-relocs)
    else()
        target_link_options(project_linking INTERFACE -pie)
    endif()
endif()
