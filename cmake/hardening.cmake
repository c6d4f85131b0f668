# The hardening that the project's own code is built with, through this interface target.
# Position independence and the image's own flags (ASLR, DEP, SEH) are linking.cmake's part.
#  - ELF targets with GCC or Clang: stack protector, stack clash protection,
#    _FORTIFY_SOURCE in optimised builds, full RELRO and a non-executable stack; on x86
#    code compiled for control-flow protection, which the binary is marked for only
#    where the C library's start files are too (Debian 12's are not).
#  - Windows with MinGW-w64: the stack protector (its runtime is linked in).
#  - Windows with MSVC's ABI: buffer security checks and Control Flow Guard, in cl's
#    options for cl and clang-cl, in clang's own for clang++ targeting *-windows-msvc.

add_library(project_hardening INTERFACE)
if(PRODUCT_REPORT_MSVC_ABI)
    if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
        target_compile_options(project_hardening INTERFACE /GS /guard:cf)
    else()
        target_compile_options(project_hardening INTERFACE -fstack-protector-strong -mguard=cf)
    endif()
    target_link_options(project_hardening INTERFACE LINKER:/GUARD:CF)
elseif(WIN32)
    target_compile_options(project_hardening INTERFACE -fstack-protector-strong)
    target_link_options(project_hardening INTERFACE -fstack-protector-strong)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(project_hardening INTERFACE -fstack-protector-strong -fstack-clash-protection)
    # _FORTIFY_SOURCE=2 in optimised builds (glibc warns when it comes without
    # optimisation), unless the flags or the compiler itself set a level already, as a
    # distribution's build flags or compiler may (level 3, say), which is kept.
    string(TOUPPER "CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}" config_flags)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -O2)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include <cstdio>\n#ifndef _FORTIFY_SOURCE\n#error\n#endif\nint main() {}"
        PRODUCT_REPORT_COMPILER_FORTIFIES)
    unset(CMAKE_REQUIRED_FLAGS)
    if(PRODUCT_REPORT_COMPILER_FORTIFIES OR "${CMAKE_CXX_FLAGS} ${${config_flags}}" MATCHES "_FORTIFY_SOURCE")
        message(STATUS "_FORTIFY_SOURCE: the level that the compiler or the flags set")
    else()
        target_compile_options(project_hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    endif()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
        target_compile_options(project_hardening INTERFACE -fcf-protection)
    endif()
    target_link_options(project_hardening INTERFACE LINKER:-z,relro,-z,now,-z,noexecstack)
endif()
