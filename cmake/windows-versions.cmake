# The Windows versions that the exe can name, and the oldest one its toolchain's runtime
# supports. Everything that names a Windows version takes it from here: the image's
# header (linking.cmake), the manifest (windows-resources.cmake), the zip's README.txt,
# the header test's expectations and configure's message.
#
# Each entry: the version as the image's header gives it (major.minor), its
# supportedOS identifier in an application manifest, and its name.
set(PRODUCT_REPORT_WINDOWS_VERSIONS
    6.0 e2011457-1546-43c5-a5fe-008deee3d3f0 "Windows Vista"
    6.1 35138b9a-5d96-4fbd-8e2d-a2440225f93a "Windows 7"
    6.2 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 "Windows 8"
    6.3 1f676c76-80e1-4239-95bb-83d0f6d0da78 "Windows 8.1"
    10.0 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a "Windows 10")

# The oldest Windows of the toolchain's runtime. MSVC's from Visual Studio 2022 (toolset
# v143, compiler 19.3x and 19.4x) supports Windows 7 and later, from Visual Studio 2026
# (19.50 on) Windows 10 and later; MinGW-w64's msvcrt.dll is there from Windows Vista on,
# the Universal C Runtime from Windows 7 on (with its update before Windows 10).
if(PRODUCT_REPORT_MSVC_ABI)
    if(MSVC_VERSION GREATER_EQUAL 1950 OR CMAKE_CXX_SIMULATE_VERSION VERSION_GREATER_EQUAL 19.50)
        set(PRODUCT_REPORT_WINDOWS_FLOOR 10.0)
    else()
        set(PRODUCT_REPORT_WINDOWS_FLOOR 6.1)
    endif()
else()
    include(CheckCXXSymbolExists)
    check_cxx_symbol_exists(_UCRT cstdlib PRODUCT_REPORT_MINGW_UCRT)
    if(PRODUCT_REPORT_MINGW_UCRT)
        set(PRODUCT_REPORT_WINDOWS_FLOOR 6.1)
    else()
        set(PRODUCT_REPORT_WINDOWS_FLOOR 6.0)
    endif()
endif()
string(REPLACE "." ";" floor ${PRODUCT_REPORT_WINDOWS_FLOOR})
list(GET floor 0 PRODUCT_REPORT_WINDOWS_FLOOR_MAJOR)
list(GET floor 1 PRODUCT_REPORT_WINDOWS_FLOOR_MINOR)

# The table, split by the floor: the name of the floor itself; the identifiers and names
# of the versions the exe runs on, and the identifiers of those it does not.
set(PRODUCT_REPORT_WINDOWS_FLOOR_NAME)
set(PRODUCT_REPORT_WINDOWS_SUPPORTED_IDS)
set(PRODUCT_REPORT_WINDOWS_SUPPORTED_NAMES)
set(PRODUCT_REPORT_WINDOWS_OLDER_IDS)
set(versions ${PRODUCT_REPORT_WINDOWS_VERSIONS})
while(versions)
    list(POP_FRONT versions version id name)
    if(version VERSION_EQUAL PRODUCT_REPORT_WINDOWS_FLOOR)
        set(PRODUCT_REPORT_WINDOWS_FLOOR_NAME "${name}")
    endif()
    if(version VERSION_GREATER_EQUAL PRODUCT_REPORT_WINDOWS_FLOOR)
        list(APPEND PRODUCT_REPORT_WINDOWS_SUPPORTED_IDS ${id})
        list(APPEND PRODUCT_REPORT_WINDOWS_SUPPORTED_NAMES "${name}")
    else()
        list(APPEND PRODUCT_REPORT_WINDOWS_OLDER_IDS ${id})
    endif()
endwhile()
if(NOT PRODUCT_REPORT_WINDOWS_FLOOR_NAME)
    message(FATAL_ERROR "Windows ${PRODUCT_REPORT_WINDOWS_FLOOR} is not in PRODUCT_REPORT_WINDOWS_VERSIONS")
endif()
message(STATUS "product-report.exe runs on ${PRODUCT_REPORT_WINDOWS_FLOOR_NAME} "
    "(${PRODUCT_REPORT_WINDOWS_FLOOR}) and later")
