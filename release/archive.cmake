# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Makes the packages for cpack's External generator (CPACK_EXTERNAL_PACKAGE_SCRIPT), from
# the install that cpack stages (cpack-project.cmake), and the source release. CPack's
# own TGZ, ZIP and DEB generators do not make the same bytes on every host, measured with
# CMake 3.25, 3.31 and 4.3 on 2027-01-02:
#  - the .tar.gz and the zip store the members in the order the file system lists a
#    folder: four cpack runs of one tree on disorderfs, which shuffles that order, gave
#    two and three different archives; and they record the builder as each member's
#    owner, its uid and name (CMake 4.3's CPACK_ARCHIVE_UID sets uid 0 and keeps the
#    builder's name);
#  - the .deb's ar members take the builder's umask (0600 under umask 077, 0644 under
#    022), so the same tree gives other bytes; and the generator writes no
#    Static-Built-Using and, before CMake 3.31, no Multi-Arch;
#  - folders take the builder's umask in all three (0700 under umask 077).
# So the members are given here by name, sorted, owned by root, dated SOURCE_DATE_EPOCH,
# with modes that do not depend on the umask; the .deb is dpkg-deb's. The same tree
# gives the same bytes whoever packs it, wherever.
#  - the .tar.gz: GNU tar and gzip;
#  - the zip: CMake's own archive support, which takes each member's mode from its file;
#    fakeroot, where the host has it, makes its members root's for a build by any user.
#    On Windows, where every file reads as mode 0666 and an exe as 0777 (measured with a
#    Windows CMake 4.0 in Wine, 2027-01-02), bsdtar makes it from an mtree that states
#    each member's mode, owner and time, so that a user who unzips it on Linux or macOS
#    gets the modes a package has (the zip is then bsdtar's bytes, not CMake's); Windows
#    10 and later have bsdtar as tar.exe;
#  - the .deb: Debian's dpkg-deb, with the control fields and md5sums written here;
#  - the source release: the files that git tracks (in a tree without git, the tree
#    without its build trees and git's own files) and SOURCE_DATE_EPOCH, for builds
#    without git.
# Before a binary package is packed its program is stripped, whatever the build type,
# the zip's exe signed where cpack's environment names a certificate (signing.cmake),
# and the SBOM of the program as packaged written (sbom.cmake).
set(stage_parent ${CPACK_TOPLEVEL_DIRECTORY})
get_filename_component(stage_name ${CPACK_TEMPORARY_DIRECTORY} NAME)
set(source ${CPACK_PRODUCT_REPORT_SOURCE_DIR})
set(output ${CPACK_PACKAGE_DIRECTORY})
set(epoch $ENV{SOURCE_DATE_EPOCH})
include(${CMAKE_CURRENT_LIST_DIR}/text-files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sbom.cmake)

function(run)
    execute_process(${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The members of folder (under stage_parent) in the order of GNU tar's --sort=name: the
# folder, then each entry by name, a folder's own members right after it.
function(tar_members folder variable)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${stage_parent} ${stage_parent}/${folder}/*)
    list(SORT entries)
    set(members ${folder})
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${stage_parent}/${entry} AND NOT IS_SYMLINK ${stage_parent}/${entry})
            tar_members(${entry} found)
            list(APPEND members ${found})
        else()
            list(APPEND members ${entry})
        endif()
    endforeach()
    set(${variable} ${members} PARENT_SCOPE)
endfunction()

# A .tar.gz of the folder stage_parent/stage_name, the folder included. tar is given
# every member by name and reads no folder itself: a folder just written to may show tar
# another change time when it reads it, on a FUSE file system such as disorderfs, and
# tar would then fail with "file changed as we read it".
function(make_tarball package)
    if(NOT CPACK_PRODUCT_REPORT_TAR OR NOT CPACK_PRODUCT_REPORT_GZIP)
        message(FATAL_ERROR "${package} needs GNU tar and gzip, which this host does not have")
    endif()
    tar_members(${stage_name} members)
    list(JOIN members "\n" member_list)
    write_text(${stage_parent}/tar-members "${member_list}\n" UNIX)
    run(COMMAND ${CPACK_PRODUCT_REPORT_TAR} --create --format=gnu --owner=0 --group=0 --numeric-owner
                --mtime=@${epoch} --mode=u=rwX,go=rX --directory ${stage_parent} --no-recursion
                --verbatim-files-from --files-from=${stage_parent}/tar-members
        COMMAND ${CPACK_PRODUCT_REPORT_GZIP} -9n
        OUTPUT_FILE ${package})
endfunction()

# A member's name in an mtree: each byte but letters, digits and . _ + - / as \ and its
# three octal digits.
function(mtree_name name variable)
    set(escaped)
    string(LENGTH "${name}" length)
    math(EXPR last "${length} - 1")
    foreach(index RANGE ${last})
        string(SUBSTRING "${name}" ${index} 1 character)
        if(character MATCHES "^[A-Za-z0-9._+/-]$")
            string(APPEND escaped "${character}")
        else()
            string(HEX "${character}" hex)
            math(EXPR byte "0x${hex}")
            math(EXPR high "${byte} / 64")
            math(EXPR middle "${byte} / 8 % 8")
            math(EXPR low "${byte} % 8")
            string(APPEND escaped "\\${high}${middle}${low}")
        endif()
    endforeach()
    set(${variable} "${escaped}" PARENT_SCOPE)
endfunction()

# A zip of the files under stage_parent/stage_name, sorted; its folders are not members.
# SOURCE_DATE_EPOCH in the environment dates every time a member records: modified,
# accessed and changed (--mtime would set the first alone). bsdtar, where it is given,
# takes each member's mode, owner and time from the mtree instead: the program 0755,
# every other file 0644, root's, dated SOURCE_DATE_EPOCH.
function(make_zip package)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage_parent} ${stage_parent}/${stage_name}/*)
    list(SORT files)
    file(REMOVE ${package})
    if(CPACK_PRODUCT_REPORT_BSDTAR)
        set(mtree "#mtree\n")
        foreach(file IN LISTS files)
            set(mode 0644)
            if(file STREQUAL "${stage_name}/${CPACK_PRODUCT_REPORT_PROGRAM}")
                set(mode 0755)
            endif()
            mtree_name("${file}" name)
            string(APPEND mtree "${name} type=file mode=${mode} uid=0 gid=0 time=${epoch} contents=${name}\n")
        endforeach()
        write_text(${stage_parent}/zip-members.mtree "${mtree}" UNIX)
        run(COMMAND ${CPACK_PRODUCT_REPORT_BSDTAR} -c -f ${package} --format zip @zip-members.mtree
            WORKING_DIRECTORY ${stage_parent})
        return()
    elseif(CMAKE_HOST_WIN32)
        message(WARNING "The zip's members have the modes that Windows gives every file, 0666 and "
            "0777 for the exe, which a user who unzips it on Linux or macOS gets: this host has no "
            "bsdtar, which gives them a package's (Windows 10 and later have it as tar.exe)")
    endif()
    list(JOIN files "\n" file_list)
    write_text(${stage_parent}/zip-members "${file_list}\n" UNIX)
    # fakeroot is a shell script, which needs a few of the host's tools on PATH too;
    # where they are missing it is left out. A Windows host has none.
    set(fakeroot)
    if(CMAKE_HOST_UNIX)
        find_program(FAKEROOT_PROGRAM fakeroot)
    endif()
    if(FAKEROOT_PROGRAM)
        execute_process(COMMAND ${FAKEROOT_PROGRAM} ${CMAKE_COMMAND} -E true
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE complaints)
        if(status EQUAL 0 AND complaints STREQUAL "")
            set(fakeroot ${FAKEROOT_PROGRAM})
        endif()
    endif()
    run(COMMAND ${fakeroot} ${CMAKE_COMMAND} -E tar cf ${package} --format=zip --files-from=zip-members
        WORKING_DIRECTORY ${stage_parent})
endfunction()

# Readies an installed tree at root for packing: strips its program, signs the zip's
# exe, writes the SBOM of the program as packaged (signed in the zip where the exe is),
# and gives its folders mode 0755, whatever the umask they were made under.
function(finish_install root)
    set(program ${root}/${CPACK_PRODUCT_REPORT_PROGRAM})
    if(CPACK_PRODUCT_REPORT_STRIP)
        run(COMMAND ${CPACK_PRODUCT_REPORT_STRIP} ${program})
    endif()
    if(CPACK_PRODUCT_REPORT_FORMAT STREQUAL "zip")
        include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/signing.cmake)
        sign_program(${program})
    elseif(DEFINED ENV{PRODUCT_REPORT_SIGNING_CERT} OR DEFINED ENV{PRODUCT_REPORT_SIGNING_KEY})
        message(STATUS "Nothing signed: Authenticode signs the Windows exe, which this build does not make")
    endif()
    write_sbom(${root}/${CPACK_PRODUCT_REPORT_SBOM} ${program})
    if(CPACK_PRODUCT_REPORT_FORMAT STREQUAL "zip")
        sign_sbom(${root}/${CPACK_PRODUCT_REPORT_SBOM})
    endif()
    file(GLOB_RECURSE entries LIST_DIRECTORIES true ${root}/*)
    set(folders ${root})
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${entry} AND NOT IS_SYMLINK ${entry})
            list(APPEND folders ${entry})
        endif()
    endforeach()
    file(CHMOD ${folders} PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# The .deb: the program and the .deb's own texts (the components program and deb)
# installed under root/usr, with the control fields that Debian Policy asks for.
function(make_deb package)
    set(root ${stage_parent}/deb)
    file(REMOVE_RECURSE ${root})
    list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
    foreach(component IN ITEMS program deb)
        run(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${root}/usr --component ${component} OUTPUT_QUIET)
    endforeach()
    finish_install(${root}/usr)
    # Documentation over 4 KB is compressed (Debian Policy 12.3), as dh_compress would
    # compress the SBOM.
    run(COMMAND ${CPACK_PRODUCT_REPORT_GZIP} -9n ${root}/usr/${CPACK_PRODUCT_REPORT_SBOM})

    # Depends, from the glibc version that the binary's version needs ask for.
    include(${CPACK_PRODUCT_REPORT_GLIBC_NEEDS})
    glibc_version_needed(${CPACK_PRODUCT_REPORT_READELF} ${root}/usr/${CPACK_PRODUCT_REPORT_PROGRAM} glibc)
    # Installed-Size in KiB, as dpkg-gencontrol counts it: each file's size rounded up to
    # a whole KiB, and one for each folder, the root among them. md5sums, as dpkg-deb
    # expects them.
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    list(SORT files)
    list(LENGTH entries entry_count)
    list(LENGTH files file_count)
    math(EXPR installed_size "${entry_count} - ${file_count} + 1")
    set(md5sums)
    foreach(file IN LISTS files)
        file(SIZE ${root}/${file} size)
        math(EXPR installed_size "${installed_size} + (${size} + 1023) / 1024")
        file(MD5 ${root}/${file} md5)
        string(APPEND md5sums "${md5}  ${file}\n")
    endforeach()
    # The source packages of the runtimes linked in, as Debian Policy asks.
    set(static_built_using)
    if(CPACK_PRODUCT_REPORT_STATIC_BUILT_USING)
        list(JOIN CPACK_PRODUCT_REPORT_STATIC_BUILT_USING ", " static_built_using)
        set(static_built_using "Static-Built-Using: ${static_built_using}\n")
    endif()
    string(REPLACE "\n" "\n " description " ${CPACK_PACKAGE_DESCRIPTION}")
    file(MAKE_DIRECTORY ${root}/DEBIAN)
    write_text(${root}/DEBIAN/md5sums "${md5sums}" UNIX)
    write_text(${root}/DEBIAN/control "\
Package: ${CPACK_PACKAGE_NAME}
Version: ${CPACK_PACKAGE_VERSION}
Architecture: ${CPACK_PRODUCT_REPORT_DEB_ARCHITECTURE}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${installed_size}
Depends: libc6 (>= ${glibc})
${static_built_using}Section: utils
Priority: optional
Multi-Arch: foreign
Description: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
${description}
" UNIX)
    # What dpkg-deb packs has the permissions a package has (read for all, write for the
    # owner, executable where the owner may execute) and the time stamp.
    run(COMMAND chmod -R u=rwX,go=rX ${root})
    run(COMMAND find ${root} -exec touch -h -d @${epoch} {} +)
    run(COMMAND dpkg-deb --root-owner-group -Zxz --build ${root} ${package} OUTPUT_QUIET)
endfunction()

# The files of the source tree that the source release ships where git does not say:
# where prefix is a folder of it ("" or "<folder>/"), the files under it but .git, the
# build trees (each a folder with a CMakeCache.txt), and what editors and tools leave
# (.cache, CMakeUserPresets.json, backups ending in ~). A build tree is left out before
# anything in it is read, as a build or its tests may be writing there.
function(untracked_release_files prefix variable)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${source} "${source}/${prefix}*")
    set(files)
    foreach(entry IN LISTS entries)
        get_filename_component(name ${entry} NAME)
        if(name MATCHES "^([.]git|[.]cache|CMakeUserPresets[.]json)$|~$")
            continue()
        elseif(IS_DIRECTORY ${source}/${entry} AND NOT IS_SYMLINK ${source}/${entry})
            if(NOT EXISTS ${source}/${entry}/CMakeCache.txt)
                untracked_release_files(${entry}/ found)
                list(APPEND files ${found})
            endif()
        else()
            list(APPEND files ${entry})
        endif()
    endforeach()
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
    if(CPACK_PRODUCT_REPORT_GIT_TREE)
        execute_process(COMMAND ${CPACK_PRODUCT_REPORT_GIT} -C ${source} -c core.quotePath=false ls-files
            OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX REPLACE "\n$" "" files "${files}")
        string(REPLACE "\n" ";" files "${files}")
    else()
        untracked_release_files("" files)
    endif()
    file(REMOVE_RECURSE ${CPACK_TEMPORARY_DIRECTORY})
    foreach(file IN LISTS files)
        # A tracked file that the worktree has deleted is not shipped.
        if(EXISTS ${source}/${file} OR IS_SYMLINK ${source}/${file})
            get_filename_component(folder ${CPACK_TEMPORARY_DIRECTORY}/${file} DIRECTORY)
            file(COPY ${source}/${file} DESTINATION ${folder})
        endif()
    endforeach()
    write_text(${CPACK_TEMPORARY_DIRECTORY}/SOURCE_DATE_EPOCH "${epoch}\n" UNIX)
    set(packages ${output}/${CPACK_PACKAGE_FILE_NAME}.tar.gz)
    make_tarball(${packages})
else()
    finish_install(${CPACK_TEMPORARY_DIRECTORY})
    set(packages ${output}/${CPACK_PACKAGE_FILE_NAME}.${CPACK_PRODUCT_REPORT_FORMAT})
    if(CPACK_PRODUCT_REPORT_FORMAT STREQUAL "zip")
        make_zip(${packages})
    else()
        make_tarball(${packages})
    endif()
    if(CPACK_PRODUCT_REPORT_DEB_ARCHITECTURE)
        set(deb ${output}/${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${CPACK_PRODUCT_REPORT_DEB_ARCHITECTURE}.deb)
        make_deb(${deb})
        list(APPEND packages ${deb})
    elseif(CPACK_PRODUCT_REPORT_NO_DEB)
        message(STATUS "No .deb: ${CPACK_PRODUCT_REPORT_NO_DEB}")
    endif()
endif()
# cpack writes each one's checksum beside it.
set(CPACK_EXTERNAL_BUILT_PACKAGES ${packages})
