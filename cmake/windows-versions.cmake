# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The Windows versions that the exe can name. Each entry: the version as the image's
# header gives it (major.minor), its supportedOS identifier in an application manifest,
# and its name.
set(PRODUCT_REPORT_WINDOWS_VERSIONS
    6.0 e2011457-1546-43c5-a5fe-008deee3d3f0 "Windows Vista"
    6.1 35138b9a-5d96-4fbd-8e2d-a2440225f93a "Windows 7"
    6.2 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 "Windows 8"
    6.3 1f676c76-80e1-4239-95bb-83d0f6d0da78 "Windows 8.1"
    10.0 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a "Windows 10")

# set_windows_floor(<major.minor>): the oldest Windows the exe runs on, which a
# toolchain's branch (toolchains.cmake) states. Sets, from the table:
#  - PRODUCT_REPORT_WINDOWS_FLOOR, its _MAJOR and _MINOR parts and its _NAME;
#  - PRODUCT_REPORT_WINDOWS_SUPPORTED_IDS and _NAMES: the versions from the floor on, as
#    the manifest lists them.
function(set_windows_floor floor)
    set(floor_name)
    set(ids)
    set(names)
    set(versions ${PRODUCT_REPORT_WINDOWS_VERSIONS})
    while(versions)
        list(POP_FRONT versions version id name)
        if(version VERSION_EQUAL floor)
            set(floor_name "${name}")
        endif()
        if(version VERSION_GREATER_EQUAL floor)
            list(APPEND ids ${id})
            list(APPEND names "${name}")
        endif()
    endwhile()
    if(NOT floor_name)
        message(FATAL_ERROR "Windows ${floor} is not in PRODUCT_REPORT_WINDOWS_VERSIONS")
    endif()
    string(REPLACE "." ";" parts ${floor})
    list(GET parts 0 major)
    list(GET parts 1 minor)
    set(PRODUCT_REPORT_WINDOWS_FLOOR ${floor} PARENT_SCOPE)
    set(PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR ${major} PARENT_SCOPE)
    set(PRODUCT_REPORT_WINDOWS_FLOOR_MINOR ${minor} PARENT_SCOPE)
    set(PRODUCT_REPORT_WINDOWS_FLOOR_NAME "${floor_name}" PARENT_SCOPE)
    set(PRODUCT_REPORT_WINDOWS_SUPPORTED_IDS ${ids} PARENT_SCOPE)
    set(PRODUCT_REPORT_WINDOWS_SUPPORTED_NAMES "${names}" PARENT_SCOPE)
    message(STATUS "product-report.exe runs on ${floor_name} (${floor}) and later")
endfunction()
