# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The texts that the packages and an install carry, made in the current binary folder by
# write_package_texts(LINKED <runtime>... LOADED <runtime>... [WINDOWS_FLOOR <name>]),
# for a binary that links in the runtimes LINKED and has the system loader load LOADED
# (notices.cmake), and, on Windows, runs on WINDOWS_FLOOR and later. It sets in its caller:
#  - licence_destination: where an install puts LICENSE (Linux), as install_folder()
#    gives it, or empty for none;
#  - archive_texts: the README, NOTICES and changelog of an install and the .tar.gz;
#  - deb_texts: the .deb's own README, Debian's copyright file, and the changelog and
#    the notices gzipped, as Debian Policy asks of documentation over 4 KB (where the
#    host has Debian's package database);
#  - zip_texts: the zip's README.txt, LICENSE.txt and NOTICES.txt with CR LF line ends;
#  - runtime_facts: the runtimes' facts that the SBOM is made of (notices.cmake);
#  - static_built_using: the Debian source packages of the runtimes linked in.
# The man page, gzipped, is product-report.1.gz beside them.
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

# Where an install puts LICENSE (Linux): by default beside the README, in the doc folder,
# as the project's own archives have it. A distribution's package may keep licences
# elsewhere (Fedora's and Arch Linux's share/licenses/product-report) or carry the text
# in a file of its own (Debian's copyright file): an empty value installs none.
if(NOT WIN32)
    set(PRODUCT_REPORT_LICENCE_DIR ${CMAKE_INSTALL_DOCDIR} CACHE STRING
        "Where the install puts LICENSE, under the prefix or absolute; empty: nowhere (the package carries it)")
endif()

# An install folder as install() takes it: one given as an absolute path under the
# prefix (a distribution's recipe may pass -DCMAKE_INSTALL_DOCDIR=/usr/share/doc/...,
# which GNUInstallDirs allows) made relative to the prefix, so that an install with
# another prefix, such as the packages' staging, takes it along rather than writing
# into the system; any other as it is given, absolute outside the prefix.
function(install_folder folder variable)
    if(IS_ABSOLUTE "${folder}")
        cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${folder}" NORMALIZE under_prefix)
        if(under_prefix)
            cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
        endif()
    endif()
    set(${variable} "${folder}" PARENT_SCOPE)
endfunction()

# The full path of a file in an install folder, which is under the prefix or absolute.
function(installed_file_path folder file variable)
    set(path "${folder}/${file}")
    if(NOT IS_ABSOLUTE "${path}")
        set(path "${CMAKE_INSTALL_PREFIX}/${path}")
    endif()
    cmake_path(NORMAL_PATH path)
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

# The user's README of a package, for a licence at licence_file and the notices at
# notices_file, with LF or CR LF line ends (UNIX or CRLF); linked_in: the runtimes the
# binary contains.
function(write_readme source destination licence_file notices_file linked_in style)
    if(linked_in)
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

function(write_package_texts)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "WINDOWS_FLOOR" "LINKED;LOADED")
    set(here ${CMAKE_CURRENT_BINARY_DIR})
    # The changelog and the man page carry the version too; a release changes all three.
    file(STRINGS changelog changelog_top LIMIT_COUNT 1)
    file(STRINGS ${PROJECT_SOURCE_DIR}/doc/product-report.1 man_title REGEX "^\\.TH ")
    if(NOT changelog_top MATCHES "\\(${PROJECT_VERSION}\\)" OR NOT man_title MATCHES " \"product-report ${PROJECT_VERSION}\" ")
        message(FATAL_ERROR "release/changelog and doc/product-report.1 must name version ${PROJECT_VERSION}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/LICENSE changelog ${PROJECT_SOURCE_DIR}/doc/product-report.1)

    if(WIN32)
        write_runtime_notices(LINKED ${arg_LINKED} LOADED ${arg_LOADED}
            LICENCE LICENSE.txt LINKED_IN linked_in SOURCES ignored)
        set(windows_floor "${arg_WINDOWS_FLOOR}")
        write_readme(windows/README.txt README.txt LICENSE.txt NOTICES.txt "${linked_in}" CRLF)
        write_crlf(${PROJECT_SOURCE_DIR}/LICENSE ${here}/LICENSE.txt)
        write_crlf(${here}/zip/NOTICES ${here}/NOTICES.txt)
        set(zip_texts ${here}/README.txt ${here}/LICENSE.txt ${here}/NOTICES.txt PARENT_SCOPE)
        set(runtime_facts ${here}/runtimes.json PARENT_SCOPE)
        return()
    endif()

    # The installed README says where the text is: LICENSE beside it, the full path in
    # a folder of the distribution's, or, with none installed, the places that a package
    # keeps it in.
    install_folder("${PRODUCT_REPORT_LICENCE_DIR}" destination)
    if(PRODUCT_REPORT_LICENCE_DIR STREQUAL "")
        installed_file_path(${CMAKE_INSTALL_DOCDIR} copyright copyright_file)
        string(CONCAT readme_licence "the copyright file or the licence folder of its package, such as\n"
            "    ${copyright_file} (Debian) or\n"
            "    ${CMAKE_INSTALL_FULL_DATAROOTDIR}/licenses/${PROJECT_NAME}/ (Fedora, Arch Linux)")
        set(notices_licence "the copyright file or the licence folder of its package")
    else()
        installed_file_path(${CMAKE_INSTALL_DOCDIR} LICENSE beside_readme)
        installed_file_path(${PRODUCT_REPORT_LICENCE_DIR} LICENSE readme_licence)
        if(readme_licence STREQUAL beside_readme)
            # Named as it is beside the README, which an archive's keeps right wherever
            # it is unpacked.
            set(readme_licence LICENSE)
        endif()
        set(notices_licence "${readme_licence}")
    endif()
    set(licence_destination "${destination}" PARENT_SCOPE)

    write_runtime_notices(LINKED ${arg_LINKED} LOADED ${arg_LOADED}
        LICENCE "${notices_licence}" LINKED_IN linked_in SOURCES sources)
    set(static_built_using "${sources}" PARENT_SCOPE)
    set(runtime_facts ${here}/runtimes.json PARENT_SCOPE)
    write_gzip(${PROJECT_SOURCE_DIR}/doc/product-report.1 ${here}/product-report.1.gz)
    write_readme(README.in README "${readme_licence}" NOTICES "${linked_in}" UNIX)
    set(archive_texts ${here}/README ${here}/NOTICES ${CMAKE_CURRENT_SOURCE_DIR}/changelog PARENT_SCOPE)

    set(deb_texts)
    if(DPKG_QUERY_PROGRAM)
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
        write_readme(README.in deb/README ${doc}/copyright ${doc}/NOTICES.gz "${linked_in}" UNIX)
        write_gzip(${CMAKE_CURRENT_SOURCE_DIR}/changelog ${here}/deb/changelog.gz)
        write_gzip(${here}/deb/NOTICES ${here}/deb/NOTICES.gz)
        set(deb_texts ${here}/deb/README ${here}/copyright ${here}/deb/changelog.gz ${here}/deb/NOTICES.gz)
    endif()
    set(deb_texts "${deb_texts}" PARENT_SCOPE)
endfunction()
