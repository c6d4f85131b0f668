# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The packages that cpack makes in a build tree, checked as a distributor would check
# them. Run as a script by the package tests, one STEP each:
#   make          makes the packages and, where the host has GNU tar, the source
#                 release into OUTPUT/first (the fixture the other steps use), and
#                 once more with SOURCE_DATE_EPOCH=86400 set for cpack alone into
#                 OUTPUT/epoch; beside them the build tree's binary stripped as packaging
#                 strips it, and the list of the files that git tracks, with their modes
#   contents      each package holds exactly what it should (the source release: what
#                 git tracks), every member owned by root with a package's mode, the
#                 build tree's binary byte for byte, and NOTICES that name the runtimes
#                 the binary itself shows linked in, each with its version; and only
#                 the packages the build makes are there
#   dates         every member of the OUTPUT/epoch packages is dated 86400
#   lintian       lintian reports nothing on the .deb (FAIL_ON: the tags that fail)
#   reproducible  a second run, in another time zone, under umask 077 and, when the
#                 tests run as root, by another user, makes the same bytes, owned by root
# Each step works in a folder of its own, WORK, so that the steps run side by side.
# What the packages are called and which the build makes, the script reads from the
# build tree's CPack configuration; what they must hold, it states itself. contents and
# dates need nothing but CMake, so a Windows CMake runs them too.
#
# cmake -DSTEP=<step> -DBUILD=<build tree> -DOUTPUT=<folder> -DWORK=<folder>
#       -DPROGRAM=<built binary> [-DEMULATOR=<command|...>] [-DFAIL_ON=<tags>]
#       -P package_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/archives.cmake)
include(${BUILD}/CPackConfig.cmake)
set(NAME ${CPACK_PACKAGE_NAME})
set(FORMATS ${CPACK_PRODUCT_REPORT_FORMATS})
set(SOURCE_RELEASE ${CPACK_PRODUCT_REPORT_GNU_TAR})
set(DEB ${CPACK_PRODUCT_REPORT_DEB_FILE_NAME})
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(first ${OUTPUT}/first)
set(epoch ${OUTPUT}/epoch)
set(tracked_list ${OUTPUT}/tracked-files)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/failures.cmake)

# Makes the packages into folder; extra arguments go before cpack (an env command). A
# cpack that fails is a failure, and the step goes on (to undo what it set up).
function(make_packages folder)
    file(REMOVE_RECURSE ${folder})
    set(configs CPackConfig)
    if(SOURCE_RELEASE)
        list(APPEND configs CPackSourceConfig)
    endif()
    foreach(config IN LISTS configs)
        execute_process(COMMAND ${ARGN} ${CMAKE_CPACK_COMMAND} --config ${BUILD}/${config}.cmake -B ${folder}
            WORKING_DIRECTORY ${BUILD} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            fail("cpack --config ${config}.cmake -B ${folder} exited ${status}:\n${log}")
        endif()
    endforeach()
    # The External generator's metadata and cpack's staging folder are no packages.
    file(GLOB metadata ${folder}/*.json)
    file(REMOVE_RECURSE ${metadata} ${folder}/_CPack_Packages)
endfunction()

# An archive's members as its headers record them, each "<mode> <owner>/<group> <name>":
# the mode in octal, root's name as 0, a folder's name ending in /. A .deb's are those
# of its data, as dpkg-deb lists them; a .tar.gz's and a zip's as CMake lists them
# (a zip records its members' owners in Info-ZIP's Unix extra field).
function(archive_headers archive variable)
    if(archive MATCHES "\\.deb$")
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-deb --contents ${archive}
            OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
        set(line_regex "^([-dlcbps][-rwxsStT]+) ([^/ ]+)/([^ ]+) +[0-9]+ [0-9-]+ [0-9:]+ (.+)$")
    else()
        archive_listing(${archive} listing VERBOSE)
        set(line_regex "^([-dlcbps][-rwxsStT]+) +[0-9]+ +([^ ]+) +([^ ]+) +[0-9]+ +[0-9]+ [A-Za-z]+ +[0-9:]+ (.+)$")
    endif()
    string(REGEX MATCHALL "[^\n]+" lines "${listing}")
    set(triples --- --x -w- -wx r-- r-x rw- rwx)
    set(headers)
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "${line_regex}")
            fail("cannot read this line of the listing of ${archive}: ${line}")
            continue()
        endif()
        set(symbolic ${CMAKE_MATCH_1})
        set(owner ${CMAKE_MATCH_2})
        set(group ${CMAKE_MATCH_3})
        set(name "${CMAKE_MATCH_4}")
        if(archive MATCHES "\\.deb$" AND NOT name STREQUAL "./")
            string(REGEX REPLACE "^\\./" "" name "${name}")
        endif()
        # Set-id and sticky bits are no package's: such a mode stays as listed.
        set(mode "${symbolic}")
        if(symbolic MATCHES "^.(...)(...)(...)$")
            set(mode 0)
            foreach(triple IN ITEMS ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
                list(FIND triples ${triple} digit)
                if(digit EQUAL -1)
                    set(mode "${symbolic}")
                    break()
                endif()
                string(APPEND mode ${digit})
            endforeach()
        endif()
        foreach(id IN ITEMS owner group)
            if(${id} STREQUAL "root")
                set(${id} 0)
            endif()
        endforeach()
        list(APPEND headers "${mode} ${owner}/${group} ${name}")
    endforeach()
    if(NOT headers)
        fail("${archive} lists no members")
    endif()
    set(${variable} "${headers}" PARENT_SCOPE)
endfunction()

# The files among an archive's headers, sorted, folders left out.
function(header_files headers variable)
    set(files)
    foreach(entry IN LISTS headers)
        string(REGEX REPLACE "^[^ ]+ [^ ]+ " "" name "${entry}")
        if(NOT name MATCHES "/$")
            list(APPEND files "${name}")
        endif()
    endforeach()
    list(SORT files)
    set(${variable} "${files}" PARENT_SCOPE)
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

# The headers of a package in folder are a package's: root's, with the program (and
# in the source release each file that git tracks as executable) at 0755. A .deb's
# control members too. Its headers, into variable.
function(expect_package_headers folder package variable)
    archive_headers(${folder}/${package} headers)
    set(stem ${CPACK_PACKAGE_FILE_NAME})
    if(package STREQUAL source_release)
        tracked_files(${CPACK_SOURCE_PACKAGE_FILE_NAME} ignored executables)
        if(NOT EXISTS ${tracked_list})
            # Without git's list, which files are executable is not known here.
            set(executables ${headers})
            list(FILTER executables INCLUDE REGEX "^0755 ")
            list(TRANSFORM executables REPLACE "^[^ ]+ [^ ]+ " "")
        endif()
    elseif(package MATCHES "\\.zip$")
        set(executables ${stem}/${NAME}.exe)
    elseif(package MATCHES "\\.deb$")
        set(executables usr/bin/${NAME})
        set(control ${WORK}/${package}-control.tar)
        run(COMMAND dpkg-deb --ctrl-tarfile ${folder}/${package} OUTPUT_FILE ${control})
        archive_headers(${control} control_headers)
        expect_headers("${package}'s control" "${control_headers}")
    else()
        set(executables ${stem}/bin/${NAME})
    endif()
    expect_headers(${package} "${headers}" ${executables})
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

# The runtimes that NOTICES may name, as their entries' titles name them.
set(runtime_names libc++ libstdc++ libgcc libgcc_eh glibc "MinGW-w64 runtime" winpthreads
    "Microsoft's C and C++ runtime libraries")

# What the build links in, read from the build tree's binary, which keeps its symbols:
# the kind of build, into kind_variable, and the runtimes NOTICES must name, into
# names_variable. An ELF program needs its C++ library as a shared library (a shared
# build, which links none in), or has it linked in with GCC's libgcc and libgcc_eh, and
# glibc too where it asks for no dynamic loader (a static PIE). The C++ library is libc++
# where the binary has the names of its namespace std::__1 (mangled St3__1), libstdc++
# where it has those of libstdc++'s __gnu_cxx. An exe is MinGW-w64's where it has the
# MinGW-w64 runtime's own messages, with GCC's runtime and winpthreads, else MSVC's.
function(runtimes_in_binary kind_variable names_variable)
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
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CPACK_PRODUCT_REPORT_READELF}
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
    # packaging/notices/none.txt: a build that links no runtime in says so.
    set(none "This build links the C, C\\+\\+ and GCC runtime libraries dynamically")
    if(NOT expected_runtimes AND (entries OR NOT text MATCHES "${none}"))
        fail("${package}: NOTICES does not say that the binary links every runtime dynamically (${kind})")
    endif()
endfunction()

if(STEP STREQUAL "make")
    # The packages' time stamp, as they are made without SOURCE_DATE_EPOCH for cpack: the
    # last commit's where the source tree is a git work tree of its own (not a folder in
    # another's, as an unpacked release may be), else the one that the source release
    # records; and git's list of the files it tracks.
    set(source ${CPACK_PRODUCT_REPORT_SOURCE_DIR})
    find_program(GIT_PROGRAM git)
    set(top)
    if(GIT_PROGRAM)
        execute_process(COMMAND ${GIT_PROGRAM} -C ${source} rev-parse --show-toplevel
            OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    set(git_tree OFF)
    if(top)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${source}" real_source)
        if(top STREQUAL real_source)
            set(git_tree ON)
        endif()
    endif()
    file(REMOVE ${tracked_list})
    set(time_stamp)
    if(git_tree)
        execute_process(COMMAND ${GIT_PROGRAM} -C ${source} log -1 --format=%ct
            OUTPUT_VARIABLE time_stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${GIT_PROGRAM} -C ${source} -c core.quotePath=false ls-files --stage
            OUTPUT_FILE ${tracked_list} COMMAND_ERROR_IS_FATAL ANY)
    elseif(EXISTS ${source}/SOURCE_DATE_EPOCH)
        file(STRINGS ${source}/SOURCE_DATE_EPOCH time_stamp LIMIT_COUNT 1)
    endif()
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(time_stamp $ENV{SOURCE_DATE_EPOCH})
    endif()

    file(REMOVE_RECURSE ${OUTPUT}/stripped)
    file(COPY ${PROGRAM} DESTINATION ${OUTPUT}/stripped)
    if(CPACK_PRODUCT_REPORT_STRIP)
        run(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${time_stamp} ${CPACK_PRODUCT_REPORT_STRIP} ${stripped})
    endif()
    make_packages(${first})
    make_packages(${epoch} ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=86400)
    file(GLOB made RELATIVE ${first} ${first}/*)
    message(STATUS "made: ${made}")
endif()

set(source_release ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz)
set(packages)
if(SOURCE_RELEASE)
    list(APPEND packages ${source_release})
endif()
foreach(format IN LISTS FORMATS)
    if(format STREQUAL "deb")
        list(APPEND packages ${DEB})
    else()
        list(APPEND packages ${CPACK_PACKAGE_FILE_NAME}.${format})
    endif()
endforeach()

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
    set(unpacked ${WORK}/unpacked)
    file(MAKE_DIRECTORY ${unpacked})
    set(stem ${CPACK_PACKAGE_FILE_NAME})
    set(source_stem ${CPACK_SOURCE_PACKAGE_FILE_NAME})
    foreach(package IN LISTS packages)
        if(NOT EXISTS ${first}/${package})
            continue()
        endif()
        expect_package_headers(${first} ${package} headers)
        header_files("${headers}" members)
        if(package STREQUAL source_release)
            # The source release: the files git tracks and its time stamp, for builds
            # without git. Without git's list, the files a build needs, and no build
            # tree or version control.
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
        elseif(package MATCHES "\\.tar\\.gz$")
            set(docs ${stem}/share/doc/${NAME})
            # LICENSE where the build installs it, if it installs it under the prefix.
            set(licence)
            if(CPACK_PRODUCT_REPORT_LICENCE_FILE AND NOT IS_ABSOLUTE "${CPACK_PRODUCT_REPORT_LICENCE_FILE}")
                set(licence ${stem}/${CPACK_PRODUCT_REPORT_LICENCE_FILE})
            endif()
            expect_members(${package} "${members}" ${stem}/bin/${NAME} ${stem}/share/man/man1/${NAME}.1.gz
                ${licence} ${docs}/NOTICES ${docs}/README ${docs}/changelog ${docs}/sbom.cdx.json)
            unpack_archive(${first}/${package} ${unpacked})
            expect_same_file(${unpacked}/${stem}/bin/${NAME})
            expect_notices(${package} ${unpacked}/${docs}/NOTICES)
        elseif(package MATCHES "\\.zip$")
            expect_members(${package} "${members}" ${stem}/${NAME}.exe ${stem}/LICENSE.txt
                ${stem}/NOTICES.txt ${stem}/README.txt ${stem}/sbom.cdx.json)
            unpack_archive(${first}/${package} ${unpacked})
            expect_same_file(${unpacked}/${stem}/${NAME}.exe)
            foreach(text IN ITEMS LICENSE.txt NOTICES.txt README.txt)
                expect_crlf(${unpacked}/${stem}/${text})
            endforeach()
            expect_notices(${package} ${unpacked}/${stem}/NOTICES.txt)
        elseif(package MATCHES "\\.deb$")
            execute_process(COMMAND dpkg-deb --field ${first}/${package} Architecture Depends Static-Built-Using
                OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
            message(STATUS "${package}:\n${fields}")
            if(NOT fields MATCHES "Architecture: ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}\n" OR fields MATCHES "Depends: [^\n]*:")
                fail("${package} has another architecture than ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}, or an architecture-qualified Depends")
            endif()
            # The runtimes linked in, by source package and version, as Debian Policy asks.
            set(source_package "[a-z0-9][a-z0-9.+-]+ \\(= [^)]+\\)")
            if(NOT fields MATCHES "\nStatic-Built-Using: ${source_package}(, ${source_package})*\n")
                fail("${package} does not name the source packages linked in as Static-Built-Using")
            endif()
            set(docs usr/share/doc/${NAME})
            expect_members(${package} "${members}" usr/bin/${NAME} usr/share/man/man1/${NAME}.1.gz
                ${docs}/README ${docs}/copyright ${docs}/changelog.gz ${docs}/NOTICES.gz ${docs}/sbom.cdx.json)
            set(root ${unpacked}/deb)
            run(COMMAND dpkg-deb -x ${first}/${package} ${root})
            expect_same_file(${root}/usr/bin/${NAME})
            expect_notices(${package} ${root}/${docs}/NOTICES.gz)
            # Debian Policy 12.3: documentation over 4 KB is compressed; copyright never is.
            file(GLOB docs_files ${root}/${docs}/*)
            foreach(doc IN LISTS docs_files)
                file(SIZE ${doc} size)
                if(size GREATER 4096 AND NOT doc MATCHES "(\\.gz|/copyright)$")
                    fail("${doc} has ${size} bytes and is not compressed")
                endif()
            endforeach()
            # The unpacked program runs, through the emulator of a cross build.
            execute_process(COMMAND ${EMULATOR} ${root}/usr/bin/${NAME}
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
    set(deb ${first}/${DEB})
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
        set(deb $ENV{TMPDIR}/${DEB})
    endif()
    execute_process(COMMAND lintian --pedantic -I --fail-on none ${deb}
        OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
    file(REMOVE_RECURSE $ENV{TMPDIR})
    string(REGEX REPLACE "[^\n]*running with root privileges[^\n]*\n?" "" report "${report}")
    message(STATUS "lintian --pedantic -I on ${DEB}, failing on ${FAIL_ON}:\n${report}")
    if(NOT status EQUAL 0)
        fail("lintian could not check ${DEB}")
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
        if(package MATCHES "\\.deb$")
            execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-deb --contents ${epoch}/${package}
                OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
            set(date " 1970-01-0[12] ")
        else()
            archive_listing(${epoch}/${package} listing VERBOSE)
            set(date " 0?[12] Jan +1970 ")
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
    # make-packages.cmake runs write, for that run alone; git, which reads no repository
    # of another user's, is told to trust the source tree.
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
                GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=${CPACK_PRODUCT_REPORT_SOURCE_DIR})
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
        expect_package_headers(${second} ${package} ignored)
        file(SHA256 ${first}/${package} one)
        file(SHA256 ${second}/${package} other)
        if(NOT one STREQUAL other)
            fail("${package} differs between two runs")
        endif()
    endforeach()
endif()

end_on_failures()
if(STEP STREQUAL "make")
    return()
endif()
message(STATUS "${STEP}: ${packages} as expected")
