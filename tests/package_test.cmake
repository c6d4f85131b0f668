# The packages that cpack makes in a build tree, checked as a distributor would check
# them. Run as a script by the package tests, one STEP each:
#   make          makes the packages and, where the host has GNU tar, the source
#                 release into OUTPUT/first (the fixture the other steps use), and
#                 once more with SOURCE_DATE_EPOCH=86400 set for cpack alone into
#                 OUTPUT/epoch
#   contents      each package holds exactly what it should, the build tree's binary
#                 byte for byte, and only the packages the build makes are there
#   dates         every member of the OUTPUT/epoch packages is dated 86400
#   lintian       lintian reports nothing on the .deb (FAIL_ON: the tags that fail)
#   reproducible  a second run, in another time zone and under umask 077, makes the
#                 same bytes
# What the packages are called and which the build makes, the script reads from the
# build tree's CPack configuration. contents and dates need nothing but CMake, so a
# Windows CMake runs them too.
#
# cmake -DSTEP=<step> -DBUILD=<build tree> -DOUTPUT=<folder> -DPROGRAM=<built binary>
#       [-DEMULATOR=<command|...>] [-DFAIL_ON=<tags>] -P package_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${BUILD}/CPackConfig.cmake)
set(NAME ${CPACK_PACKAGE_NAME})
set(FORMATS ${CPACK_PRODUCT_REPORT_FORMATS})
set(SOURCE_RELEASE ${CPACK_PRODUCT_REPORT_GNU_TAR})
set(DEB ${CPACK_PRODUCT_REPORT_DEB_FILE_NAME})
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(first ${OUTPUT}/first)
set(epoch ${OUTPUT}/epoch)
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
# make step does to a copy).
get_filename_component(program_name ${PROGRAM} NAME)
set(stripped ${OUTPUT}/stripped/${program_name})
function(expect_same_file packaged)
    file(SHA256 ${packaged} packaged_hash)
    file(SHA256 ${stripped} built_hash)
    if(NOT packaged_hash STREQUAL built_hash)
        fail("${packaged} is not the build tree's ${PROGRAM}, stripped")
    endif()
endfunction()

if(STEP STREQUAL "make")
    file(REMOVE_RECURSE ${OUTPUT}/stripped)
    file(COPY ${PROGRAM} DESTINATION ${OUTPUT}/stripped)
    if(CPACK_PRODUCT_REPORT_STRIP)
        run(COMMAND ${CPACK_PRODUCT_REPORT_STRIP} ${stripped})
    endif()
    make_packages(${first})
    make_packages(${epoch} ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=86400)
    file(GLOB made RELATIVE ${first} ${first}/*)
    message(STATUS "made: ${made}")
    return()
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
    set(stem ${CPACK_PACKAGE_FILE_NAME})
    set(source_stem ${CPACK_SOURCE_PACKAGE_FILE_NAME})
    foreach(package IN LISTS packages)
        if(package STREQUAL source_release)
            # The source release: the source tree, no build tree or version control, and
            # its time stamp for builds without .git.
            archive_members(${first}/${package} members)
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
        elseif(package MATCHES "\\.tar\\.gz$")
            archive_members(${first}/${package} members)
            set(docs ${stem}/share/doc/${NAME})
            expect_members(${package} "${members}" ${stem}/bin/${NAME} ${stem}/share/man/man1/${NAME}.1.gz
                ${docs}/LICENSE ${docs}/NOTICES ${docs}/README ${docs}/changelog)
            run(COMMAND ${CMAKE_COMMAND} -E tar xf ${first}/${package} WORKING_DIRECTORY ${unpacked})
            expect_same_file(${unpacked}/${stem}/bin/${NAME})
        elseif(package MATCHES "\\.zip$")
            archive_members(${first}/${package} members)
            expect_members(${package} "${members}" ${stem}/${NAME}.exe ${stem}/LICENSE.txt
                ${stem}/NOTICES.txt ${stem}/README.txt)
            run(COMMAND ${CMAKE_COMMAND} -E tar xf ${first}/${package} WORKING_DIRECTORY ${unpacked})
            expect_same_file(${unpacked}/${stem}/${NAME}.exe)
            foreach(text IN ITEMS LICENSE.txt NOTICES.txt README.txt)
                expect_crlf(${unpacked}/${stem}/${text})
            endforeach()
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
    execute_process(COMMAND lintian --pedantic -I --fail-on none ${first}/${DEB}
        OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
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
    # The packages made with SOURCE_DATE_EPOCH=86400 for cpack alone.
    foreach(package IN LISTS packages)
        if(package MATCHES "\\.(tar\\.gz|zip)$")
            execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${epoch}/${package}
                OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
            string(REGEX MATCHALL "[^\n]+" entries "${listing}")
            # Listed as "2 Jan  1970" (as "02 Jan  1970" by a Windows CMake), or the day
            # before west of UTC.
            list(FILTER entries EXCLUDE REGEX " 0?[12] Jan +1970 ")
            if(entries)
                fail("with SOURCE_DATE_EPOCH=86400, ${package} holds ${entries}")
            endif()
        endif()
    endforeach()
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
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} failures")
endif()
message(STATUS "${STEP}: ${packages} as expected")
