# Strict warnings for the project's own targets, which link this interface target.
# Whether warnings are errors is left to CMAKE_COMPILE_WARNING_AS_ERROR (see the presets).
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
    "$<$<CXX_COMPILER_ID:GNU,Clang>:-Wall;-Wextra;-Wpedantic;-Wconversion;-Wsign-conversion;-Wshadow;-Wold-style-cast;-Wcast-qual>"
    "$<$<CXX_COMPILER_ID:MSVC>:/W4;/permissive->")
