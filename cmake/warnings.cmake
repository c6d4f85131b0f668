# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Strict warnings for the project's own targets, which link this interface target.
# Whether warnings are errors is left to CMAKE_COMPILE_WARNING_AS_ERROR (see the presets).
# clang-cl takes MSVC's options, where -Wall would mean every warning there is.
add_library(project_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    target_compile_options(project_warnings INTERFACE /W4 /permissive-)
else()
    target_compile_options(project_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast -Wcast-qual)
endif()
