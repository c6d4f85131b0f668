# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The texts that the packages and an install carry, made in this folder of the build
# tree for the formats this build makes (formats, from CMakeLists.txt beside this file):
#  - everywhere: NOTICES (notices.cmake) and the user's README;
#  - Windows, for the zip: README.txt, LICENSE.txt and NOTICES.txt with CR LF line ends;
#  - Linux: the man page, gzipped; with a .deb, its own README, Debian's copyright file,
#    and the changelog and the notices gzipped, as Debian Policy asks of documentation
#    over 4 KB.
# Where an install puts LICENSE (Linux): by default beside the README, in the doc folder,
# as the project's own archives have it. A distribution's package may keep licences
# elsewhere (Fedora's and Arch Linux's share/licenses/product-report) or carry the text
# in a file of its own (Debian's copyright file): an empty value installs none.
# A folder under the prefix, given as an absolute path too, is installed relative to the
# prefix (licence_destination), so that an install with another prefix, such as the
# packages' staging, takes it along rather than writing into the system. The packages'
# tests find LICENSE at CPACK_PRODUCT_REPORT_LICENCE_FILE: under the prefix, absolute
# outside it, or empty. installed_licence is where the installed README says the text
# is: LICENSE beside it, the full path in a folder of the distribution's, or, with none
# installed, the places that a package keeps it in.
if(NOT WIN32)
    include(GNUInstallDirs)
    set(PRODUCT_REPORT_LICENCE_DIR ${CMAKE_INSTALL_DOCDIR} CACHE STRING
        "Where the install puts LICENSE, under the prefix or absolute; empty: nowhere (the package carries it)")
    # The full path of a file in an install folder, which is under the prefix or absolute.
    function(installed_file_path folder file variable)
        set(path "${folder}/${file}")
        if(NOT IS_ABSOLUTE "${path}")
            set(path "${CMAKE_INSTALL_PREFIX}/${path}")
        endif()
        cmake_path(NORMAL_PATH path)
        set(${variable} "${path}" PARENT_SCOPE)
    endfunction()
    set(licence_destination "${PRODUCT_REPORT_LICENCE_DIR}")
    if(IS_ABSOLUTE "${licence_destination}")
        cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${licence_destination}" NORMALIZE under_prefix)
        if(under_prefix)
            cmake_path(RELATIVE_PATH licence_destination BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
        endif()
    endif()
    set(CPACK_PRODUCT_REPORT_LICENCE_FILE)
    if(NOT licence_destination STREQUAL "")
        set(CPACK_PRODUCT_REPORT_LICENCE_FILE "${licence_destination}/LICENSE")
        cmake_path(NORMAL_PATH CPACK_PRODUCT_REPORT_LICENCE_FILE)
    endif()
    if(PRODUCT_REPORT_LICENCE_DIR STREQUAL "")
        installed_file_path(${CMAKE_INSTALL_DOCDIR} copyright copyright_file)
        string(CONCAT installed_licence "the copyright file or the licence folder of its package, such as\n"
            "    ${copyright_file} (Debian) or\n"
            "    ${CMAKE_INSTALL_FULL_DATAROOTDIR}/licenses/${PROJECT_NAME}/ (Fedora, Arch Linux)")
    else()
        installed_file_path(${CMAKE_INSTALL_DOCDIR} LICENSE beside_readme)
        installed_file_path(${PRODUCT_REPORT_LICENCE_DIR} LICENSE installed_licence)
        if(installed_licence STREQUAL beside_readme)
            # Named as it is beside the README, which an archive's keeps right wherever
            # it is unpacked.
            set(installed_licence LICENSE)
        endif()
    endif()
endif()
include(notices.cmake)

# The changelog and the man page carry the version too; a release changes all three.
file(STRINGS changelog changelog_top LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/product-report.1 man_title REGEX "^\\.TH ")
if(NOT changelog_top MATCHES "\\(${PROJECT_VERSION}\\)" OR NOT man_title MATCHES " \"product-report ${PROJECT_VERSION}\" ")
    message(FATAL_ERROR "packaging/changelog and doc/product-report.1 must name version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE changelog ${PROJECT_SOURCE_DIR}/doc/product-report.1)

# The user's README of a package, for a licence at licence_file and the notices at
# notices_file, with LF or CR LF line ends (UNIX or CRLF).
function(write_readme source destination licence_file notices_file style)
    if(runtimes)
        set(notices_intro "The runtimes built into the program, and their licences, are named in")
    else()
        set(notices_intro "The program links its runtimes dynamically; what of them it holds is named in")
    endif()
    configure_file(${source} ${destination} @ONLY NEWLINE_STYLE ${style})
endfunction()

# Compressed without a name or time stamp in the gzip header, so the bytes depend on the
# text alone.
function(write_gzip source destination)
    execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${destination} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(WIN32)
    write_readme(windows/README.txt README.txt LICENSE.txt NOTICES.txt CRLF)
    write_crlf(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
    write_crlf(${PRODUCT_REPORT_ZIP_NOTICES} ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt)
    return()
endif()

write_gzip(${PROJECT_SOURCE_DIR}/doc/product-report.1 ${CMAKE_CURRENT_BINARY_DIR}/product-report.1.gz)
write_readme(README.in README "${installed_licence}" NOTICES UNIX)
if("deb" IN_LIST formats)
    # Debian's copyright file holds the licence's text as continuation lines: each
    # indented by a space, a blank one written as " .".
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(FIND "${licence}" "Permission is hereby granted" start)
    string(SUBSTRING "${licence}" ${start} -1 licence)
    string(STRIP "${licence}" licence)
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " PRODUCT_REPORT_LICENCE_TEXT " ${licence}")
    configure_file(copyright.in copyright @ONLY NEWLINE_STYLE UNIX)

    set(doc /usr/share/doc/${PROJECT_NAME})
    write_readme(README.in deb/README ${doc}/copyright ${doc}/NOTICES.gz UNIX)
    write_gzip(${CMAKE_CURRENT_SOURCE_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/deb/changelog.gz)
    write_gzip(${PRODUCT_REPORT_DEB_NOTICES} ${CMAKE_CURRENT_BINARY_DIR}/deb/NOTICES.gz)
endif()
