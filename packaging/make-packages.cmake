# Makes the packages from the install tree that cpack staged (run by cpack, which gives
# it the CPACK_ variables of the build tree). The zip needs nothing beyond CMake, so
# cpack makes it on any host; the .tar.gz packages need GNU tar and gzip, the .deb
# Debian's dpkg-deb. Every package is reproducible: members sorted by name, owned by
# root (0/0), with the time stamp SOURCE_DATE_EPOCH and permissions that do not depend
# on the umask, so that the same source gives the same bytes whoever builds it, as root
# or not, on whatever file system.
#  - the source release: product-report-<version>.tar.gz, with the time stamp recorded
#    in it, for builds without .git;
#  - for a build tree, CPACK_PRODUCT_REPORT_FORMATS of: tar.gz, deb, zip.
# Each package gets a checksum file beside it, <package>.sha256, as sha256sum writes it.
set(stage_parent ${CPACK_TOPLEVEL_DIRECTORY})
get_filename_component(stage_name ${CPACK_TEMPORARY_DIRECTORY} NAME)
set(output ${CPACK_PACKAGE_DIRECTORY})

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
    set(epoch ${CPACK_PRODUCT_REPORT_SOURCE_DATE_EPOCH})
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time stamp for the packages: this source tree has neither .git nor a "
        "SOURCE_DATE_EPOCH file, and SOURCE_DATE_EPOCH is not set")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# A zip's time stamps are in local time.
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

include(${CMAKE_CURRENT_LIST_DIR}/text-files.cmake)

function(run)
    execute_process(${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# A .tar.gz of the folder stage_parent/stage_name, the folder included.
function(make_tarball package)
    if(NOT CPACK_PRODUCT_REPORT_GNU_TAR)
        message(FATAL_ERROR "${package} needs GNU tar and gzip, which this host does not have")
    endif()
    run(COMMAND ${CPACK_PRODUCT_REPORT_TAR} --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
                --mtime=@${epoch} --mode=u=rwX,go=rX --directory ${stage_parent} ${stage_name}
        COMMAND ${CPACK_PRODUCT_REPORT_GZIP} -9n
        OUTPUT_FILE ${package})
    write_checksum(${package})
    message(STATUS "${package}")
endfunction()

if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
    write_text(${CPACK_TEMPORARY_DIRECTORY}/SOURCE_DATE_EPOCH "${epoch}\n" UNIX)
    make_tarball(${output}/${CPACK_PACKAGE_FILE_NAME}.tar.gz)
    return()
endif()

if("tar.gz" IN_LIST CPACK_PRODUCT_REPORT_FORMATS)
    make_tarball(${output}/${CPACK_PACKAGE_FILE_NAME}.tar.gz)
endif()

if("zip" IN_LIST CPACK_PRODUCT_REPORT_FORMATS)
    # CMake's own archive support, so that any host with CMake makes the same bytes: a
    # sorted list of the files, folders at 0755 (the files have the permissions that
    # install gave them), and SOURCE_DATE_EPOCH, set above, which CMake gives every time
    # a member records: modified, accessed and changed. (Its --mtime option would set
    # only the first, and leave the others the staged files' own.) The zip also records
    # each file's owner, which fakeroot, where the host has it, makes root's for a build
    # by any user.
    set(package ${output}/${CPACK_PACKAGE_FILE_NAME}.zip)
    file(REMOVE ${package})
    file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${stage_parent} ${stage_parent}/${stage_name}/*)
    set(files)
    set(folders ${stage_parent}/${stage_name})
    foreach(member IN LISTS members)
        if(IS_DIRECTORY ${stage_parent}/${member})
            list(APPEND folders ${stage_parent}/${member})
        else()
            list(APPEND files ${member})
        endif()
    endforeach()
    file(CHMOD ${folders} DIRECTORY_PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    list(SORT files)
    list(JOIN files "\n" file_list)
    write_text(${stage_parent}/zip-members "${file_list}\n" UNIX)
    # fakeroot is a shell script, which needs a few of the host's tools on PATH too;
    # where they are missing it is left out.
    find_program(FAKEROOT_PROGRAM fakeroot)
    set(fakeroot)
    if(FAKEROOT_PROGRAM)
        execute_process(COMMAND ${FAKEROOT_PROGRAM} ${CPACK_PRODUCT_REPORT_CMAKE} -E true
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE complaints)
        if(status EQUAL 0 AND complaints STREQUAL "")
            set(fakeroot ${FAKEROOT_PROGRAM})
        endif()
    endif()
    run(COMMAND ${fakeroot} ${CPACK_PRODUCT_REPORT_CMAKE} -E tar cf ${package} --format=zip
                --files-from=zip-members
        WORKING_DIRECTORY ${stage_parent})
    write_checksum(${package})
    message(STATUS "${package}")
endif()

if(CPACK_PRODUCT_REPORT_NO_DEB)
    message(STATUS "No .deb: ${CPACK_PRODUCT_REPORT_NO_DEB}")
elseif("deb" IN_LIST CPACK_PRODUCT_REPORT_FORMATS)
    set(root ${stage_parent}/deb)
    file(REMOVE_RECURSE ${root})
    foreach(component IN ITEMS program deb)
        run(COMMAND ${CPACK_PRODUCT_REPORT_CMAKE} --install ${CPACK_PRODUCT_REPORT_BUILD_DIR}
            --prefix ${root}/usr --component ${component} OUTPUT_QUIET)
    endforeach()

    # Depends, from the glibc version that the binary's version needs ask for.
    include(${CPACK_PRODUCT_REPORT_GLIBC_NEEDS})
    glibc_version_needed(${CPACK_PRODUCT_REPORT_READELF} ${root}/usr/bin/${CPACK_PACKAGE_NAME} glibc)

    # Installed-Size in KiB, as dpkg-gencontrol counts it: each file's size rounded up
    # to a whole KiB, and one for each folder. md5sums, as dpkg-deb expects them.
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    list(SORT files)
    list(LENGTH entries entry_count)
    list(LENGTH files file_count)
    math(EXPR installed_size "${entry_count} - ${file_count}")
    set(md5sums)
    foreach(file IN LISTS files)
        file(SIZE ${root}/${file} size)
        math(EXPR installed_size "${installed_size} + (${size} + 1023) / 1024")
        file(MD5 ${root}/${file} md5)
        string(APPEND md5sums "${md5}  ${file}\n")
    endforeach()

    string(REPLACE "\n" "\n " description " ${CPACK_PACKAGE_DESCRIPTION}")
    file(MAKE_DIRECTORY ${root}/DEBIAN)
    write_text(${root}/DEBIAN/md5sums "${md5sums}" UNIX)
    write_text(${root}/DEBIAN/control "\
Package: ${CPACK_PACKAGE_NAME}
Version: ${CPACK_PACKAGE_VERSION}
Architecture: ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${installed_size}
Depends: libc6 (>= ${glibc})
Section: ${CPACK_DEBIAN_PACKAGE_SECTION}
Priority: optional
Description: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
${description}
" UNIX)
    # What dpkg-deb packs has the permissions a package has (read for all, write for
    # the owner, executable where the owner may execute) and the time stamp.
    run(COMMAND chmod -R u=rwX,go=rX ${root})
    run(COMMAND find ${root} -exec touch -h -d @${epoch} {} +)
    set(package ${output}/${CPACK_PRODUCT_REPORT_DEB_FILE_NAME})
    run(COMMAND dpkg-deb --root-owner-group -Zxz --build ${root} ${package} OUTPUT_QUIET)
    write_checksum(${package})
    message(STATUS "${package}")
endif()
