# How the program is linked, through this interface target: which runtimes it carries,
# and what its image tells the system loader.
#
# Linux: always position-independent, for ASLR, with unused sections dropped and only
# the shared libraries it uses recorded as needed. PRODUCT_REPORT_LINKING chooses:
#  - static-runtime (the default): the C++ and GCC runtimes linked in, whose runtime
#    exception asks nothing of a binary that contains them; the C library and its
#    dynamic loader shared, as every program of the system has them.
#  - shared: every runtime shared, as a distribution's own archive builds it.
#  - static-pie: the C library linked in too, for whoever asks for it. glibc is under
#    the LGPL, so whoever passes such a binary on owes its recipients glibc's source and
#    the means to relink; see doc/linking.md.
# Windows: every runtime linked in, so that the exe needs no DLL beyond the system's
# own: with MinGW-w64 the C++, GCC and thread runtimes (the C library is the system's
# msvcrt.dll), with MSVC's ABI its static C and C++ runtime (MultiThreaded, which
# GoogleTest takes too). The header, the manifest and the zip's README.txt name the
# oldest Windows that the toolchain's runtime supports (windows-versions.cmake).
# Terminal-server aware; with MSVC's ABI SafeSEH, with MinGW-w64, whose 32-bit code has
# no SEH handlers, NO_SEH. No link time stamp, so that builds are reproducible.
set(PRODUCT_REPORT_LINKING static-runtime CACHE STRING
    "How the program is linked on Linux: static-runtime, shared or static-pie")
set_property(CACHE PRODUCT_REPORT_LINKING PROPERTY STRINGS static-runtime shared static-pie)
if(PRODUCT_REPORT_SANITIZE AND NOT WIN32 AND NOT PRODUCT_REPORT_LINKING STREQUAL "shared")
    message(STATUS "PRODUCT_REPORT_LINKING is shared: the sanitizers need the shared runtimes")
    set(PRODUCT_REPORT_LINKING shared)
endif()

add_library(project_linking INTERFACE)

# The oldest glibc that the Linux program runs on: GCC 12's unwinder, linked in, asks
# for glibc 2.35's _dl_find_object. Packing relative relocations would raise it to 2.36
# for no measurable start-up gain, so they are not packed. The linux-elf test holds the
# binary to it, and the README names the distributions that have it.
set(PRODUCT_REPORT_GLIBC_FLOOR 2.35)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows-versions.cmake)
endif()

# The runtimes linked into the program, in the order its notices list them: each a
# file of packaging/notices/ (<name>.cmake for its facts, <name>.txt for its entry).
# The C library is shared on Linux but in a static PIE, Windows' own msvcrt.dll with
# MinGW-w64, and linked in with MSVC's ABI, as are its C++ runtime and, elsewhere, GCC's.
set(PRODUCT_REPORT_LINKED_RUNTIMES)
if(NOT PRODUCT_REPORT_MSVC_ABI)
    include(CheckCXXSymbolExists)
    check_cxx_symbol_exists(_LIBCPP_VERSION cstddef PRODUCT_REPORT_USES_LIBCXX)
endif()
if(PRODUCT_REPORT_MSVC_ABI)
    set(PRODUCT_REPORT_LINKED_RUNTIMES msvc)
elseif(WIN32 OR (CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT PRODUCT_REPORT_LINKING STREQUAL "shared"))
    if(PRODUCT_REPORT_LINKING STREQUAL "static-pie" AND NOT WIN32)
        list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES glibc)
    endif()
    if(PRODUCT_REPORT_USES_LIBCXX)
        list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES libcxx)
    endif()
    list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES gcc)
    if(WIN32)
        list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES mingw-w64)
    endif()
endif()

if(PRODUCT_REPORT_MSVC_ABI)
    # Every object, GoogleTest's too, without a time stamp; the resource compiler
    # takes no such option.
    if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
        add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:/Brepro>)
    endif()
    # GoogleTest's own CMakeLists asks for an older CMake, under which it would ignore
    # the runtime library setting; this default lets it take the setting too.
    set(CMAKE_POLICY_DEFAULT_CMP0091 NEW)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    # Given through LINKER:, they reach link.exe or lld-link from cl, clang-cl or clang++.
    # link.exe writes the minor version with two digits: 6.01 is Windows 7. LINKER:
    # splits its arguments at commas, LINKER:SHELL: at spaces, which keeps the option
    # with its version whole.
    set(subsystem_minor ${PRODUCT_REPORT_WINDOWS_FLOOR_MINOR})
    if(subsystem_minor LESS 10)
        set(subsystem_minor 0${subsystem_minor})
    endif()
    target_link_options(project_linking INTERFACE
        "LINKER:SHELL:/SUBSYSTEM:CONSOLE,${PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR}.${subsystem_minor}"
        LINKER:/DYNAMICBASE LINKER:/NXCOMPAT LINKER:/TSAWARE LINKER:/Brepro
        # The manifest, given as a source or a resource, has the execution level already.
        LINKER:/MANIFESTUAC:NO)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        target_link_options(project_linking INTERFACE LINKER:/SAFESEH)
    endif()
    return()
elseif(WIN32)
    target_link_options(project_linking INTERFACE
        -static
        LINKER:--no-insert-timestamp,--tsaware,--no-seh
        LINKER:--major-os-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR},--minor-os-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MINOR}
        LINKER:--major-subsystem-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR},--minor-subsystem-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MINOR})
    return()
elseif(NOT (CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"))
    return()
endif()

if(PRODUCT_REPORT_LINKING STREQUAL "static-runtime")
    set(runtime_options -pie -static-libstdc++ -static-libgcc)
    set(linking "a PIE with the C++ and GCC runtimes linked in and the C library shared")
elseif(PRODUCT_REPORT_LINKING STREQUAL "shared")
    set(runtime_options -pie)
    set(linking "a PIE against the shared C, C++ and GCC runtimes")
elseif(PRODUCT_REPORT_LINKING STREQUAL "static-pie")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << 48 << std::endl; }"
        PRODUCT_REPORT_LINKS_STATIC_PIE)
    if(NOT PRODUCT_REPORT_LINKS_STATIC_PIE)
        message(FATAL_ERROR "This toolchain cannot link a static PIE: its C library has no static-PIE start file")
    endif()
    set(runtime_options -static-pie)
    string(CONCAT linking "a static PIE, the C library included. glibc's own start-up then reads "
        "tunables such as MALLOC_TOP_PAD_ that can crash it before main, and glibc is under "
        "the LGPL: whoever passes this binary on must also give glibc's source and the means "
        "to relink it (doc/linking.md, \"Known limits\")")
else()
    message(FATAL_ERROR "PRODUCT_REPORT_LINKING must be static-runtime, shared or static-pie, not '${PRODUCT_REPORT_LINKING}'")
endif()
message(STATUS "product-report is linked as ${linking}")

target_link_options(project_linking INTERFACE ${runtime_options} LINKER:--gc-sections LINKER:--as-needed)
