# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Text files with the same bytes whatever the host: file(WRITE) writes in text mode on
# Windows, where each LF becomes CR LF, while file(CONFIGURE) writes the line ends it is
# told. Included by configure, by archive.cmake, by sbom.cmake and by the tests.

# write_text(FILE TEXT UNIX|CRLF): writes TEXT as it stands, each line ended by LF or by
# CR LF (a last line without one gets one).
function(write_text file text style)
    string(REPLACE "\r\n" "\n" text "${text}")
    # file(CONFIGURE) replaces each @NAME@; every @ of the text stands as @at@ for it,
    # which it replaces with @ again.
    set(at "@")
    string(REPLACE "@" "@at@" text "${text}")
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY NEWLINE_STYLE ${style})
endfunction()

# write_crlf(SOURCE DESTINATION): a copy of a text file with CR LF line ends, as
# Windows' own editors expect.
function(write_crlf source destination)
    file(READ ${source} text)
    write_text(${destination} "${text}" CRLF)
endfunction()

# write_checksum(PACKAGE): PACKAGE.sha256 beside it, as sha256sum writes it (with LF,
# which sha256sum -c reads on every host).
function(write_checksum package)
    file(SHA256 ${package} hash)
    get_filename_component(name ${package} NAME)
    write_text(${package}.sha256 "${hash}  ${name}\n" UNIX)
endfunction()
