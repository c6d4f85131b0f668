# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Makes the packages (run by cpack, which gives it the CPACK_ variables of the build
# tree). cpack stages nothing itself: this script installs the build tree's components
# into the staging folder, so that their install manifests are
# install_manifest_<component>.txt and the one that `cmake --install` wrote for the
# uninstall target stays as it was; and it strips the program there, whatever the build
# type. The zip needs nothing beyond CMake, so cpack makes it on any host; the .tar.gz
# packages need GNU tar and gzip, the .deb Debian's dpkg-deb. Every package is
# reproducible: members sorted by name, owned by root (0/0), with the time stamp
# SOURCE_DATE_EPOCH and permissions that do not depend on the umask, so that the same
# source gives the same bytes whoever builds it, as root or not, on whatever file system.
#  - the source release: product-report-<version>.tar.gz, the files that git tracks
#    (in a tree without git, the tree without its build trees) and the time stamp, for
#    builds without git;
#  - for a build tree, CPACK_PRODUCT_REPORT_FORMATS of: tar.gz, deb, zip, each with
#    the SBOM of the program it holds (sbom.cmake).
# Each package gets a checksum file beside it, <package>.sha256, as sha256sum writes it.
set(stage_parent ${CPACK_TOPLEVEL_DIRECTORY})
get_filename_component(stage_name ${CPACK_TEMPORARY_DIRECTORY} NAME)
set(output ${CPACK_PACKAGE_DIRECTORY})
set(source ${CPACK_PRODUCT_REPORT_SOURCE_DIR})
# An install for the packages goes where it is told, not under a DESTDIR of the caller's.
unset(ENV{DESTDIR})

# The programs that configure found are the configuring host's. cpack on another host (a
# Windows CMake on a tree that Linux configured, as under Wine, which aborts when it
# starts a Linux program) leaves them out, and installs with its own CMake.
set(cmake ${CPACK_PRODUCT_REPORT_CMAKE})
if(NOT CMAKE_HOST_SYSTEM_NAME STREQUAL CPACK_PRODUCT_REPORT_HOST)
    set(left_out)
    foreach(tool IN ITEMS GIT TAR GZIP STRIP)
        if(CPACK_PRODUCT_REPORT_${tool})
            list(GET CPACK_PRODUCT_REPORT_${tool} 0 program)
            list(APPEND left_out ${program})
        endif()
        set(CPACK_PRODUCT_REPORT_${tool})
    endforeach()
    set(CPACK_PRODUCT_REPORT_GNU_TAR OFF)
    set(cmake ${CMAKE_COMMAND})
    list(JOIN left_out ", " left_out)
    message(STATUS "The build tree was configured on ${CPACK_PRODUCT_REPORT_HOST}, cpack runs on "
        "${CMAKE_HOST_SYSTEM_NAME}: without that host's programs (${left_out}), so the program "
        "is not stripped and git gives no time stamp")
endif()

# The time stamp, when the packages are made: SOURCE_DATE_EPOCH where it is set, else
# the last commit's (also of a tree brought to a newer commit since configure), else the
# one the source release records. A tree with git's history that git refuses to read
# (a broken .git, or one that git deems of dubious ownership) stops with git's own
# words where the packages need git: for the time stamp, or for the files it tracks.
set(git_tree OFF)
set(git_refuses)
if(CPACK_PRODUCT_REPORT_GIT AND EXISTS ${source}/.git)
    execute_process(COMMAND ${CPACK_PRODUCT_REPORT_GIT} -C ${source} rev-parse --is-inside-work-tree
        OUTPUT_VARIABLE inside ERROR_VARIABLE git_refuses RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND inside STREQUAL "true")
        set(git_tree ON)
    elseif(NOT DEFINED ENV{SOURCE_DATE_EPOCH}
            OR CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
        # Indented, so that CMake shows git's lines as they are, unwrapped.
        string(STRIP "${git_refuses}" git_refuses)
        string(REPLACE "\n" "\n  " git_refuses "${git_refuses}")
        message(FATAL_ERROR "git cannot read the history of ${source}:\n  ${git_refuses}")
    endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(git_tree)
    execute_process(COMMAND ${CPACK_PRODUCT_REPORT_GIT} -C ${source} log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
elseif(EXISTS ${source}/SOURCE_DATE_EPOCH)
    file(STRINGS ${source}/SOURCE_DATE_EPOCH epoch LIMIT_COUNT 1)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    set(history "git's history")
    if(NOT CPACK_PRODUCT_REPORT_GIT AND EXISTS ${source}/.git)
        set(history "git's history that cpack can read here")
    endif()
    message(FATAL_ERROR "No time stamp for the packages: this source tree has neither ${history} "
        "nor a SOURCE_DATE_EPOCH file, and SOURCE_DATE_EPOCH is not set")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# A zip's time stamps are in local time.
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

include(${CMAKE_CURRENT_LIST_DIR}/text-files.cmake)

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
    if(NOT CPACK_PRODUCT_REPORT_GNU_TAR)
        message(FATAL_ERROR "${package} needs GNU tar and gzip, which this host does not have")
    endif()
    tar_members(${stage_name} members)
    list(JOIN members "\n" member_list)
    write_text(${stage_parent}/tar-members "${member_list}\n" UNIX)
    run(COMMAND ${CPACK_PRODUCT_REPORT_TAR} --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
                --mtime=@${epoch} --mode=u=rwX,go=rX --directory ${stage_parent} --no-recursion
                --verbatim-files-from --files-from=${stage_parent}/tar-members
        COMMAND ${CPACK_PRODUCT_REPORT_GZIP} -9n
        OUTPUT_FILE ${package})
    write_checksum(${package})
    message(STATUS "${package}")
endfunction()

# The files of the source tree that the source release ships, relative to it: where
# prefix is a folder of it ("" or "<folder>/"), the files under it but .git, the build
# trees (each a folder with a CMakeCache.txt), and what editors and tools leave
# (.cache, CMakeUserPresets.json, backups ending in ~). A build tree is left out
# before anything in it is read, as a build or its tests may be writing there.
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
    # cpack copies nothing for the source release (CPACK_SOURCE_INSTALLED_DIRECTORIES is
    # empty): the files it ships are copied here, one by one, and nothing else in the
    # source tree is read. They are what git tracks, or, without git, the tree less its
    # build trees.
    if(git_tree)
        execute_process(COMMAND ${CPACK_PRODUCT_REPORT_GIT} -C ${source} -c core.quotePath=false ls-files
            OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX REPLACE "\n$" "" files "${files}")
        string(REPLACE "\n" ";" files "${files}")
    else()
        untracked_release_files("" files)
    endif()
    set(tree ${CPACK_TEMPORARY_DIRECTORY})
    file(REMOVE_RECURSE ${tree})
    foreach(file IN LISTS files)
        # A tracked file that the worktree has deleted is not shipped.
        if(EXISTS ${source}/${file} OR IS_SYMLINK ${source}/${file})
            get_filename_component(folder ${tree}/${file} DIRECTORY)
            file(COPY ${source}/${file} DESTINATION ${folder})
        endif()
    endforeach()
    write_text(${tree}/SOURCE_DATE_EPOCH "${epoch}\n" UNIX)
    make_tarball(${output}/${CPACK_PACKAGE_FILE_NAME}.tar.gz)
    return()
endif()

# Installs the build tree's components under prefix and strips the program there.
function(stage prefix)
    foreach(component IN LISTS ARGN)
        run(COMMAND ${cmake} --install ${CPACK_PRODUCT_REPORT_BUILD_DIR}
            --prefix ${prefix} --component ${component} OUTPUT_QUIET)
    endforeach()
    if(CPACK_PRODUCT_REPORT_STRIP)
        run(COMMAND ${CPACK_PRODUCT_REPORT_STRIP} ${prefix}/${CPACK_PRODUCT_REPORT_INSTALLED_PROGRAM})
    endif()
endfunction()
file(REMOVE_RECURSE ${CPACK_TEMPORARY_DIRECTORY})
stage(${CPACK_TEMPORARY_DIRECTORY} program archive)

# The zip's exe, signed where cpack's environment names a certificate (signing.cmake).
if("zip" IN_LIST CPACK_PRODUCT_REPORT_FORMATS)
    include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)
    sign_program(${CPACK_TEMPORARY_DIRECTORY}/${CPACK_PRODUCT_REPORT_INSTALLED_PROGRAM})
elseif(DEFINED ENV{PRODUCT_REPORT_SIGNING_CERT} OR DEFINED ENV{PRODUCT_REPORT_SIGNING_KEY})
    message(STATUS "Nothing signed: Authenticode signs the Windows exe, which this build does not make")
endif()

# The SBOM of the .tar.gz and the zip, of the program as they hold it (sbom.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/sbom.cmake)
write_sbom(${CPACK_TEMPORARY_DIRECTORY}/${CPACK_PRODUCT_REPORT_SBOM}
    ${CPACK_TEMPORARY_DIRECTORY}/${CPACK_PRODUCT_REPORT_INSTALLED_PROGRAM})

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
    # where they are missing it is left out. A Windows host has none.
    set(fakeroot)
    if(CMAKE_HOST_UNIX)
        find_program(FAKEROOT_PROGRAM fakeroot)
    endif()
    if(FAKEROOT_PROGRAM)
        execute_process(COMMAND ${FAKEROOT_PROGRAM} ${cmake} -E true
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE complaints)
        if(status EQUAL 0 AND complaints STREQUAL "")
            set(fakeroot ${FAKEROOT_PROGRAM})
        endif()
    endif()
    run(COMMAND ${fakeroot} ${cmake} -E tar cf ${package} --format=zip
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
    stage(${root}/usr program deb)
    write_sbom(${root}/usr/${CPACK_PRODUCT_REPORT_SBOM} ${root}/usr/${CPACK_PRODUCT_REPORT_INSTALLED_PROGRAM})

    # Depends, from the glibc version that the binary's version needs ask for.
    include(${CPACK_PRODUCT_REPORT_GLIBC_NEEDS})
    glibc_version_needed(${CPACK_PRODUCT_REPORT_READELF} ${root}/usr/bin/${CPACK_PACKAGE_NAME} glibc)

    # Installed-Size in KiB, as dpkg-gencontrol counts it: each file's size rounded up
    # to a whole KiB, and one for each folder, the root among them. md5sums, as
    # dpkg-deb expects them.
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
Architecture: ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${installed_size}
Depends: libc6 (>= ${glibc})
${static_built_using}Section: ${CPACK_DEBIAN_PACKAGE_SECTION}
Priority: optional
Multi-Arch: foreign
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
