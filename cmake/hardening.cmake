# The hardening that the project's own code is built with, through this interface target.
# Position independence and the image's own flags (ASLR, DEP, SEH) are linking.cmake's part.
#  - ELF targets with GCC or Clang: stack protector, stack clash protection,
#    control-flow protection on x86, _FORTIFY_SOURCE in optimised builds, full RELRO and
#    a non-executable stack.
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
    target_compile_options(project_hardening INTERFACE
        -fstack-protector-strong
        -fstack-clash-protection
        # glibc warns when _FORTIFY_SOURCE comes without optimisation.
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
        target_compile_options(project_hardening INTERFACE -fcf-protection)
    endif()
    target_link_options(project_hardening INTERFACE LINKER:-z,relro,-z,now,-z,noexecstack)
endif()
