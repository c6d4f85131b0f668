# What is installed, and the release packages made by running cpack in a build tree: a
# .tar.gz and a .deb on Linux, a .zip on Windows, each with a SHA-256 checksum file. The
# packages are reproducible: their time stamps are the last commit's (or
# SOURCE_DATE_EPOCH's), their permissions do not depend on the umask, and the binary in
# them is the one in the build tree, byte for byte.
set(PRODUCT_REPORT_MAINTAINERS "Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>")
set(PRODUCT_REPORT_COPYRIGHT_HOLDER "2026 ${PRODUCT_REPORT_MAINTAINERS}")
set(PRODUCT_REPORT_COPYRIGHT "Copyright (c) ${PRODUCT_REPORT_COPYRIGHT_HOLDER}")
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

# The changelog and the man page carry the version too; a release changes all three.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/product-report.1 man_title REGEX "^\\.TH ")
if(NOT changelog_top MATCHES "\\(${PROJECT_VERSION}\\)" OR NOT man_title MATCHES " \"product-report ${PROJECT_VERSION}\" ")
    message(FATAL_ERROR "packaging/changelog and doc/product-report.1 must name version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/doc/product-report.1)

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)

if(WIN32)
    # The exe's version resource and application manifest.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/product-report.exe.manifest.in
        product-report.exe.manifest @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/product-report.rc.in product-report.rc @ONLY)
    target_sources(product-report PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/product-report.rc)

    # A single program's archive: everything at the top of its folder.
    install(TARGETS product-report RUNTIME DESTINATION .)
    install(FILES README.md DESTINATION .)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
    install(FILES ${PRODUCT_REPORT_NOTICES} DESTINATION . RENAME NOTICES.txt)
    set(CPACK_GENERATOR ZIP)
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
    install(FILES README.md ${PRODUCT_REPORT_NOTICES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
    # Only the .deb has these: Debian's copyright file, which holds the licence, the
    # changelog and lintian's overrides.
    install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
    install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME product-report COMPONENT deb EXCLUDE_FROM_ALL)

    set(CPACK_GENERATOR TGZ DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    if(CMAKE_CROSSCOMPILING)
        # cpack takes the host's Debian architecture unless told the target's.
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
            OUTPUT_VARIABLE triple OUTPUT_STRIP_TRAILING_WHITESPACE)
        execute_process(COMMAND dpkg-architecture --host-type ${triple} --query DEB_HOST_ARCH
            OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    # Depends follows from what the binary links dynamically, if anything.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" target)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${target})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_CONTACT ${PRODUCT_REPORT_MAINTAINERS})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reports the product of 6 and 8")
set(CPACK_PACKAGE_DESCRIPTION [[
product-report is a small command-line program that writes one line,
'6 multiplied by 8 is 48', to standard output and exits with status 0.
It takes no options, ignores its arguments and reads nothing: no standard
input, environment variables or files. Whatever happens to standard output
(closed, full, a pipe with no reader), it writes nothing to standard error
and still exits 0.]])

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
# Read by cpack for each generator: the time stamp, and which components go where.
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack-options.cmake.in cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-options.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/cpack-umask.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/cpack-umask.cmake)

include(CPack)
