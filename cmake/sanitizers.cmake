# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Sanitizers for the project's own targets, which link these interface targets.
#
# project_sanitizers: AddressSanitizer and UndefinedBehaviorSanitizer, when
# PRODUCT_REPORT_SANITIZE is ON. Every UBSan finding aborts the process, so a test that
# triggers one fails instead of printing a report and passing.
#
# project_ub_trap: UndefinedBehaviorSanitizer in trap mode, for the code under test in
# every other build. It needs no runtime library, so it works in static, cross and
# Windows builds alike; a finding ends the process with an illegal instruction.
option(PRODUCT_REPORT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(project_sanitizers INTERFACE)
add_library(project_ub_trap INTERFACE)
if(PRODUCT_REPORT_SANITIZE)
    set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(project_sanitizers INTERFACE ${sanitizer_flags})
    target_link_options(project_sanitizers INTERFACE ${sanitizer_flags})
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(project_ub_trap INTERFACE -fsanitize=undefined -fsanitize-undefined-trap-on-error)
endif()
