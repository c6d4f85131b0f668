# The packages that cpack makes in a build tree, checked as a distributor would check
# them. Run as a script by the package tests, one STEP each:
#   make          makes the packages and, where the host has GNU tar, the source
#                 release into OUTPUT/first (the fixture the other steps use)
#   contents      each package holds exactly what it should, the build tree's binary
#                 byte for byte, and only the packages the build makes are there
#   lintian       lintian reports nothing on the .deb (FAIL_ON: the tags that fail)
#   reproducible  a second run, in another time zone and under umask 077, makes the
#                 same bytes; a run with SOURCE_DATE_EPOCH set for cpack alone dates
#                 every member with it
#
# cmake -DSTEP=<step> -DBUILD=<build tree> -DOUTPUT=<folder> -DNAME=<package stem>
#       -DVERSION=<version> -DFORMATS=<tar.gz|deb|zip,...> -DPROGRAM=<built binary>
#       -DSOURCE_RELEASE=<ON where the host can make it> [-DEMULATOR=<command|...>]
#       [-DFAIL_ON=<tags>] -P package_test.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" FORMATS "${FORMATS}")
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(first ${OUTPUT}/first)
set(failures 0)

# Counts a failure; lists in the message are shown with commas.
function(fail)
    string(JOIN "" message ${ARGN})
    string(REPLACE ";" ", " message "${message}")
    message("FAIL: ${message}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
endfunction()

function(run)
    execute_process(${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Makes the packages into folder; extra arguments go before cpack (an env command).
function(make_packages folder)
    file(REMOVE_RECURSE ${folder})
    set(configs CPackConfig)
    if(SOURCE_RELEASE)
        list(APPEND configs CPackSourceConfig)
    endif()
    foreach(config IN LISTS configs)
        run(COMMAND ${ARGN} ${CMAKE_CPACK_COMMAND} --config ${BUILD}/${config}.cmake -B ${folder}
            WORKING_DIRECTORY ${BUILD} OUTPUT_QUIET)
    endforeach()
    # The External generator's metadata and cpack's staging folder are no packages.
    file(GLOB metadata ${folder}/*.json)
    file(REMOVE_RECURSE ${metadata} ${folder}/_CPack_Packages)
endfunction()

# The members of an archive that CMake can read (.tar.gz, .zip), folders left out.
function(archive_members archive variable)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE listing
        COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "\n$" "" listing "${listing}")
    string(REPLACE "\n" ";" listing "${listing}")
    list(FILTER listing EXCLUDE REGEX "/$")
    list(SORT listing)
    set(${variable} ${listing} PARENT_SCOPE)
endfunction()

function(expect_members package actual)
    list(SORT ARGN)
    if(NOT "${actual}" STREQUAL "${ARGN}")
        fail("${package} holds ${actual}; expected ${ARGN}")
    endif()
endfunction()

function(expect_same_file packaged)
    file(SHA256 ${packaged} packaged_hash)
    file(SHA256 ${PROGRAM} built_hash)
    if(NOT packaged_hash STREQUAL built_hash)
        fail("${packaged} is not the build tree's ${PROGRAM}")
    endif()
endfunction()

if(STEP STREQUAL "make")
    make_packages(${first})
    file(GLOB made RELATIVE ${first} ${first}/*)
    message(STATUS "made: ${made}")
    return()
endif()

set(packages)
if(SOURCE_RELEASE)
    list(APPEND packages ${NAME}-${VERSION}.tar.gz)
endif()
foreach(format IN LISTS FORMATS)
    if(format STREQUAL "deb")
        list(APPEND packages ${DEB})
    else()
        list(APPEND packages ${NAME}-${VERSION}-${TARGET}.${format})
    endif()
endforeach()

if(STEP STREQUAL "contents")
    file(GLOB made RELATIVE ${first} ${first}/*)
    set(expected ${packages})
    list(TRANSFORM packages APPEND .sha256 OUTPUT_VARIABLE checksums)
    list(APPEND expected ${checksums})
    list(SORT expected)
    list(SORT made)
    if(NOT made STREQUAL expected)
        fail("cpack made ${made}; expected ${expected}")
    endif()
    foreach(package IN LISTS packages)
        file(SHA256 ${first}/${package} hash)
        file(READ ${first}/${package}.sha256 checksum)
        if(NOT checksum STREQUAL "${hash}  ${package}\n")
            fail("${package}.sha256 does not hold the package's SHA-256 as sha256sum writes it")
        endif()
    endforeach()

    set(unpacked ${OUTPUT}/unpacked)
    file(REMOVE_RECURSE ${unpacked})
    file(MAKE_DIRECTORY ${unpacked})
    foreach(package IN LISTS packages)
        set(stem ${NAME}-${VERSION}-${TARGET})
        if(package STREQUAL "${NAME}-${VERSION}.tar.gz")
            # The source release: the source tree, no build tree or version control, and
            # its time stamp for builds without .git.
            archive_members(${first}/${package} members)
            foreach(needed IN ITEMS CMakeLists.txt CMakePresets.json LICENSE src/main.cpp
                    src/multiply.cpp SOURCE_DATE_EPOCH)
                if(NOT "${NAME}-${VERSION}/${needed}" IN_LIST members)
                    fail("the source release lacks ${needed}")
                endif()
            endforeach()
            list(FILTER members INCLUDE REGEX "^${NAME}-${VERSION}/(build|\\.git)/")
            if(members)
                fail("the source release holds ${members}")
            endif()
        elseif(package MATCHES "\\.tar\\.gz$")
            archive_members(${first}/${package} members)
            set(docs ${stem}/share/doc/${NAME})
            expect_members(${package} "${members}" ${stem}/bin/${NAME} ${stem}/share/man/man1/${NAME}.1.gz
                ${docs}/LICENSE ${docs}/NOTICES ${docs}/README)
            run(COMMAND ${CMAKE_COMMAND} -E tar xf ${first}/${package} WORKING_DIRECTORY ${unpacked})
            expect_same_file(${unpacked}/${stem}/bin/${NAME})
        elseif(package MATCHES "\\.zip$")
            archive_members(${first}/${package} members)
            expect_members(${package} "${members}" ${stem}/${NAME}.exe ${stem}/LICENSE.txt
                ${stem}/NOTICES.txt ${stem}/README.txt)
            run(COMMAND ${CMAKE_COMMAND} -E tar xf ${first}/${package} WORKING_DIRECTORY ${unpacked})
            expect_same_file(${unpacked}/${stem}/${NAME}.exe)
            # file(READ) drops each CR, so a file whose every line ends in CR LF is as
            # long as what it reads plus one byte a line.
            foreach(text IN ITEMS LICENSE.txt NOTICES.txt README.txt)
                file(READ ${unpacked}/${stem}/${text} content)
                string(LENGTH "${content}" characters)
                string(REGEX REPLACE "[^\n]" "" line_ends "${content}")
                string(LENGTH "${line_ends}" lines)
                file(SIZE ${unpacked}/${stem}/${text} size)
                math(EXPR expected_size "${characters} + ${lines}")
                if(lines EQUAL 0 OR NOT size EQUAL expected_size)
                    fail("${text} in the zip has lines that do not end in CR LF")
                endif()
            endforeach()
        elseif(package MATCHES "\\.deb$")
            execute_process(COMMAND dpkg-deb --field ${first}/${package} Architecture Depends
                OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
            message(STATUS "${package}:\n${fields}")
            if(NOT fields MATCHES "Architecture: ${DEB_ARCHITECTURE}\n" OR fields MATCHES "Depends: [^\n]*:")
                fail("${package} has another architecture than ${DEB_ARCHITECTURE}, or an architecture-qualified Depends")
            endif()
            set(root ${unpacked}/deb)
            run(COMMAND dpkg-deb -x ${first}/${package} ${root})
            file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
            list(SORT members)
            set(docs usr/share/doc/${NAME})
            expect_members(${package} "${members}" usr/bin/${NAME} usr/share/man/man1/${NAME}.1.gz
                ${docs}/README ${docs}/copyright ${docs}/changelog.gz ${docs}/NOTICES.gz)
            expect_same_file(${root}/usr/bin/${NAME})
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
    # lintian leaves files in TMPDIR, and says when it runs as root.
    set(ENV{TMPDIR} ${OUTPUT})
    execute_process(COMMAND lintian --pedantic -I --fail-on ${FAIL_ON} ${first}/${DEB}
        OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
    string(REGEX REPLACE "[^\n]*running with root privileges[^\n]*\n?" "" report "${report}")
    message(STATUS "lintian --pedantic -I on ${DEB}, failing on ${FAIL_ON}:\n${report}")
    if(NOT status EQUAL 0)
        fail("lintian reports a tag it fails on")
    endif()
elseif(STEP STREQUAL "reproducible")
    set(second ${OUTPUT}/second)
    if(CMAKE_HOST_UNIX)
        make_packages(${second} ${CMAKE_COMMAND} -E env TZ=Asia/Tokyo sh -c "umask 077 && exec \"$0\" \"$@\"")
    else()
        make_packages(${second} ${CMAKE_COMMAND} -E env TZ=Asia/Tokyo)
    endif()
    foreach(package IN LISTS packages)
        file(SHA256 ${first}/${package} one)
        file(SHA256 ${second}/${package} other)
        if(NOT one STREQUAL other)
            fail("${package} differs between two runs")
        endif()
    endforeach()
    # A time stamp given to cpack alone.
    set(epoch ${OUTPUT}/epoch)
    make_packages(${epoch} ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=86400)
    foreach(package IN LISTS packages)
        if(package MATCHES "\\.(tar\\.gz|zip)$")
            execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${epoch}/${package}
                OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
            string(REGEX MATCHALL "[^\n]+" entries "${listing}")
            # Listed as "2 Jan  1970", or the day before west of UTC.
            list(FILTER entries EXCLUDE REGEX " [12] Jan +1970 ")
            if(entries)
                fail("with SOURCE_DATE_EPOCH=86400, ${package} holds ${entries}")
            endif()
        endif()
    endforeach()
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} failures")
endif()
message(STATUS "${STEP}: ${packages} as expected")
