# The exe's resources: its version resource (what Properties > Details shows), with
# the maintainer given as the CompanyName, and its application manifest, which runs it
# as invoker and lists the Windows versions it supports, from the oldest that its
# runtime supports (PRODUCT_REPORT_WINDOWS_FLOOR) on. cl's front end gives the manifest
# to the linker; with other front ends a resource of its own embeds it.
#
# usage: add_windows_resources(TARGET MAINTAINER)

# The Windows versions that a manifest can name, each as its version, its identifier
# in the manifest and its name.
set(PRODUCT_REPORT_WINDOWS_VERSIONS
    6.0 e2011457-1546-43c5-a5fe-008deee3d3f0 "Windows Vista"
    6.1 35138b9a-5d96-4fbd-8e2d-a2440225f93a "Windows 7"
    6.2 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 "Windows 8"
    6.3 1f676c76-80e1-4239-95bb-83d0f6d0da78 "Windows 8.1"
    10.0 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a "Windows 10 and 11")

function(add_windows_resources target maintainer)
    set(PRODUCT_REPORT_COMPANY "${maintainer}")
    set(PRODUCT_REPORT_SUPPORTED_OS)
    set(versions ${PRODUCT_REPORT_WINDOWS_VERSIONS})
    while(versions)
        list(POP_FRONT versions version id name)
        if(version VERSION_GREATER_EQUAL PRODUCT_REPORT_WINDOWS_FLOOR)
            string(APPEND PRODUCT_REPORT_SUPPORTED_OS
                "      <!-- ${name} -->\n      <supportedOS Id=\"{${id}}\"/>\n")
        endif()
    endwhile()

    set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target})
    configure_file(${PROJECT_SOURCE_DIR}/src/product-report.exe.manifest.in ${stem}.exe.manifest @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/src/product-report.rc.in ${stem}.rc @ONLY)
    target_sources(${target} PRIVATE ${stem}.rc)
    if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
        target_sources(${target} PRIVATE ${stem}.exe.manifest)
    else()
        # Resource 1 of type RT_MANIFEST (24) is the manifest Windows reads at start.
        file(CONFIGURE OUTPUT ${stem}-manifest.rc CONTENT "1 24 \"${stem}.exe.manifest\"\n")
        target_sources(${target} PRIVATE ${stem}-manifest.rc)
    endif()
endfunction()
