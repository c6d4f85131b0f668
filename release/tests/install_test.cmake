# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# An install under DESTDIR, cpack, and the uninstall target after them: every file the
# install lists lands under DESTDIR, cpack (run with the same DESTDIR) leaves the
# install's manifest alone, and the uninstall removes each of those files and the
# project's own folders that the install made, also with a space in the prefix. The
# build tree's own install_manifest.txt is left as it was.
#
# cmake -DBUILD=<build tree> -DOUTPUT=<folder> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../tests/failures.cmake)
set(destdir ${OUTPUT}/destdir)
set(prefix "/opt/product report")
set(manifest ${BUILD}/install_manifest.txt)
file(REMOVE_RECURSE ${destdir} ${OUTPUT}/saved-manifest ${OUTPUT}/cpack)
if(EXISTS ${manifest})
    file(COPY ${manifest} DESTINATION ${OUTPUT}/saved-manifest)
endif()

set(ENV{DESTDIR} ${destdir})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${manifest} listed)
set(installed)
foreach(path IN LISTS listed)
    cmake_path(NORMAL_PATH path) # a destination of . gives prefix/./file
    list(APPEND installed ${destdir}${path})
endforeach()
file(GLOB_RECURSE found LIST_DIRECTORIES false ${destdir}/*)
list(SORT installed)
list(SORT found)
if(NOT installed OR NOT installed STREQUAL found)
    fail("the install put ${found} under DESTDIR, its manifest lists ${installed}")
endif()
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${OUTPUT}/cpack
    WORKING_DIRECTORY ${BUILD} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target uninstall OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE left LIST_DIRECTORIES false ${destdir}/*)
if(left)
    fail("after cpack, the uninstall left ${left}")
endif()
file(GLOB_RECURSE folders LIST_DIRECTORIES true ${destdir}/*)
list(FILTER folders INCLUDE REGEX "/product-report$")
if(folders)
    fail("the uninstall left the project's own folders ${folders}")
endif()

file(REMOVE ${manifest})
if(EXISTS ${OUTPUT}/saved-manifest/install_manifest.txt)
    file(COPY ${OUTPUT}/saved-manifest/install_manifest.txt DESTINATION ${BUILD})
endif()
end_on_failures()
list(LENGTH installed count)
message(STATUS "installed ${count} files under DESTDIR, ran cpack, and the uninstall target removed them")
