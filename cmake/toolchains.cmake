# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# How each toolchain builds the program, one branch per toolchain. Each branch states
# all of its facts:
#  - the hardening of the project's own code, through the interface target
#    project_hardening;
#  - how the program is linked, through project_linking: which runtimes it carries and
#    what its image tells the system loader;
#  - the runtimes that this linking puts into the binary, in the order its notices list
#    them: PRODUCT_REPORT_LINKED_RUNTIMES, each a file of release/notices/ (<name>.cmake
#    for its facts, <name>.txt for its entry); and those that the system loader loads
#    for it from the system, which its SBOM names as run-time dependencies:
#    PRODUCT_REPORT_LOADED_RUNTIMES (Windows' own DLLs are the system's, not runtimes);
#  - on Windows, the oldest version that the toolchain's runtime supports
#    (set_windows_floor, windows-versions.cmake), which the image's header, the manifest,
#    the zip's README.txt and configure's message name; on Linux, the oldest glibc.
# Adding a toolchain, or changing one's floor or runtime, is a change to its branch.
add_library(project_hardening INTERFACE)
add_library(project_linking INTERFACE)
set(PRODUCT_REPORT_LINKED_RUNTIMES)
set(PRODUCT_REPORT_LOADED_RUNTIMES)

# How the Linux program is linked: by default as the host's distribution links its own
# programs, against the shared runtimes; the presets link the C++ and GCC runtimes in, as
# released. The sanitizers need the shared runtimes.
set(PRODUCT_REPORT_LINKING shared CACHE STRING
    "How the program is linked on Linux: shared, static-runtime or static-pie")
set_property(CACHE PRODUCT_REPORT_LINKING PROPERTY STRINGS shared static-runtime static-pie)
# The oldest glibc that the Linux program must run on, which the linux-elf test holds the
# binary to: a version; toolchain, as the presets state, for the one that the runtimes
# this toolchain links in ask for (the Linux branch below works it out); or empty, as a
# distribution's build states none: then the binary needs what its flags make it need.
# doc/linking.md names the distributions that have each.
set(PRODUCT_REPORT_GLIBC_FLOOR "" CACHE STRING
    "The oldest glibc the Linux program must run on: a version such as 2.35, toolchain for the one its runtimes ask for, or empty for none")
if(PRODUCT_REPORT_SANITIZE AND NOT WIN32 AND NOT PRODUCT_REPORT_LINKING STREQUAL "shared")
    message(STATUS "PRODUCT_REPORT_LINKING is shared: the sanitizers need the shared runtimes")
    set(PRODUCT_REPORT_LINKING shared)
endif()

include(CheckCXXSourceCompiles)
include(CheckCXXSymbolExists)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows-versions.cmake)
    # The program is a 32-bit x86 exe; an x64 or Arm Developer Command Prompt, or a
    # MinGW-w64 for another processor, would build another program under its name.
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#if !defined(_M_IX86) && !defined(__i386__)\n#error\n#endif\nint main() { return 0; }"
        PRODUCT_REPORT_TARGETS_X86)
    unset(CMAKE_REQUIRED_QUIET)
    if(NOT PRODUCT_REPORT_TARGETS_X86)
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not build for 32-bit x86, the program's Windows: "
            "use an x86 Developer Command Prompt (vcvarsall.bat x86) or MSYS2's MINGW32 environment")
    endif()
endif()
if(NOT PRODUCT_REPORT_MSVC_ABI)
    check_cxx_symbol_exists(_LIBCPP_VERSION cstddef PRODUCT_REPORT_USES_LIBCXX)
endif()

if(PRODUCT_REPORT_MSVC_ABI)
    # MSVC's ABI, whether the compiler is cl, clang-cl or clang++ targeting
    # *-windows-msvc: the ABI decides the runtime and the linker's options, the front end
    # only their spelling.
    #
    # Runtime: MSVC's static C and C++ runtime (MultiThreaded, which GoogleTest takes
    # too), so that the exe imports nothing beyond KERNEL32.dll. Visual Studio 2022's
    # (toolset v143, cl 19.3x and 19.4x) supports Windows 7 and later, Visual Studio
    # 2026's (cl 19.50 on) Windows 10 and later.
    if(MSVC_VERSION GREATER_EQUAL 1950 OR CMAKE_CXX_SIMULATE_VERSION VERSION_GREATER_EQUAL 19.50)
        set_windows_floor(10.0)
    else()
        set_windows_floor(6.1)
    endif()
    set(PRODUCT_REPORT_LINKED_RUNTIMES msvc)
    # GoogleTest's own CMakeLists asks for an older CMake, under which it would ignore
    # the runtime library setting; this default lets it take the setting too.
    set(CMAKE_POLICY_DEFAULT_CMP0091 NEW)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")

    # Hardening: buffer security checks and Control Flow Guard, in cl's options for cl
    # and clang-cl, in clang's own for clang++.
    if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
        target_compile_options(project_hardening INTERFACE /GS /guard:cf)
        # Every object, GoogleTest's too, without a time stamp; the resource compiler
        # takes no such option.
        add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:/Brepro>)
    else()
        target_compile_options(project_hardening INTERFACE -fstack-protector-strong -mguard=cf)
    endif()
    target_link_options(project_hardening INTERFACE LINKER:/GUARD:CF)

    # Linking: a console program for the floor, with ASLR, DEP, SafeSEH and terminal-
    # server awareness, and no time stamp, so that builds are reproducible. Given through
    # LINKER:, the options reach link.exe or lld-link from any front end. link.exe writes
    # the minor version with two digits: 6.01 is Windows 7. LINKER: splits its arguments
    # at commas, LINKER:SHELL: at spaces, which keeps the option with its version whole.
    set(subsystem_minor ${PRODUCT_REPORT_WINDOWS_FLOOR_MINOR})
    if(subsystem_minor LESS 10)
        set(subsystem_minor 0${subsystem_minor})
    endif()
    target_link_options(project_linking INTERFACE
        "LINKER:SHELL:/SUBSYSTEM:CONSOLE,${PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR}.${subsystem_minor}"
        LINKER:/DYNAMICBASE LINKER:/NXCOMPAT LINKER:/TSAWARE LINKER:/Brepro LINKER:/SAFESEH
        # The manifest, given as a source or a resource, has the execution level already.
        LINKER:/MANIFESTUAC:NO)

elseif(MINGW)
    # MinGW-w64, cross or in MSYS2.
    #
    # Runtime: the C++, GCC and thread runtimes linked in, so that the exe needs no DLL
    # beyond the system's own; the C library is Windows' msvcrt.dll, there from Windows
    # Vista on, or the Universal C Runtime, from Windows 7 on (with its update before
    # Windows 10).
    check_cxx_symbol_exists(_UCRT cstdlib PRODUCT_REPORT_MINGW_UCRT)
    if(PRODUCT_REPORT_MINGW_UCRT)
        set_windows_floor(6.1)
    else()
        set_windows_floor(6.0)
    endif()
    if(PRODUCT_REPORT_USES_LIBCXX)
        list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES libcxx)
    endif()
    list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES gcc mingw-w64)

    # Hardening: the stack protector, whose runtime is linked in.
    target_compile_options(project_hardening INTERFACE -fstack-protector-strong)
    target_link_options(project_hardening INTERFACE -fstack-protector-strong)

    # Linking: statically, a console program for the floor, terminal-server aware, marked
    # NO_SEH (its 32-bit code has no SEH handlers), with no time stamp, so that builds are
    # reproducible.
    target_link_options(project_linking INTERFACE
        -static
        LINKER:--no-insert-timestamp,--tsaware,--no-seh
        LINKER:--major-os-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR},--minor-os-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MINOR}
        LINKER:--major-subsystem-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR},--minor-subsystem-version,${PRODUCT_REPORT_WINDOWS_FLOOR_MINOR})

elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Linux, an ELF binary from GCC or Clang.
    #
    # Runtime, as PRODUCT_REPORT_LINKING chooses:
    #  - shared: every runtime shared, as a distribution's own archive builds it.
    #  - static-runtime: the C++ and GCC runtimes linked in, whose runtime exception asks
    #    nothing of a binary that contains them; the C library and its dynamic loader
    #    shared, as every program of the system has them. The released binaries.
    #  - static-pie: the C library linked in too, for whoever asks for it. glibc is under
    #    the LGPL, so whoever passes such a binary on owes its recipients glibc's source
    #    and the means to relink; see doc/linking.md.
    if(PRODUCT_REPORT_LINKING STREQUAL "shared")
        set(runtime_options -pie)
        set(linking "a PIE against the shared C, C++ and GCC runtimes, as a distribution links "
            "its programs (PRODUCT_REPORT_LINKING=static-runtime links the C++ and GCC runtimes in, "
            "as the presets do)")
    elseif(PRODUCT_REPORT_LINKING STREQUAL "static-runtime")
        set(runtime_options -pie -static-libstdc++ -static-libgcc)
        set(linking "a PIE with the C++ and GCC runtimes linked in and the C library shared "
            "(PRODUCT_REPORT_LINKING=shared links every runtime shared, as a distribution does)")
    elseif(PRODUCT_REPORT_LINKING STREQUAL "static-pie")
        set(CMAKE_REQUIRED_FLAGS -fPIE)
        set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
        set(CMAKE_REQUIRED_QUIET ON)
        check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << 48 << std::endl; }"
            PRODUCT_REPORT_LINKS_STATIC_PIE)
        unset(CMAKE_REQUIRED_FLAGS)
        unset(CMAKE_REQUIRED_LINK_OPTIONS)
        unset(CMAKE_REQUIRED_QUIET)
        if(NOT PRODUCT_REPORT_LINKS_STATIC_PIE)
            message(FATAL_ERROR "This toolchain cannot link a static PIE: its C library has no static-PIE start file")
        endif()
        set(runtime_options -static-pie)
        string(CONCAT linking "a static PIE, the C library included. glibc's own start-up then reads "
            "tunables such as MALLOC_TOP_PAD_ that can crash it before main, and glibc is under "
            "the LGPL: whoever passes this binary on must also give glibc's source and the means "
            "to relink it (doc/linking.md, \"Known limits\")")
        list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES glibc)
    else()
        message(FATAL_ERROR "PRODUCT_REPORT_LINKING must be shared, static-runtime or static-pie, not '${PRODUCT_REPORT_LINKING}'")
    endif()
    set(cxx_runtimes gcc)
    if(PRODUCT_REPORT_USES_LIBCXX)
        set(cxx_runtimes libcxx gcc)
    endif()
    if(PRODUCT_REPORT_LINKING STREQUAL "shared")
        # A shared libc++ also loads its ABI library and LLVM's unwinder, which Debian's
        # libc++.so names (and its libc++abi GCC's libgcc_s); Debian's libc++.a holds
        # libc++abi, and a static link unwinds with GCC's libgcc_eh.
        if(PRODUCT_REPORT_USES_LIBCXX)
            set(cxx_runtimes libcxx libcxxabi libunwind gcc)
        endif()
        list(APPEND PRODUCT_REPORT_LOADED_RUNTIMES glibc ${cxx_runtimes})
    else()
        list(APPEND PRODUCT_REPORT_LINKED_RUNTIMES ${cxx_runtimes})
        if(PRODUCT_REPORT_LINKING STREQUAL "static-runtime")
            list(APPEND PRODUCT_REPORT_LOADED_RUNTIMES glibc)
        endif()
    endif()
    string(JOIN "" linking ${linking})
    message(STATUS "product-report is linked as ${linking}")

    # The oldest glibc that the runtimes linked in ask for, where the build states the
    # toolchain's floor: they were compiled against the glibc that this toolchain builds
    # against, whose version its headers give. GCC's unwinder asks for glibc 2.35's
    # _dl_find_object (GCC 12 on), and code compiled against glibc 2.38 or newer calls
    # its ISO C23 functions (__isoc23_sscanf, __isoc23_strtoll_l), as libc++.a and
    # libstdc++.a do. So the released build, made on Debian 12 (glibc 2.36), runs on
    # glibc 2.35 or later, one made against glibc 2.38 or newer on 2.38 or later. Packed
    # relative relocations would ask for 2.36, and are not asked for. A static PIE needs
    # no glibc; against a glibc older than 2.35, no floor is stated.
    set(PRODUCT_REPORT_GLIBC_FLOOR_VERSION "${PRODUCT_REPORT_GLIBC_FLOOR}")
    if(PRODUCT_REPORT_GLIBC_FLOOR STREQUAL "toolchain")
        set(PRODUCT_REPORT_GLIBC_FLOOR_VERSION)
        set(CMAKE_REQUIRED_QUIET ON)
        set(minors 38 35)
        set(reasons "the runtimes, built against glibc 2.38 or newer, call its ISO C23 functions"
            "GCC's unwinder calls its _dl_find_object")
        foreach(minor reason IN ZIP_LISTS minors reasons)
            check_cxx_source_compiles("#include <cstdio>\n#if !(__GLIBC__ == 2 && __GLIBC_MINOR__ >= ${minor})\n#error\n#endif\nint main() {}"
                PRODUCT_REPORT_BUILDS_AGAINST_GLIBC_2_${minor})
            if(PRODUCT_REPORT_BUILDS_AGAINST_GLIBC_2_${minor})
                set(PRODUCT_REPORT_GLIBC_FLOOR_VERSION 2.${minor})
                set(floor_reason "${reason}")
                break()
            endif()
        endforeach()
        unset(CMAKE_REQUIRED_QUIET)
        if(PRODUCT_REPORT_LINKING STREQUAL "static-pie")
            message(STATUS "product-report needs no glibc on the system: it has glibc linked in")
        elseif(PRODUCT_REPORT_GLIBC_FLOOR_VERSION)
            message(STATUS "product-report runs on glibc ${PRODUCT_REPORT_GLIBC_FLOOR_VERSION} or later: ${floor_reason}")
        else()
            message(STATUS "No glibc floor stated: this toolchain builds against a glibc older than 2.35")
        endif()
    endif()

    # Hardening: stack protector, stack clash protection, _FORTIFY_SOURCE in optimised
    # builds, full RELRO and a non-executable stack; on x86 code compiled for control-
    # flow protection, which the binary is marked for only where the C library's start
    # files are too (Debian 12's are not).
    target_compile_options(project_hardening INTERFACE -fstack-protector-strong -fstack-clash-protection)
    # _FORTIFY_SOURCE=2 in optimised builds (glibc warns when it comes without
    # optimisation), unless the flags or the compiler itself set a level already, as a
    # distribution's build flags or compiler may (level 3, say), which is kept.
    string(TOUPPER "CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}" config_flags)
    set(CMAKE_REQUIRED_FLAGS -O2)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include <cstdio>\n#ifndef _FORTIFY_SOURCE\n#error\n#endif\nint main() {}"
        PRODUCT_REPORT_COMPILER_FORTIFIES)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_QUIET)
    if(PRODUCT_REPORT_COMPILER_FORTIFIES OR "${CMAKE_CXX_FLAGS} ${${config_flags}}" MATCHES "_FORTIFY_SOURCE")
        message(STATUS "_FORTIFY_SOURCE: the level that the compiler or the flags set")
    else()
        target_compile_options(project_hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    endif()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
        target_compile_options(project_hardening INTERFACE -fcf-protection)
    endif()
    target_link_options(project_hardening INTERFACE LINKER:-z,relro,-z,now,-z,noexecstack)

    # Linking: always position-independent, for ASLR, with unused sections dropped and
    # only the shared libraries it uses recorded as needed.
    target_link_options(project_linking INTERFACE ${runtime_options} LINKER:--gc-sections LINKER:--as-needed)

else()
    message(STATUS "No hardening or linking options for ${CMAKE_SYSTEM_NAME} with ${CMAKE_CXX_COMPILER_ID}: "
        "the toolchain's defaults")
endif()
