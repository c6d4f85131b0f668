# What is installed, and the packages that cpack makes in a build tree: a .tar.gz and a
# .deb on Linux, a .zip on Windows, each with a SHA-256 checksum file; and, through the
# package_source target, the source release product-report-<version>.tar.gz. cpack
# stages the install tree and packaging/make-packages.cmake packs it with the archive
# tools' own options for reproducible archives.
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

# The changelog and the man page carry the version too; a release changes all three.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/product-report.1 man_title REGEX "^\\.TH ")
if(NOT changelog_top MATCHES "\\(${PROJECT_VERSION}\\)" OR NOT man_title MATCHES " \"product-report ${PROJECT_VERSION}\" ")
    message(FATAL_ERROR "packaging/changelog and doc/product-report.1 must name version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/doc/product-report.1)

# The packages' time stamp: SOURCE_DATE_EPOCH where it is set (also when set for cpack
# alone), else the last commit's, else the one that the source release records.
if(EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
elseif(EXISTS ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH)
    file(STRINGS ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH source_date_epoch LIMIT_COUNT 1)
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
elseif(NOT source_date_epoch MATCHES "^[0-9]+$")
    message(WARNING "This source tree has neither .git nor a SOURCE_DATE_EPOCH file: cpack makes "
        "packages here only with SOURCE_DATE_EPOCH set in the environment")
endif()

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)

# Writes a copy of a text file with CR LF line ends, as Windows' own editors expect.
function(write_crlf source destination)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${destination} "${text}")
endfunction()

if(WIN32)
    # A single program's archive, for someone who downloaded it: everything at the top
    # of its folder, as text files with CR LF line ends.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt README.txt.lf @ONLY)
    write_crlf(${CMAKE_CURRENT_BINARY_DIR}/README.txt.lf ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
    write_crlf(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
    write_crlf(${PRODUCT_REPORT_ZIP_NOTICES} ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt)
    install(TARGETS product-report RUNTIME DESTINATION .)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
        ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt DESTINATION .)
    set(formats zip)
else()
    include(GNUInstallDirs)
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
        # A shipped binary needs neither symbols nor the compilers' version strings.
        add_custom_command(TARGET product-report POST_BUILD
            COMMAND ${CMAKE_OBJCOPY} --strip-all --remove-section=.comment $<TARGET_FILE:product-report>)
    endif()

    # Compressed without a name or time stamp in the gzip header, so the bytes depend on
    # the text alone.
    foreach(source IN ITEMS doc/product-report.1 packaging/changelog)
        get_filename_component(name ${source} NAME)
        execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${source}
            OUTPUT_FILE ${CMAKE_BINARY_DIR}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
    endforeach()

    # Debian's copyright file holds the licence's text as continuation lines: each
    # indented by a space, a blank one written as " .".
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(FIND "${licence}" "Permission is hereby granted" start)
    string(SUBSTRING "${licence}" ${start} -1 licence)
    string(STRIP "${licence}" licence)
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " PRODUCT_REPORT_LICENCE_TEXT " ${licence}")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in copyright @ONLY)

    install(TARGETS product-report)
    install(FILES ${CMAKE_BINARY_DIR}/product-report.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
    # The archives have LICENSE and the notices with the full licence texts.
    install(FILES LICENSE ${PRODUCT_REPORT_NOTICES} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
    # The .deb has Debian's copyright file, which holds the licence, the changelog, and
    # the notices that point at /usr/share/common-licenses.
    install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)

    # Debian Policy forbids a binary linked statically with glibc, and the shared build
    # is for a distribution's own packaging, whose tools work out its dependencies: the
    # .deb is made for the default linking alone, on a host with Debian's tools.
    set(formats tar.gz)
    find_program(DPKG_DEB_PROGRAM dpkg-deb)
    mark_as_advanced(DPKG_DEB_PROGRAM)
    if(NOT PRODUCT_REPORT_LINKING STREQUAL "static-runtime")
        set(no_deb "a ${PRODUCT_REPORT_LINKING} build is not packaged as a .deb")
    elseif(NOT DPKG_DEB_PROGRAM OR NOT DPKG_QUERY_PROGRAM)
        set(no_deb "this host has no dpkg-deb and dpkg-query")
    else()
        list(APPEND formats deb)
        install(FILES ${PRODUCT_REPORT_DEB_NOTICES} DESTINATION ${CMAKE_INSTALL_DOCDIR}
            COMPONENT deb EXCLUDE_FROM_ALL)
        if(CMAKE_CROSSCOMPILING)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                OUTPUT_VARIABLE triple OUTPUT_STRIP_TRAILING_WHITESPACE)
            execute_process(COMMAND dpkg-architecture --host-type ${triple} --query DEB_HOST_ARCH
                OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        else()
            execute_process(COMMAND dpkg --print-architecture
                OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
endif()

# The target's processor, as the compiler builds for it: CMAKE_SYSTEM_PROCESSOR of a
# native build is the host's, which under linux32 says i686 for an x86_64 build.
if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    string(TOLOWER "${CMAKE_CXX_COMPILER_ARCHITECTURE_ID}" processor)
else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_ARG1} -dumpmachine
        OUTPUT_VARIABLE processor OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "-.*" "" processor "${processor}")
endif()
if(WIN32 AND processor MATCHES "^(i.86|x86)$")
    set(processor x86)
endif()
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${processor}" target)

# Everything cpack and make-packages.cmake need, under names that cpack passes on.
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${target})
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_GENERATOR External)
set(CPACK_SOURCE_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
# One install tree, without the components excluded from a plain install.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/make-packages.cmake)
# The source release is the source tree without build trees, version control or
# editors' files. CPack matches these against absolute paths, so they are anchored to
# the source tree, whose path may have build/ in it too; its characters that a regular
# expression reads as operators stand in brackets, which need no escaping.
string(REGEX REPLACE "([.+*?$()|[])" "[\\1]" source_tree "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${source_tree}/build/" "^${source_tree}/[.]git/" "^${source_tree}/[.]cache/"
    "^${source_tree}/CMakeUserPresets[.]json$" "~$")
set(CPACK_PRODUCT_REPORT_FORMATS ${formats})
set(CPACK_PRODUCT_REPORT_NO_DEB "${no_deb}")
set(CPACK_PRODUCT_REPORT_SOURCE_DATE_EPOCH "${source_date_epoch}")
set(CPACK_PRODUCT_REPORT_BUILD_DIR ${CMAKE_BINARY_DIR})
set(CPACK_PRODUCT_REPORT_CMAKE ${CMAKE_COMMAND})
set(CPACK_PRODUCT_REPORT_READELF ${CMAKE_READELF})
set(CPACK_PRODUCT_REPORT_GLIBC_NEEDS ${CMAKE_CURRENT_LIST_DIR}/glibc-needs.cmake)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${deb_architecture}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_CONTACT ${PRODUCT_REPORT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reports the product of 6 and 8")
set(CPACK_PACKAGE_DESCRIPTION [[
product-report is a small command-line program that writes one line,
'6 multiplied by 8 is 48', to standard output and exits with status 0.
It takes no options, ignores its arguments and reads nothing: no standard
input, environment variables or files. Whatever happens to standard output
(closed, full, a pipe with no reader), it writes nothing to standard error
and still exits 0.]])

include(CPack)
