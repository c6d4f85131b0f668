# The hardening a distribution build has, for ELF targets built with GCC or Clang, which
# link this interface target: stack protector, stack clash protection, control-flow
# protection on x86, _FORTIFY_SOURCE in optimised builds, full RELRO and a non-executable
# stack. Position independence (ASLR) is linking.cmake's part.

add_library(project_hardening INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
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
