# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Removes what `cmake --install` put in place, as the build tree's install_manifest.txt
# lists it, under DESTDIR when that is set as it was for the install: the manifest
# holds the paths without it. The project's own folders (share/doc/product-report, say)
# go too once they are empty; shared ones (bin, share/man/man1) stay, as they may hold
# other programs' files.
#
# cmake -DMANIFEST=<build tree>/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS ${MANIFEST})
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is not there, so nothing was installed from this build tree")
endif()
file(STRINGS ${MANIFEST} files)
foreach(file IN LISTS files)
    set(path "$ENV{DESTDIR}${file}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing ${path}")
        file(REMOVE "${path}")
    else()
        message(STATUS "Not there: ${path}")
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    get_filename_component(name "${folder}" NAME)
    file(GLOB left "${folder}/*")
    if(name STREQUAL "product-report" AND IS_DIRECTORY "${folder}" AND NOT left)
        message(STATUS "Removing ${folder}")
        file(REMOVE_RECURSE "${folder}")
    endif()
endforeach()
