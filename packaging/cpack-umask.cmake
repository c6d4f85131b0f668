# Run by cpack before and after it makes each package, so that no permission in the
# package depends on the umask under which it was made.
if(NOT DEFINED CPACK_PACKAGE_FILES)
    # Before: install() creates directories with the permissions it is given less the
    # umask, so under umask 077 they would be packed as drwx------. Every staged
    # directory gets 0755.
    file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
    foreach(path IN LISTS staged)
        if(IS_DIRECTORY "${path}")
            file(CHMOD "${path}" PERMISSIONS
                OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endforeach()
    return()
endif()

# After, and before cpack copies the package out and writes its checksum: a .deb is an
# ar archive, whose members (debian-binary, control.tar.gz, data.tar.gz) cpack writes as
# files under the umask and packs with their modes. Each member's header gets mode 0644,
# as dpkg-deb writes it. A header is 60 bytes of text, the mode 8 of them at byte 40 and
# the size 10 at byte 48; members follow the 8-byte "!<arch>\n", each padded to an even
# length.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" package_size)
    set(offset 8)
    while(offset LESS package_size)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        math(EXPR mode_offset "${offset} + 40")
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E echo_append "100644  "
            COMMAND dd "of=${package}" bs=1 seek=${mode_offset} conv=notrunc status=none
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
