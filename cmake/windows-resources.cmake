# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The exe's resources: its version resource (what Properties > Details shows), with
# the maintainer given as the CompanyName, and its application manifest, which runs it
# as invoker and lists the Windows versions it supports (windows-versions.cmake). cl's
# front end gives the manifest to the linker; with other front ends a resource of its
# own embeds it.
#
# usage: add_windows_resources(TARGET MAINTAINER)

# The manifest's list of supported versions, each under its name.
set(PRODUCT_REPORT_SUPPORTED_OS)
foreach(id name IN ZIP_LISTS PRODUCT_REPORT_WINDOWS_SUPPORTED_IDS PRODUCT_REPORT_WINDOWS_SUPPORTED_NAMES)
    string(APPEND PRODUCT_REPORT_SUPPORTED_OS "      <!-- ${name} -->\n      <supportedOS Id=\"{${id}}\"/>\n")
endforeach()

function(add_windows_resources target maintainer)
    set(PRODUCT_REPORT_COMPANY "${maintainer}")
    set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target})
    configure_file(${PROJECT_SOURCE_DIR}/src/product-report.exe.manifest.in ${stem}.exe.manifest @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/src/product-report.rc.in ${stem}.rc @ONLY)
    target_sources(${target} PRIVATE ${stem}.rc)
    # rc.exe and windres read the .rc's code page pragma; llvm-rc ignores it and takes
    # the code page as an option (which CMake also hands to the preprocessor, clang-cl,
    # where /C only keeps comments).
    get_filename_component(rc_name "${CMAKE_RC_COMPILER}" NAME_WE)
    if(rc_name MATCHES "^llvm-rc")
        set_property(SOURCE ${stem}.rc APPEND PROPERTY COMPILE_OPTIONS /C65001)
    endif()
    if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
        target_sources(${target} PRIVATE ${stem}.exe.manifest)
    else()
        # Resource 1 of type RT_MANIFEST (24) is the manifest Windows reads at start.
        file(CONFIGURE OUTPUT ${stem}-manifest.rc CONTENT "1 24 \"${stem}.exe.manifest\"\n")
        target_sources(${target} PRIVATE ${stem}-manifest.rc)
        # The resource compiler reads the manifest as data, which its dependency output
        # (the preprocessor's includes) leaves out: a new manifest recompiles the resource.
        set_property(SOURCE ${stem}-manifest.rc APPEND PROPERTY OBJECT_DEPENDS ${stem}.exe.manifest)
    endif()
endfunction()
