# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The packages that cpack makes in a build tree, checked as a distributor would check
# them, against what packages.cmake says they are. Run as a script by the package tests,
# one STEP each:
#   make          makes the packages and the source release into OUTPUT/first (the
#                 fixture the other steps use), and once more with SOURCE_DATE_EPOCH=86400
#                 set for cpack alone into OUTPUT/epoch; beside them the build tree's binary
#                 stripped as packaging strips it (STRIP), the list of the files that git
#                 tracks, with their modes, and the names of the packages this host makes
#   contents      each package holds exactly what it should (the source release: what
#                 git tracks), every member owned by root with a package's mode, the
#                 build tree's binary byte for byte, NOTICES that name the runtimes the
#                 binary itself shows linked in, each with its version, and the .deb's
#                 fields; and only those packages are there, each with its checksum
#   dates         every member of the OUTPUT/epoch packages is dated 86400
#   lintian       lintian reports nothing on the .deb (FAIL_ON: the tags that fail)
#   reproducible  a second run, in another time zone, under umask 077 and, when the
#                 tests run as root, by another user, makes the same bytes, owned by root
# Each step works in a folder of its own, WORK, so that the steps run side by side. The
# build gives the tests where its binary, its source tree and its packages are, how it
# links (LINKING: a .deb is made of a static-runtime build alone), its maintainer, whom
# the .deb must name, and the command that strips its program: plumbing, whose values
# the tests do not check. contents and dates need nothing but CMake, so a Windows CMake
# runs them too.
#
# cmake -DSTEP=<step> -DBUILD=<build tree> -DSOURCE=<source tree> -DOUTPUT=<folder>
#       -DWORK=<folder> -DPROGRAM=<built binary> -DLINKING=<linking>
#       [-DMAINTAINER=<name and address>] [-DSTRIP=<command|...>] [-DEMULATOR=<command|...>]
#       [-DFAIL_ON=<tags>] -P package_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
string(REPLACE "|" ";" STRIP "${STRIP}")
set(first ${OUTPUT}/first)
set(epoch ${OUTPUT}/epoch)
set(tracked_list ${OUTPUT}/tracked-files)
set(made_list ${OUTPUT}/packages-made)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Makes the packages into folder; extra arguments go before cpack (an env command). A
# cpack that fails is a failure, and the step goes on (to undo what it set up).
function(make_packages folder)
    file(REMOVE_RECURSE ${folder})
    foreach(config IN ITEMS CPackConfig CPackSourceConfig)
        if(config STREQUAL "CPackSourceConfig" AND NOT gnu_tar)
            continue()
        endif()
        execute_process(COMMAND ${ARGN} ${CMAKE_CPACK_COMMAND} --config ${BUILD}/${config}.cmake -B ${folder}
            WORKING_DIRECTORY ${BUILD} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            fail("cpack --config ${config}.cmake -B ${folder} exited ${status}:\n${log}")
        endif()
    endforeach()
    # The External generator's metadata and cpack's staging folder are no packages.
    file(GLOB metadata ${folder}/*.json ${folder}/*.json.sha256)
    file(REMOVE_RECURSE ${metadata} ${folder}/_CPack_Packages)
endfunction()

# Every member is root's (0/0); each folder and each of the executables given has mode
# 0755, any other file 0644.
function(expect_headers package headers)
    set(wrong)
    foreach(entry IN LISTS headers)
        string(REGEX MATCH "^([^ ]+) ([^ ]+) (.*)$" ignored "${entry}")
        set(mode ${CMAKE_MATCH_1})
        set(owner ${CMAKE_MATCH_2})
        set(name "${CMAKE_MATCH_3}")
        set(expected 0644)
        if(name MATCHES "/$" OR name IN_LIST ARGN)
            set(expected 0755)
        endif()
        if(NOT mode STREQUAL expected OR NOT owner STREQUAL "0/0")
            list(APPEND wrong "${name}: mode ${mode}, owner ${owner} (expected ${expected}, 0/0)")
        endif()
    endforeach()
    # The first few, and how many more.
    list(LENGTH wrong count)
    if(count GREATER 8)
        list(SUBLIST wrong 0 8 wrong)
        math(EXPR more "${count} - 8")
        list(APPEND wrong "and ${more} more")
    endif()
    if(wrong)
        list(JOIN wrong "\n  " wrong)
        fail("${package} has members with another owner or mode than a package's:\n  ${wrong}")
    endif()
endfunction()

# The names in actual are exactly those given: says which are missing and which are extra.
function(expect_members what actual)
    set(missing ${ARGN})
    set(extra ${actual})
    if(actual AND missing)
        list(REMOVE_ITEM missing ${actual})
    endif()
    if(ARGN AND extra)
        list(REMOVE_ITEM extra ${ARGN})
    endif()
    if(missing)
        fail("${what} lacks ${missing}")
    endif()
    if(extra)
        fail("${what} holds ${extra}, which it should not")
    endif()
endfunction()

# The source release's files: what git tracks, as the make step listed it, and the
# time stamp; into variable, and those that git tracks as executable into executables.
# Where the source tree is no git work tree there is no such list: both are left empty.
function(tracked_files stem variable executables)
    set(files)
    set(programs)
    if(EXISTS ${tracked_list})
        file(STRINGS ${tracked_list} tracked)
        foreach(line IN LISTS tracked)
            if(NOT line MATCHES "^([0-7]+) [0-9a-f]+ [0-9]+\t(.+)$")
                fail("cannot read this line of git's list of the files it tracks: ${line}")
                continue()
            endif()
            list(APPEND files "${stem}/${CMAKE_MATCH_2}")
            if(CMAKE_MATCH_1 STREQUAL "100755")
                list(APPEND programs "${stem}/${CMAKE_MATCH_2}")
            endif()
        endforeach()
        list(APPEND files ${stem}/SOURCE_DATE_EPOCH)
        list(SORT files)
    endif()
    set(${variable} "${files}" PARENT_SCOPE)
    set(${executables} "${programs}" PARENT_SCOPE)
endfunction()

# The headers of a package are a package's: root's, with the program (and in the source
# release each file that git tracks as executable) at 0755. A .deb's control members
# too. Its headers, into variable.
function(expect_package_headers package variable)
    get_filename_component(name ${package} NAME)
    archive_headers(${package} headers)
    if(name STREQUAL source_release)
        tracked_files(${source_stem} ignored executables)
        if(NOT EXISTS ${tracked_list})
            # Without git's list, which files are executable is not known here.
            set(executables ${headers})
            list(FILTER executables INCLUDE REGEX "^0755 ")
            list(TRANSFORM executables REPLACE "^[^ ]+ [^ ]+ " "")
        endif()
    else()
        string(REGEX MATCH "[^.]+$" format "${name}")
        if(name MATCHES "[.]tar[.]gz$")
            set(format tar.gz)
        endif()
        binary_package(${format} ${PROGRAM} ignored)
        set(executables ${${format}_program})
        if(ignored_stem)
            set(executables ${ignored_stem}/${executables})
        endif()
        if(format STREQUAL "deb")
            set(control ${WORK}/${name}-control.tar)
            run(COMMAND dpkg-deb --ctrl-tarfile ${package} OUTPUT_FILE ${control})
            archive_headers(${control} control_headers)
            expect_headers("${name}'s control" "${control_headers}")
        endif()
    endif()
    expect_headers(${name} "${headers}" ${executables})
    set(${variable} "${headers}" PARENT_SCOPE)
endfunction()

# The names among an archive's headers, sorted.
function(header_names headers variable)
    list(TRANSFORM headers REPLACE "^[^ ]+ [^ ]+ " "")
    list(SORT headers)
    set(${variable} "${headers}" PARENT_SCOPE)
endfunction()

# Every line of a text file ends in CR LF: no LF without its CR, no CR without its LF.
function(expect_crlf text)
    file(READ ${text} hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    string(REPLACE "0d 0a " "" rest "${bytes}")
    if(NOT bytes MATCHES "0d 0a " OR rest MATCHES "(^| )(0d|0a) ")
        fail("${text} has lines that do not end in exactly CR LF")
    endif()
endfunction()

# The packaged program is the build tree's, stripped as packaging strips it (which the
# make step does to a copy, with the packages' time stamp, which objcopy writes into a
# PE image's header).
get_filename_component(program_name ${PROGRAM} NAME)
set(stripped ${OUTPUT}/stripped/${program_name})
function(expect_same_file packaged)
    file(SHA256 ${packaged} packaged_hash)
    file(SHA256 ${stripped} built_hash)
    if(NOT packaged_hash STREQUAL built_hash)
        fail("${packaged} is not the build tree's ${PROGRAM}, stripped")
    endif()
endfunction()

# The runtimes that NOTICES may name, as their entries' titles name them, and how each
# entry must begin its licence (notices_licence_<name as a C identifier>).
set(runtime_names libc++ libstdc++ libgcc libgcc_eh glibc "MinGW-w64 runtime" winpthreads
    "Microsoft's C and C++ runtime libraries")
set(notices_licence_libc__ "Apache License 2.0 with LLVM Exceptions")
set(gcc_licence "GNU General Public License, version 3 or later, with the GCC Runtime Library Exception")
set(notices_licence_libstdc__ "${gcc_licence}")
set(notices_licence_libgcc "${gcc_licence}")
set(notices_licence_libgcc_eh "${gcc_licence}")
set(notices_licence_glibc "GNU Lesser General Public License, version 2.1 or later")
set(mingw_licence "mostly the Zope Public License 2.1 and public domain; winpthreads under the MIT (expat) licence")
set(notices_licence_MinGW_w64_runtime "${mingw_licence}")
set(notices_licence_winpthreads "${mingw_licence}")
set(notices_licence_Microsoft_s_C_and_C___runtime_libraries "the Microsoft Software License Terms")

# What the build links in, read from the build tree's binary, which keeps its symbols:
# the kind of build, into kind_variable, and the runtimes NOTICES must name, into
# names_variable. An ELF program needs its C++ library as a shared library (a shared
# build, which links none in), or has it linked in with GCC's libgcc and libgcc_eh, and
# glibc too where it asks for no dynamic loader (a static PIE). The C++ library is libc++
# where the binary has the names of its namespace std::__1 (mangled St3__1), libstdc++
# where it has those of libstdc++'s __gnu_cxx. An exe is MinGW-w64's where it has the
# MinGW-w64 runtime's own messages, with GCC's runtime and winpthreads, else MSVC's.
function(runtimes_in_binary kind_variable names_variable)
    find_program(READELF_PROGRAM NAMES readelf)
    file(READ ${PROGRAM} magic LIMIT 4 HEX)
    file(STRINGS ${PROGRAM} cxx_names REGEX "St3__1|__gnu_cxx")
    set(cxx)
    if(cxx_names MATCHES "St3__1")
        list(APPEND cxx libc++)
    endif()
    if(cxx_names MATCHES "__gnu_cxx")
        list(APPEND cxx libstdc++)
    endif()
    list(LENGTH cxx cxx_count)
    set(names)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF_PROGRAM}
                                --program-headers --dynamic --wide ${PROGRAM}
            OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${headers}")
        string(REGEX REPLACE "[^;]*\\[([^]]*)\\]" "\\1" needed "${needed}")
        if(needed MATCHES "(^|;)lib(std)?c\\+\\+\\.so")
            set(kind "shared runtimes (the binary needs ${needed})")
        elseif(headers MATCHES "\n +INTERP ")
            set(kind "${cxx} and GCC's runtime linked in, glibc shared (the binary needs ${needed})")
            set(names ${cxx} libgcc libgcc_eh)
        else()
            set(kind "a static PIE with ${cxx}, GCC's runtime and glibc (the binary asks for no dynamic loader)")
            set(names glibc ${cxx} libgcc libgcc_eh)
        endif()
    elseif(magic MATCHES "^4d5a")
        file(STRINGS ${PROGRAM} mingw REGEX "Mingw-w64 runtime failure" LIMIT_COUNT 1)
        if(mingw)
            set(kind "a MinGW-w64 exe with ${cxx}")
            set(names ${cxx} libgcc libgcc_eh "MinGW-w64 runtime" winpthreads)
        else()
            set(kind "an MSVC exe")
            set(names "Microsoft's C and C++ runtime libraries")
            set(cxx_count 1)
        endif()
    else()
        fail("${PROGRAM} is neither an ELF nor a PE image (it starts with ${magic})")
    endif()
    if(names AND NOT cxx_count EQUAL 1)
        fail("${PROGRAM} does not show one C++ library linked in: it has the names of ${cxx_count} (${cxx})")
    endif()
    set(${kind_variable} "${kind}" PARENT_SCOPE)
    set(${names_variable} "${names}" PARENT_SCOPE)
endfunction()

# A package's NOTICES names exactly the runtimes expected, each in the title of its
# entry, whose "Linked from:" gives a version (a number) for each library it was linked
# from; a build that links none in says so instead.
function(expect_notices package file)
    if(file MATCHES "\\.gz$")
        execute_process(COMMAND gzip -dc ${file} OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
    else()
        file(READ ${file} text)
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    # The list comes before the statements; each entry is a title and its indented
    # lines. Its own ; are kept apart from CMake's lists.
    string(FIND "${text}" "\n==== " end)
    if(end GREATER -1)
        string(SUBSTRING "${text}" 0 ${end} text)
    endif()
    string(ASCII 31 semicolon)
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REGEX MATCHALL "\n\n[^ \n][^\n]*(\n  [^\n]*)+" entries "${text}")
    set(titles)
    foreach(entry IN LISTS entries)
        string(REGEX MATCH "^\n\n([^\n]*)" ignored "${entry}")
        set(title "${CMAKE_MATCH_1}")
        string(REPLACE "${semicolon}" ";" shown_title "${title}")
        string(APPEND titles "\n${title}")
        if(NOT entry MATCHES "\n  Linked from: ([^\n]*(\n    [^\n]*)*)")
            fail("${package}: NOTICES lists \"${shown_title}\" without what it was linked from")
            continue()
        endif()
        string(REGEX REPLACE "\n +" " " linked "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "\\.$" "" linked "${linked}")
        string(REPLACE "${semicolon}" ";" linked "${linked}")
        foreach(source IN LISTS linked)
            string(STRIP "${source}" source)
            if(NOT source MATCHES "(^|[ ,])version [0-9]")
                fail("${package}: NOTICES names no version for \"${shown_title}\" in \"Linked from: ${source}\"")
            endif()
        endforeach()
        # Its licence, exceptions and all, as a reader finds it, whatever the line breaks.
        string(REGEX REPLACE "\n +" " " flat "${entry}")
        string(REPLACE "${semicolon}" ";" flat "${flat}")
        foreach(runtime IN LISTS runtime_names)
            string(MAKE_C_IDENTIFIER "${runtime}" id)
            string(FIND "${title}" "${runtime}" named)
            string(FIND "${flat}" "Licence: ${notices_licence_${id}}" stated)
            if(named GREATER -1 AND stated EQUAL -1)
                fail("${package}: NOTICES does not give the licence of \"${shown_title}\" as "
                    "\"${notices_licence_${id}}\"")
            endif()
        endforeach()
    endforeach()
    foreach(runtime IN LISTS runtime_names)
        string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${runtime}")
        set(listed OFF)
        if(titles MATCHES "(^|[^A-Za-z0-9_+])${pattern}([^A-Za-z0-9_+]|$)")
            set(listed ON)
        endif()
        if(runtime IN_LIST expected_runtimes AND NOT listed)
            fail("${package}: NOTICES does not name ${runtime}, which the binary links in (${kind})")
        elseif(listed AND NOT runtime IN_LIST expected_runtimes)
            fail("${package}: NOTICES names ${runtime}, which the binary does not link in (${kind})")
        endif()
    endforeach()
    # release/notices/none.txt: a build that links no runtime in says so.
    set(none "This build links the C, C\\+\\+ and GCC runtime libraries dynamically")
    if(NOT expected_runtimes AND (entries OR NOT text MATCHES "${none}"))
        fail("${package}: NOTICES does not say that the binary links every runtime dynamically (${kind})")
    endif()
endfunction()

# The files that a package's README names, for its licence and its notices, are in the
# package: a path beside the README, or an absolute one under the package's root.
function(expect_named_files package readme root)
    file(READ ${readme} text)
    string(REGEX MATCHALL "(text is in|named in)\n\n    [^\n]+\n|see [A-Za-z.]+\. [A-Za-z.]+ names" named "${text}")
    set(paths)
    foreach(entry IN LISTS named)
        if(entry MATCHES "^see ([A-Za-z.]+)\\. ([A-Za-z.]+) names$")
            list(APPEND paths ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        elseif(entry MATCHES "\n    ([^\n]+)\n$")
            list(APPEND paths "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(LENGTH paths count)
    if(NOT count EQUAL 2)
        fail("${package}: ${readme} does not name the files of its licence and its notices: ${paths}")
    endif()
    get_filename_component(beside ${readme} DIRECTORY)
    foreach(path IN LISTS paths)
        set(file ${beside}/${path})
        if(IS_ABSOLUTE "${path}")
            set(file ${root}${path})
        endif()
        if(NOT EXISTS "${file}")
            fail("${package}: its README names ${path}, which the package does not hold")
        endif()
    endforeach()
endfunction()

# The .deb's control fields, as dpkg-deb reads them: the project's name and version, the
# architecture of its binary, the build's maintainer, the glibc that dpkg-shlibdeps says
# the packaged program needs (where it can tell: on the host's own architecture), and as
# Static-Built-Using the source packages, each installed here, that the runtimes linked
# in came from.
function(expect_deb_fields deb program)
    binary_target(${PROGRAM} target architecture)
    set(fields
        Package ${release_name}
        Version ${release_version}
        Architecture ${architecture}
        Section utils
        Priority optional
        Multi-Arch foreign)
    if(MAINTAINER)
        list(APPEND fields Maintainer "${MAINTAINER}")
    endif()
    execute_process(COMMAND dpkg-deb --field ${deb} Static-Built-Using
        OUTPUT_VARIABLE built_using OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} (= \${source:Version})\\n"
        OUTPUT_VARIABLE installed COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^\n]+" installed "${installed}")
    string(REPLACE ", " ";" sources "${built_using}")
    if(NOT sources)
        fail("${deb} names no source package as Static-Built-Using, though the binary links runtimes in")
    endif()
    foreach(source IN LISTS sources)
        if(NOT source IN_LIST installed)
            fail("${deb}'s Static-Built-Using names '${source}', which no installed package was built from")
        endif()
    endforeach()
    find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE host_architecture
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(DPKG_SHLIBDEPS_PROGRAM AND host_architecture STREQUAL architecture)
        # dpkg-shlibdeps reads debian/control of the folder it runs in.
        file(WRITE ${WORK}/shlibdeps/debian/control "Source: ${release_name}\n\nPackage: ${release_name}\nArchitecture: any\n")
        execute_process(COMMAND dpkg-shlibdeps -O ${program} WORKING_DIRECTORY ${WORK}/shlibdeps
            OUTPUT_VARIABLE substitution ERROR_VARIABLE errors RESULT_VARIABLE status)
        if(NOT status EQUAL 0 OR NOT substitution MATCHES "shlibs:Depends=([^\n]*)")
            fail("dpkg-shlibdeps cannot say what ${program} needs:\n${errors}")
        else()
            list(APPEND fields Depends "${CMAKE_MATCH_1}")
        endif()
    else()
        # A cross build's: glibc's package, with no architecture of its own.
        execute_process(COMMAND dpkg-deb --field ${deb} Depends
            OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(NOT depends MATCHES "^libc6 \\(>= [0-9]+\\.[0-9]+\\)$")
            fail("${deb}: Depends is '${depends}', not glibc's package with a version")
        endif()
        message(STATUS "${deb}: its Depends is not held to dpkg-shlibdeps's, which reads the host's own architecture alone")
    endif()
    while(fields)
        list(POP_FRONT fields name value)
        execute_process(COMMAND dpkg-deb --field ${deb} ${name}
            OUTPUT_VARIABLE actual OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(NOT actual STREQUAL value)
            fail("${deb}: ${name} is '${actual}', expected '${value}'")
        endif()
    endwhile()
endfunction()

if(STEP STREQUAL "make")
    # Which packages this host makes: the .tar.gz packages with GNU tar and gzip, the
    # .deb of a static-runtime build with Debian's dpkg-deb.
    find_program(TAR_PROGRAM NAMES gtar tar)
    find_program(GZIP_PROGRAM gzip)
    find_program(DPKG_DEB_PROGRAM dpkg-deb)
    set(gnu_tar OFF)
    if(TAR_PROGRAM AND GZIP_PROGRAM)
        execute_process(COMMAND ${TAR_PROGRAM} --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
        if(tar_version MATCHES "GNU tar")
            set(gnu_tar ON)
        endif()
    endif()
    binary_target(${PROGRAM} target deb)
    set(packages)
    if(gnu_tar)
        list(APPEND packages ${source_release})
    endif()
    if(target STREQUAL "windows-x86")
        binary_package(zip ${PROGRAM} zip)
        list(APPEND packages ${zip})
    elseif(gnu_tar)
        binary_package(tar.gz ${PROGRAM} tarball)
        list(APPEND packages ${tarball})
    endif()
    if(LINKING STREQUAL "static-runtime" AND deb AND DPKG_DEB_PROGRAM)
        binary_package(deb ${PROGRAM} deb)
        list(APPEND packages ${deb})
    endif()
    file(MAKE_DIRECTORY ${OUTPUT})
    list(JOIN packages "\n" packages)
    file(WRITE ${made_list} "${packages}\n")

    # The packages' time stamp, as they are made without SOURCE_DATE_EPOCH for cpack: the
    # last commit's where the source tree is a git work tree of its own (not a folder in
    # another's, as an unpacked release may be), else the one that the source release
    # records; and git's list of the files it tracks. Which folder of its work tree the
    # source tree is, git says itself (an empty prefix at the top): the top folder's path
    # that it prints is in its own form, which is not CMake's everywhere (MSYS2's git
    # prints D:\a as /d/a).
    find_program(GIT_PROGRAM git)
    set(git_tree OFF)
    if(GIT_PROGRAM)
        execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE} rev-parse --is-inside-work-tree --show-prefix
            OUTPUT_VARIABLE where RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND where STREQUAL "true\n\n")
            set(git_tree ON)
        endif()
    endif()
    file(REMOVE ${tracked_list})
    set(time_stamp)
    if(git_tree)
        execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE} log -1 --format=%ct
            OUTPUT_VARIABLE time_stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE} -c core.quotePath=false ls-files --stage
            OUTPUT_FILE ${tracked_list} COMMAND_ERROR_IS_FATAL ANY)
    elseif(EXISTS ${SOURCE}/SOURCE_DATE_EPOCH)
        file(STRINGS ${SOURCE}/SOURCE_DATE_EPOCH time_stamp LIMIT_COUNT 1)
    endif()
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(time_stamp $ENV{SOURCE_DATE_EPOCH})
    endif()

    # objcopy stamps a PE image with SOURCE_DATE_EPOCH, and with the time it runs where it
    # is not set, as an empty value leaves it.
    if(STRIP AND NOT time_stamp MATCHES "^[0-9]+$")
        message(FATAL_ERROR "No time stamp for the packages: ${SOURCE} is not the top of a git work "
            "tree that git reads and has no SOURCE_DATE_EPOCH file, and SOURCE_DATE_EPOCH "
            "is not set")
    endif()
    file(REMOVE_RECURSE ${OUTPUT}/stripped)
    file(COPY ${PROGRAM} DESTINATION ${OUTPUT}/stripped)
    if(STRIP)
        run(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${time_stamp} ${STRIP} ${stripped})
    endif()
    make_packages(${first})
    make_packages(${epoch} ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=86400)
    file(GLOB made RELATIVE ${first} ${first}/*)
    message(STATUS "made: ${made}")
    end_on_failures()
    return()
endif()

file(STRINGS ${made_list} packages)
set(gnu_tar OFF)
if(source_release IN_LIST packages)
    set(gnu_tar ON)
endif()

if(STEP STREQUAL "contents")
    file(GLOB made RELATIVE ${first} ${first}/*)
    list(TRANSFORM packages APPEND .sha256 OUTPUT_VARIABLE checksums)
    expect_members("cpack's output folder" "${made}" ${packages} ${checksums})
    foreach(package IN LISTS packages)
        if(NOT EXISTS ${first}/${package})
            continue()
        endif()
        file(SHA256 ${first}/${package} hash)
        file(READ ${first}/${package}.sha256 checksum)
        if(NOT checksum STREQUAL "${hash}  ${package}\n")
            fail("${package}.sha256 does not hold the package's SHA-256 as sha256sum writes it")
        endif()
    endforeach()

    runtimes_in_binary(kind expected_runtimes)
    set(names "${expected_runtimes}")
    if(NOT names)
        set(names "none, and say so")
    endif()
    message(STATUS "${PROGRAM}: ${kind}; NOTICES must name: ${names}")
    foreach(package IN LISTS packages)
        if(NOT EXISTS ${first}/${package})
            continue()
        endif()
        expect_package_headers(${first}/${package} headers)
        header_names("${headers}" members)
        set(unpacked ${WORK}/${package})
        if(package STREQUAL source_release)
            # The source release: the files git tracks and its time stamp, for builds
            # without git. Without git's list, the files a build needs, and no build
            # tree or version control.
            list(FILTER members EXCLUDE REGEX "/$")
            tracked_files(${source_stem} expected ignored)
            if(EXISTS ${tracked_list})
                expect_members(${package} "${members}" ${expected})
            else()
                message(STATUS "The source tree is no git work tree: the source release is checked "
                    "for the files a build needs, not against the files git tracks")
                foreach(needed IN ITEMS CMakeLists.txt CMakePresets.json LICENSE src/main.cpp
                        src/multiply.cpp SOURCE_DATE_EPOCH)
                    if(NOT "${source_stem}/${needed}" IN_LIST members)
                        fail("the source release lacks ${needed}")
                    endif()
                endforeach()
                list(FILTER members INCLUDE REGEX "^${source_stem}/(build|\\.git)/")
                if(members)
                    fail("the source release holds ${members}")
                endif()
            endif()
            continue()
        endif()
        string(REGEX MATCH "(tar[.]gz|deb|zip)$" format "${package}")
        binary_package(${format} ${PROGRAM} ignored)
        set(top "${ignored_stem}")
        set(expected ${${format}_members})
        if(top)
            list(TRANSFORM expected PREPEND ${top}/)
        endif()
        if(format STREQUAL "tar.gz")
            list(APPEND expected ${top}/)
        endif()
        list(SORT expected)
        expect_members(${package} "${members}" ${expected})
        unpack_archive(${first}/${package} ${unpacked})
        set(root ${unpacked})
        if(top)
            set(root ${unpacked}/${top})
        endif()
        expect_same_file(${root}/${${format}_program})
        set(docs ${root}/${${format}_docs})
        if(format STREQUAL "zip")
            foreach(text IN LISTS zip_texts)
                expect_crlf(${root}/${text})
            endforeach()
            expect_notices(${package} ${docs}/NOTICES.txt)
            expect_named_files(${package} ${docs}/README.txt ${root})
        elseif(format STREQUAL "tar.gz")
            expect_notices(${package} ${docs}/NOTICES)
            expect_named_files(${package} ${docs}/README ${root})
        else()
            expect_notices(${package} ${docs}/NOTICES.gz)
            expect_named_files(${package} ${docs}/README ${root})
            expect_deb_fields(${first}/${package} ${root}/${deb_program})
            # Debian Policy 12.3: documentation over 4 KB is compressed; copyright never is.
            file(GLOB docs_files ${docs}/*)
            foreach(doc IN LISTS docs_files)
                file(SIZE ${doc} size)
                if(size GREATER 4096 AND NOT doc MATCHES "(\\.gz|/copyright)$")
                    fail("${doc} has ${size} bytes and is not compressed")
                endif()
            endforeach()
            # The unpacked program runs, through the emulator of a cross build.
            execute_process(COMMAND ${EMULATOR} ${root}/${deb_program}
                OUTPUT_VARIABLE output RESULT_VARIABLE status)
            if(NOT status EQUAL 0 OR NOT output STREQUAL "6 multiplied by 8 is 48\n")
                fail("the .deb's program exited ${status} and wrote '${output}'")
            endif()
        endif()
    endforeach()
elseif(STEP STREQUAL "lintian")
    # lintian leaves files in TMPDIR, readable by their owner alone, which are removed
    # (a source release made by another user from a tree that holds this build tree
    # reads them); and it says when it runs as root.
    # Debian 12's lintian encodes a path that is not ASCII twice and then cannot open what
    # it unpacked: under such a path it checks a copy of the .deb in a folder of its own
    # in /tmp.
    binary_package(deb ${PROGRAM} deb_name)
    set(deb ${first}/${deb_name})
    set(ENV{TMPDIR} ${WORK}/tmp)
    string(REGEX MATCH "[^ -~]" not_ascii "${WORK}")
    if(not_ascii)
        string(RANDOM LENGTH 12 suffix)
        set(ENV{TMPDIR} /tmp/product-report-lintian-${suffix})
        message(STATUS "lintian checks a copy in $ENV{TMPDIR}: it cannot read the path ${first}")
    endif()
    file(MAKE_DIRECTORY $ENV{TMPDIR})
    if(not_ascii)
        file(COPY ${deb} DESTINATION $ENV{TMPDIR})
        set(deb $ENV{TMPDIR}/${deb_name})
    endif()
    execute_process(COMMAND lintian --pedantic -I --fail-on none ${deb}
        OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
    file(REMOVE_RECURSE $ENV{TMPDIR})
    string(REGEX REPLACE "[^\n]*running with root privileges[^\n]*\n?" "" report "${report}")
    message(STATUS "lintian --pedantic -I on ${deb_name}, failing on ${FAIL_ON}:\n${report}")
    if(NOT status EQUAL 0)
        fail("lintian could not check ${deb_name}")
    endif()
    # Each tag line starts with its severity's letter. Debian 12's lintian does not know
    # the newer field Static-Built-Using yet.
    string(REGEX MATCHALL "(^|\n)[EWIPX]: [^\n]*" tags "${report}")
    list(FILTER tags EXCLUDE REGEX ": unknown-field Static-Built-Using$")
    # The letters of the severities it fails on: E, W, I, P or X.
    string(TOUPPER "${FAIL_ON}" fail_on)
    string(REGEX REPLACE "([A-Z])[A-Z]*" "\\1" fail_on "${fail_on}")
    string(REPLACE "," ";" fail_on "${fail_on}")
    foreach(tag IN LISTS tags)
        string(STRIP "${tag}" tag)
        string(SUBSTRING "${tag}" 0 1 letter)
        if(letter IN_LIST fail_on)
            fail("lintian reports ${tag}")
        endif()
    endforeach()
elseif(STEP STREQUAL "dates")
    # The packages made with SOURCE_DATE_EPOCH=86400 for cpack alone: listed as "2 Jan
    # 1970" (as "02 Jan  1970" by a Windows CMake, as 1970-01-02 by dpkg-deb), or the day
    # before west of UTC.
    foreach(package IN LISTS packages)
        archive_listing(${epoch}/${package} listing VERBOSE)
        set(date " 0?[12] Jan +1970 ")
        if(package MATCHES "\\.deb$")
            set(date " 1970-01-0[12] ")
        endif()
        string(REGEX MATCHALL "[^\n]+" entries "${listing}")
        if(NOT entries)
            fail("${package} lists no members")
        endif()
        list(FILTER entries EXCLUDE REGEX "${date}")
        if(entries)
            fail("with SOURCE_DATE_EPOCH=86400, ${package} holds ${entries}")
        endif()
    endforeach()
elseif(STEP STREQUAL "reproducible")
    # Run as root, the tests make the second set as nobody (65534), so that a member
    # that packaging does not give to root shows who made it. That user writes a
    # folder of its own, and the build tree's install manifests, which the installs that
    # cpack runs write, for that run alone; git, which reads no repository of another
    # user's, is told to trust the source tree.
    set(second ${WORK}/second)
    set(maker)
    set(manifests)
    if(CMAKE_HOST_UNIX)
        execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
        find_program(SETPRIV_PROGRAM setpriv)
        set(reachable OFF)
        if(uid STREQUAL "0" AND SETPRIV_PROGRAM)
            set(home ${WORK}/nobody)
            file(MAKE_DIRECTORY ${home})
            run(COMMAND chown 65534:65534 ${home})
            execute_process(COMMAND ${SETPRIV_PROGRAM} --reuid=65534 --regid=65534 --clear-groups
                                    test -r ${BUILD}/CPackConfig.cmake -a -w ${home}
                RESULT_VARIABLE status)
            if(status EQUAL 0)
                set(reachable ON)
            endif()
        endif()
        if(reachable)
            set(second ${home}/second)
            file(GLOB manifests ${BUILD}/install_manifest_*.txt)
            if(manifests)
                file(CHMOD ${manifests} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ GROUP_WRITE WORLD_READ WORLD_WRITE)
            endif()
            set(maker ${SETPRIV_PROGRAM} --reuid=65534 --regid=65534 --clear-groups
                ${CMAKE_COMMAND} -E env HOME=${home} TMPDIR=${home}
                GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=${SOURCE})
            message(STATUS "The second set is made by uid 65534, not by root")
        elseif(uid STREQUAL "0" AND SETPRIV_PROGRAM)
            message(STATUS "The second set is made by root: uid 65534 cannot reach the build tree "
                "${BUILD} (a folder above it that others may not search)")
        elseif(uid STREQUAL "0")
            message(STATUS "The second set is made by root: this host has no setpriv")
        endif()
        make_packages(${second} ${maker} ${CMAKE_COMMAND} -E env TZ=Asia/Tokyo sh -c "umask 077 && exec \"$0\" \"$@\"")
    else()
        make_packages(${second} ${CMAKE_COMMAND} -E env TZ=Asia/Tokyo)
    endif()
    if(manifests)
        file(CHMOD ${manifests} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    foreach(package IN LISTS packages)
        if(NOT EXISTS ${second}/${package})
            fail("the second run made no ${package}")
            continue()
        endif()
        expect_package_headers(${second}/${package} ignored)
        file(SHA256 ${first}/${package} one)
        file(SHA256 ${second}/${package} other)
        if(NOT one STREQUAL other)
            fail("${package} differs between two runs")
        endif()
    endforeach()
endif()

end_on_failures()
message(STATUS "${STEP}: ${packages} as expected")
