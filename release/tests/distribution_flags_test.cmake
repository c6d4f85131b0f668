# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The source release built as a distribution that does not ship the program would
# build it, by what that distribution varies: its compiler and linker flags and its
# install folders, as its packaging macros give them for x86_64 with GCC (Fedora's
# redhat-rpm-config and %cmake, with absolute folders; Arch Linux's makepkg.conf and a
# PKGBUILD's usual options, LTO and debug information on). The release is unpacked in a
# folder whose path has a space and a parenthesis, configured without a preset, built,
# its own tests run, and installed under DESTDIR, all as the user nobody when the test
# is run by root. What such a build must give, whatever the distribution:
#  - configure says that the program is linked against the shared runtimes;
#  - the tests ran and passed;
#  - the install holds exactly the files below, the licence where the distribution
#    keeps licences, and the README names that file;
#  - the binary needs the shared C++ runtime, libstdc++.so.6, and the glibc that packed
#    relative relocations ask for (GLIBC_ABI_DT_RELR), which shows that the link flags
#    reached the link; keeps the protections that linux_elf_test.cmake checks, held to
#    no glibc floor; and keeps its symbols and debug information, from which the
#    distribution makes its debug package;
#  - src/main.cpp was compiled with the distribution's _FORTIFY_SOURCE level alone.
# The recipes' own tools (rpmbuild, makepkg) would add only their own quirks: the list of
# files a recipe names, which the install's list below stands for, and the debug
# packages, which need the symbols checked here.
#
# cmake -DDISTRIBUTION=fedora|arch -DRELEASE=<folder with the source release>
#       -DGENERATOR=<generator> -DREADELF=<readelf> -DWORK=<folder> -P distribution_flags_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/distribution_build.cmake)

set(fedora_cflags "-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall \
-Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS \
-fstack-protector-strong -m64 -march=x86-64 -mtune=generic -fasynchronous-unwind-tables \
-fstack-clash-protection -fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer")
set(fedora_cxxflags "${fedora_cflags}")
set(fedora_ldflags "-Wl,-z,relro -Wl,--as-needed -Wl,-z,pack-relative-relocs -Wl,-z,now -flto=auto \
-ffat-lto-objects -Wl,--build-id=sha1")
set(fedora_options -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_DO_STRIP:BOOL=OFF
    -DCMAKE_INSTALL_PREFIX:PATH=/usr -DINCLUDE_INSTALL_DIR:PATH=/usr/include -DLIB_INSTALL_DIR:PATH=/usr/lib64
    -DSYSCONF_INSTALL_DIR:PATH=/etc -DSHARE_INSTALL_PREFIX:PATH=/usr/share -DLIB_SUFFIX=64
    -DBUILD_SHARED_LIBS:BOOL=ON -DCMAKE_INSTALL_DOCDIR:PATH=/usr/share/doc/product-report
    -DCMAKE_INSTALL_MANDIR:PATH=/usr/share/man -DPRODUCT_REPORT_LICENCE_DIR=/usr/share/licenses/product-report)
set(arch_cflags "-march=x86-64 -mtune=generic -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 \
-Wformat -Werror=format-security -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer \
-mno-omit-leaf-frame-pointer -g -flto=auto")
set(arch_cxxflags "${arch_cflags} -Wp,-D_GLIBCXX_ASSERTIONS")
set(arch_ldflags "-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now -Wl,-z,pack-relative-relocs \
-flto=auto")
set(arch_options -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr
    -DPRODUCT_REPORT_LICENCE_DIR=share/licenses/product-report)
# What the install holds, the same for both.
set(installed
    usr/bin/product-report usr/share/man/man1/product-report.1.gz
    usr/share/doc/product-report/NOTICES usr/share/doc/product-report/README
    usr/share/doc/product-report/changelog usr/share/licenses/product-report/LICENSE)
set(licence /usr/share/licenses/product-report/LICENSE)
set(linking_message "product-report is linked as a PIE against the shared C, C++ and GCC runtimes")
if(NOT DEFINED ${DISTRIBUTION}_options)
    message(FATAL_ERROR "No flags are known for the distribution '${DISTRIBUTION}'")
endif()

unpack_release(${DISTRIBUTION})
set(build "${work}/build")
set(root "${work}/root")
packager_environment(${WORK} as_user)
set(ENV{CFLAGS} "${${DISTRIBUTION}_cflags}")
set(ENV{CXXFLAGS} "${${DISTRIBUTION}_cxxflags}")
set(ENV{LDFLAGS} "${${DISTRIBUTION}_ldflags}")

# Each step as the packager; one that fails ends the test with its output.
function(packager_step variable)
    execute_process(COMMAND ${as_user} ${ARGN} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${DISTRIBUTION}: ${command} exited ${status}:\n${log}")
    endif()
    set(${variable} "${log}" PARENT_SCOPE)
endfunction()
packager_step(configure ${CMAKE_COMMAND} -S ${tree} -B ${build} -G ${GENERATOR} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    ${${DISTRIBUTION}_options})
packager_step(built ${CMAKE_COMMAND} --build ${build})
packager_step(tested ${CMAKE_CTEST_COMMAND} --test-dir ${build} --output-on-failure)
packager_step(ignored ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${build})

string(REGEX REPLACE "\n-- +" " " configure_lines "${configure}")
string(FIND "${configure_lines}" "${linking_message}" at)
if(at EQUAL -1)
    fail("${DISTRIBUTION}: configure does not say '${linking_message}':\n${configure}")
endif()
expect_tests_ran(ctest "${tested}")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT files)
list(SORT installed)
if(NOT files STREQUAL installed)
    fail("${DISTRIBUTION}: the install holds ${files}; expected ${installed}")
endif()
file(READ ${root}/usr/share/doc/product-report/README readme)
if(NOT readme MATCHES "\n    ${licence}\n")
    fail("${DISTRIBUTION}: the installed README does not name ${licence}")
endif()

set(program ${root}/usr/bin/product-report)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF} --dynamic --version-info --sections --wide ${program}
    OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
if(NOT headers MATCHES "[(]NEEDED[)][^\n]*\\[libstdc[+][+][.]so[.]6\\]")
    fail("${DISTRIBUTION}: the binary does not need the shared C++ runtime libstdc++.so.6")
endif()
if(NOT headers MATCHES "Name: GLIBC_ABI_DT_RELR")
    fail("${DISTRIBUTION}: the binary does not need GLIBC_ABI_DT_RELR: -Wl,-z,pack-relative-relocs did not reach the link")
endif()
foreach(section IN ITEMS .symtab .debug_info)
    if(NOT headers MATCHES "] ${section} ")
        fail("${DISTRIBUTION}: the installed binary has no ${section}, from which a debug package is made")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} -DPROGRAM=${program} -DLINKING=shared -DGLIBC_FLOOR=none
                        -P ${CMAKE_CURRENT_LIST_DIR}/../../tests/linux_elf_test.cmake
    OUTPUT_VARIABLE elf ERROR_VARIABLE elf RESULT_VARIABLE status)
string(STRIP "${elf}" elf)
if(NOT status EQUAL 0)
    fail("${DISTRIBUTION}: the binary: ${elf}")
endif()

file(READ ${build}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(compile)
foreach(index RANGE ${last})
    string(JSON command GET "${commands}" ${index} command)
    if(command MATCHES " -o CMakeFiles/product-report[.]dir/src/main[.]cpp[.]o ")
        set(compile "${command}")
    endif()
endforeach()
if(NOT compile MATCHES "_FORTIFY_SOURCE=3" OR compile MATCHES "_FORTIFY_SOURCE=[^3]")
    fail("${DISTRIBUTION}: src/main.cpp is not compiled with the distribution's _FORTIFY_SOURCE=3 alone: ${compile}")
endif()

end_distribution_build("${DISTRIBUTION}'s flags and folders: configure, ${tests_summary}, the install and its binary as expected")
