# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# write_runtime_notices(LINKED <runtime>... LOADED <runtime>... LICENCE <place>
#                       LINKED_IN <variable> SOURCES <variable>)
# writes the third-party notices of the program's binary: the runtimes linked into it
# (LINKED, from the toolchain's branch of cmake/toolchains.cmake, in the order they are
# listed), each named with the exact version linked, and their licences. LICENCE is
# where an install's NOTICES says the program's own licence is; LINKED_IN is set to the
# runtimes named, empty where the binary links every runtime dynamically, and SOURCES to
# the Debian source packages they were built from, "<package> (= <version>)" each, where
# the host has Debian's package database.
#
# The version and the licence texts come from the best source the host has:
#  - on a host with Debian's package database, the package that holds the library file
#    the compiler links (for a cross build the cross toolchain's or the sysroot's), its
#    copyright file and the licence texts in /usr/share/common-licenses;
#  - elsewhere, the version that the compiler's and headers' own macros state, and the
#    licence files that the host keeps in share/licenses/<package>/ (MSYS2, Fedora, Arch);
#  - where the host has no licence file, the licence's SPDX identifier and the address
#    where its text is published, which configure says in one line.
#
# It writes, in the current binary folder:
#  - NOTICES, for the .tar.gz and an install, and zip/NOTICES, the source of the zip's
#    NOTICES.txt: after the list, each runtime's copyright statement and the full texts
#    of its licences;
#  - deb/NOTICES, for the .deb, where the host has Debian's package database: the same
#    list, then only what Debian does not ship in /usr/share/common-licenses, to which it
#    points for the rest;
#  - runtimes.json, the facts of the runtimes linked in and of those that the system
#    loader loads for the program (LOADED), for the SBOM (sbom.cmake): each one's
#    version, licence, supplier, copyright holders, package URL, the SHA-256 of the
#    library file that stands for it, the names of its shared libraries and the
#    runtimes that it calls.
find_program(DPKG_QUERY_PROGRAM dpkg-query)
mark_as_advanced(DPKG_QUERY_PROGRAM)
# The SBOM's own JSON writing and reading of an ELF file's needs, for runtimes.json.
include(${CMAKE_CURRENT_LIST_DIR}/sbom.cmake)

separate_arguments(compiler_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
# The library file that the compiler links for a name, or nothing where it has none.
# MSVC's linker looks in the folders of the LIB environment variable.
function(linked_library library variable)
    set(path)
    if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
        set(folders "$ENV{LIB}")
        foreach(folder IN LISTS folders)
            if(EXISTS "${folder}/${library}")
                file(REAL_PATH "${folder}/${library}" path)
                break()
            endif()
        endforeach()
    else()
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -print-file-name=${library}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
            file(REAL_PATH "${path}" path)
        else()
            set(path)
        endif()
    endif()
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

# The installed Debian package that holds a file, as "<package>[:<architecture>]", or
# nothing. dpkg knows the files of /lib under that name, which a merged /usr reaches
# through /usr/lib too.
function(debian_package path variable)
    set(candidates "${path}")
    if(path MATCHES "^/usr(/lib.*)$")
        list(APPEND candidates "${CMAKE_MATCH_1}")
    endif()
    set(package)
    foreach(candidate IN LISTS candidates)
        execute_process(COMMAND ${DPKG_QUERY_PROGRAM} --search ${candidate}
            OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(status EQUAL 0 AND owner MATCHES "^([^ ,]+): ")
            set(package ${CMAKE_MATCH_1})
            break()
        endif()
    endforeach()
    set(${variable} "${package}" PARENT_SCOPE)
endfunction()

# The distribution whose package manager provided the runtimes, from /etc/os-release:
# its name and home page (the runtimes' supplier), and its ID and VERSION_ID, which
# their package URLs name as purl's definition of its deb type asks
# (pkg:deb/debian/<package>@<version>?arch=<architecture>&distro=debian-12).
set(os_name Debian)
set(os_url https://www.debian.org/)
set(os_id debian)
set(os_version_id)
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_release REGEX "^(NAME|HOME_URL|ID|VERSION_ID)=")
    foreach(line IN LISTS os_release)
        if(line MATCHES "^([A-Z_]+)=\"?([^\"]*)\"?$")
            set(value "${CMAKE_MATCH_2}")
            if(CMAKE_MATCH_1 STREQUAL "NAME")
                set(os_name "${value}")
            elseif(CMAKE_MATCH_1 STREQUAL "HOME_URL")
                set(os_url "${value}")
            elseif(CMAKE_MATCH_1 STREQUAL "ID")
                string(TOLOWER "${value}" os_id)
            else()
                set(os_version_id "${value}")
            endif()
        endif()
    endforeach()
endif()

# A package URL's name or version as purl's own rules write it: "+" (in Debian's
# versions and names) percent-encoded, the epoch's colon kept, as its own examples do.
function(purl_text text variable)
    string(REPLACE "%" "%25" text "${text}")
    string(REPLACE "+" "%2B" text "${text}")
    string(REPLACE " " "%20" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Resolves one runtime from its facts (release/notices/<runtime>.cmake): the Debian
# packages or files it was linked from, its version, its copyright statement and licence
# texts, or failing those its SPDX identifier; and appends its entry and statements to
# the lists of write_runtime_notices.
function(resolve_runtime runtime)
    set(version "${version_${runtime}}")
    foreach(fact IN ITEMS libraries shared_libraries sonames supplier copyright calls debian_licence
            licence_folders spdx text_at debian_excerpt_from debian_excerpt_to)
        set(${fact})
    endforeach()
    set(version_number)
    include(${notices_dir}/${runtime}.cmake)
    # What the system loader loads is the shared library, of its own package.
    if(resolving_loaded AND shared_libraries)
        set(libraries ${shared_libraries})
    endif()

    set(packages)
    set(sources)
    set(copyrights)
    set(debian_upstream)
    set(debian_purl)
    set(files)
    foreach(library IN LISTS libraries)
        linked_library(${library} path)
        set(package)
        if(path)
            list(APPEND files "${library}|${path}")
        endif()
        if(DPKG_QUERY_PROGRAM AND path)
            debian_package(${path} package)
        endif()
        if(package)
            execute_process(COMMAND ${DPKG_QUERY_PROGRAM} --show
                    --showformat=\${Version}|\${source:Package}|\${source:Version}|\${Architecture} ${package}
                OUTPUT_VARIABLE fields)
            string(REPLACE "|" ";" fields "${fields}")
            list(GET fields 0 package_version)
            list(GET fields 1 source_package)
            list(GET fields 2 source_version)
            list(GET fields 3 architecture)
            list(APPEND packages "the Debian package ${package}, version ${package_version}")
            # The SBOM's version: the upstream part of the first package's version, without
            # Debian's epoch and revision; its package URL, that package's.
            if(NOT debian_upstream)
                string(REGEX REPLACE "^[0-9]+:" "" debian_upstream "${package_version}")
                string(REGEX REPLACE "-[^-]*$" "" debian_upstream "${debian_upstream}")
                string(REGEX REPLACE ":.*" "" purl_name ${package})
                purl_text("${purl_name}" purl_name)
                purl_text("${package_version}" purl_version)
                set(debian_purl "pkg:deb/${os_id}/${purl_name}@${purl_version}?arch=${architecture}")
                if(os_version_id)
                    string(APPEND debian_purl "&distro=${os_id}-${os_version_id}")
                endif()
            endif()
            list(APPEND sources "${source_package} (= ${source_version})")
            string(REGEX REPLACE ":.*" "" name ${package})
            list(APPEND copyrights /usr/share/doc/${name}/copyright)
        elseif(path)
            list(APPEND packages "${path}, version ${version}")
        endif()
    endforeach()
    if(NOT packages)
        list(APPEND packages "version ${version}")
    endif()
    list(REMOVE_DUPLICATES packages)
    list(JOIN packages "; " linked)
    # Where Debian built it, its source packages, which NOTICES and the SBOM name too.
    set(debian_source)
    if(sources)
        list(REMOVE_DUPLICATES sources)
        list(APPEND linked_sources ${sources})
        list(JOIN sources ", " debian_source)
        string(REPLACE " (= " ", version " debian_source "${debian_source}")
        string(REPLACE ")" "" debian_source "${debian_source}")
        set(debian_source "\n    On Debian: source package ${debian_source}.")
    endif()
    # A runtime that is only ever loaded (libc++abi, libunwind) has no entry.
    set(entry)
    if(EXISTS ${notices_dir}/${runtime}.txt)
        file(READ ${notices_dir}/${runtime}.txt entry)
        string(CONFIGURE "${entry}" entry @ONLY)
    endif()

    # Where Debian's files are missing, the host's own licence folders stand in.
    set(texts)
    if(copyrights AND debian_licence)
        set(texts /usr/share/common-licenses/${debian_licence})
        list(APPEND deb_licences ${debian_licence})
    endif()
    foreach(file IN LISTS copyrights texts)
        if(NOT EXISTS ${file})
            set(copyrights)
            set(texts)
            break()
        endif()
    endforeach()
    if(NOT copyrights)
        foreach(folder IN LISTS licence_folders)
            file(GLOB found LIST_DIRECTORIES false
                ${compiler_prefix}/share/licenses/${folder}/* /usr/share/licenses/${folder}/*)
            list(SORT found)
            list(APPEND texts ${found})
        endforeach()
        list(REMOVE_DUPLICATES texts)
    endif()
    if(copyrights OR texts)
        list(APPEND full_statements ${copyrights} ${texts})
        list(APPEND deb_statements ${copyrights})
        # The part of a statement that the .deb carries, where the rest is in
        # /usr/share/common-licenses.
        foreach(copyright IN LISTS copyrights)
            string(MAKE_C_IDENTIFIER "${copyright}" id)
            set(debian_excerpt_${id} "${debian_excerpt_from};${debian_excerpt_to}" PARENT_SCOPE)
        endforeach()
    else()
        list(APPEND named_only ${runtime})
        string(APPEND entry "  Licence text: not on the build machine. SPDX: ${spdx}; the text\n"
            "    is published at ${text_at}.\n")
    endif()
    # Its facts for the SBOM (sbom.cmake): the version of the package it came from where
    # a package manager says, else the version alone, where the facts give one
    # (version_number) that NOTICES states with a note; its SPDX expression and the
    # Debian source packages it was built from; its supplier (the distribution whose
    # package it is, else its makers), copyright holders and package URL (Debian's, else
    # a generic one); its first library file, with that file's SHA-256; and what the
    # dependency graph is made of (its files, the names of its shared libraries, what
    # its code calls).
    set(supplier_url)
    if(debian_upstream)
        set(version_number "${debian_upstream}")
        set(supplier "${os_name}")
        set(supplier_url "${os_url}")
    elseif(NOT version_number)
        set(version_number "${version}")
    endif()
    set(purl "${debian_purl}")
    if(NOT purl)
        purl_text("${runtime}" purl_name)
        purl_text("${version_number}" purl_version)
        set(purl "pkg:generic/${purl_name}@${purl_version}")
    endif()
    set(file_name)
    set(file_hash)
    set(paths)
    foreach(entry_file IN LISTS files)
        string(REPLACE "|" ";" entry_file "${entry_file}")
        list(GET entry_file 1 path)
        list(APPEND paths ${path})
        if(NOT file_name)
            list(GET entry_file 0 file_name)
            file(SHA256 ${path} file_hash)
        endif()
    endforeach()
    foreach(fact IN ITEMS supplier supplier_url copyright purl file_name file_hash sonames calls paths)
        set(sbom_${fact}_${runtime} "${${fact}}" PARENT_SCOPE)
    endforeach()
    set(sbom_version_${runtime} "${version_number}" PARENT_SCOPE)
    set(sbom_spdx_${runtime} "${spdx}" PARENT_SCOPE)
    set(sbom_debian_${runtime} "${sources}" PARENT_SCOPE)
    foreach(list IN ITEMS full_statements deb_statements deb_licences named_only linked_sources)
        set(${list} "${${list}}" PARENT_SCOPE)
    endforeach()
    set(list_text "${list_text}${entry}" PARENT_SCOPE)
endfunction()

# Appends each statement file to text, under its path; a text that is already there,
# under another path, is not repeated.
function(append_statements text_variable)
    set(text "${${text_variable}}")
    set(seen)
    foreach(statement IN LISTS ARGN)
        file(SHA256 ${statement} hash)
        if(hash IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${hash})
        file(READ ${statement} statement_text)
        # For deb/NOTICES, only the part that /usr/share/common-licenses lacks.
        string(MAKE_C_IDENTIFIER "${statement}" id)
        set(excerpt "${debian_excerpt_${id}}")
        list(LENGTH excerpt bounds)
        if(text_variable STREQUAL "deb_text" AND bounds EQUAL 2)
            list(GET excerpt 0 from)
            list(GET excerpt 1 to)
            string(FIND "${statement_text}" "${from}" start)
            string(FIND "${statement_text}" "${to}" end)
            string(LENGTH "${to}" to_length)
            if(from AND start GREATER -1 AND end GREATER start)
                math(EXPR length "${end} + ${to_length} - ${start}")
                string(SUBSTRING "${statement_text}" ${start} ${length} statement_text)
                set(statement "${statement}, from \"${from}\" on")
            endif()
        endif()
        string(STRIP "${statement_text}" statement_text)
        string(APPEND text "\n\n==== ${statement}\n\n${statement_text}\n")
    endforeach()
    set(${text_variable} "${text}" PARENT_SCOPE)
endfunction()

# Writes the notices for a package whose own licence is at licence_file.
function(write_notices_file file licence_file tail)
    file(READ ${notices_dir}/header.txt text)
    string(CONFIGURE "${text}" text @ONLY)
    if(runtimes)
        string(APPEND text "Its binary also contains code from the runtimes listed below, each under its\n"
            "own licence, in the exact versions named there.\n${list_text}${tail}")
    else()
        file(READ ${notices_dir}/none.txt none)
        string(APPEND text "${none}")
    endif()
    write_text(${file} "${text}" UNIX)
endfunction()

function(resolve_loaded_runtime runtime)
    # Their facts see the runtimes that the build loads, as those linked in see theirs.
    set(runtimes ${arg_LOADED})
    set(resolving_loaded ON)
    resolve_runtime(${runtime})
    foreach(fact IN ITEMS version spdx debian supplier supplier_url copyright purl file_name file_hash
            sonames calls paths)
        set(sbom_${fact}_${runtime} "${sbom_${fact}_${runtime}}" PARENT_SCOPE)
    endforeach()
endfunction()

# The runtimes of this build that a runtime's code calls, into variable: for one that the
# system loader loads, those whose shared libraries its own need (readelf's NEEDED
# entries), as the link is; for one linked in, or where its files cannot be read, the
# runtimes of this build among those its facts say it calls.
function(runtime_calls runtime loaded variable)
    set(present ${arg_LINKED} ${arg_LOADED})
    set(called)
    set(needed)
    if(loaded AND CMAKE_READELF AND sbom_paths_${runtime})
        foreach(path IN LISTS sbom_paths_${runtime})
            sbom_needed_libraries(${CMAKE_READELF} ${path} libraries)
            if(libraries STREQUAL "NOTFOUND")
                set(needed)
                break()
            endif()
            list(APPEND needed ${libraries})
        endforeach()
    endif()
    if(needed)
        foreach(other IN LISTS present)
            foreach(library IN LISTS needed)
                if(NOT other STREQUAL runtime AND library MATCHES "${sbom_sonames_${other}}")
                    list(APPEND called ${other})
                endif()
            endforeach()
        endforeach()
    else()
        foreach(other IN LISTS sbom_calls_${runtime})
            if(other IN_LIST present AND NOT other STREQUAL runtime)
                list(APPEND called ${other})
            endif()
        endforeach()
    endif()
    list(REMOVE_DUPLICATES called)
    set(${variable} "${called}" PARENT_SCOPE)
endfunction()

function(write_runtime_notices)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "LICENCE;LINKED_IN;SOURCES" "LINKED;LOADED")
    set(notices_dir ${PROJECT_SOURCE_DIR}/release/notices)

    # The runtimes' versions as the compiler and the headers state them: one probe,
    # compiled (not linked, so that it works for every target), whose object holds them as
    # a string.
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/runtime-versions${CMAKE_STATIC_LIBRARY_SUFFIX})
    try_compile(versions_probed
        SOURCE_FROM_FILE runtime_versions.cpp ${notices_dir}/runtime-versions.cpp
        CXX_STANDARD 20
        COPY_FILE ${probe})
    unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
    if(NOT versions_probed)
        message(FATAL_ERROR "Cannot compile ${notices_dir}/runtime-versions.cpp with this compiler")
    endif()
    # The string is "PRODUCT_REPORT_VERSIONS[key=version,...,]": commas, as a semicolon in
    # what file(STRINGS) reads would stay escaped and make the whole string one entry.
    file(STRINGS ${probe} versions REGEX "PRODUCT_REPORT_VERSIONS\\[[^]]*\\]" LIMIT_COUNT 1)
    string(REGEX MATCH "PRODUCT_REPORT_VERSIONS\\[([^]]*)\\]" versions "${versions}")
    string(REGEX REPLACE ",$" "" versions "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" versions "${versions}")
    foreach(entry IN LISTS versions)
        string(REPLACE "=" ";" entry "${entry}")
        list(GET entry 0 key)
        list(GET entry 1 version_${key})
    endforeach()

    # What is linked in, in the order NOTICES lists it.
    set(runtimes ${arg_LINKED})

    # Each runtime's entry in the list, with what it was linked from; and the statement
    # files that follow the list in NOTICES and in deb/NOTICES.
    set(full_statements)
    set(deb_statements)
    set(deb_licences)
    set(list_text)
    set(named_only)
    set(linked_sources)
    get_filename_component(compiler_prefix ${CMAKE_CXX_COMPILER} DIRECTORY)
    get_filename_component(compiler_prefix ${compiler_prefix} DIRECTORY)

    foreach(runtime IN LISTS runtimes)
        resolve_runtime(${runtime})
    endforeach()
    if(named_only)
        list(JOIN named_only ", " named_only)
        message(STATUS "NOTICES: this host has no licence files of ${named_only}, so NOTICES names "
            "their licences by SPDX identifier and where their texts are published")
    endif()
    file(GLOB notice_sources ${notices_dir}/*)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice_sources})

    set(full_text)
    if(full_statements)
        set(full_text "\nTheir copyright statements and the full texts of their licences follow.\n")
        append_statements(full_text ${full_statements})
    endif()
    write_notices_file(${CMAKE_CURRENT_BINARY_DIR}/NOTICES "${arg_LICENCE}" "${full_text}")
    write_notices_file(${CMAKE_CURRENT_BINARY_DIR}/zip/NOTICES LICENSE.txt "${full_text}")

    if(DPKG_QUERY_PROGRAM)
        set(deb_text)
        if(deb_licences)
            list(REMOVE_DUPLICATES deb_licences)
            list(TRANSFORM deb_licences PREPEND /usr/share/common-licenses/)
            list(JOIN deb_licences ", " deb_licences)
            string(CONCAT deb_text "\nThe full texts of their licences are in ${deb_licences}. "
                "What Debian does not ship there follows.\n")
        endif()
        append_statements(deb_text ${deb_statements})
        write_notices_file(${CMAKE_CURRENT_BINARY_DIR}/deb/NOTICES /usr/share/doc/product-report/copyright "${deb_text}")
    endif()

    # The runtimes' facts for the SBOM, as JSON that sbom.cmake reads when it makes the
    # packages: those linked in (contained), as resolved above, and those that the system
    # loader loads for the program, resolved alike, which NOTICES does not list as the
    # binary does not hold them; each with what it calls. A Windows exe also imports
    # Windows' own DLLs, which are no runtime of its: there the lists of what each part
    # calls are not complete.
    foreach(runtime IN LISTS arg_LOADED)
        resolve_loaded_runtime(${runtime})
    endforeach()
    set(facts "{}")
    if(WIN32)
        string(JSON facts SET "${facts}" complete false)
    else()
        string(JSON facts SET "${facts}" complete true)
    endif()
    foreach(linking IN ITEMS contained loaded)
        if(linking STREQUAL "contained")
            set(listed ${runtimes})
        else()
            set(listed ${arg_LOADED})
        endif()
        string(JSON facts SET "${facts}" ${linking} "[]")
        set(index 0)
        foreach(runtime IN LISTS listed)
            string(JSON facts SET "${facts}" ${linking} ${index} "{}")
            set(sbom_name_${runtime} ${runtime})
            foreach(fact IN ITEMS name version spdx supplier supplier_url copyright purl file_name file_hash sonames)
                sbom_quote("${sbom_${fact}_${runtime}}" value)
                string(JSON facts SET "${facts}" ${linking} ${index} ${fact} "${value}")
            endforeach()
            set(is_loaded OFF)
            if(linking STREQUAL "loaded")
                set(is_loaded ON)
            endif()
            runtime_calls(${runtime} ${is_loaded} called)
            sbom_strings(called ${called})
            string(JSON facts SET "${facts}" ${linking} ${index} calls "${called}")
            sbom_strings(sources ${sbom_debian_${runtime}})
            string(JSON facts SET "${facts}" ${linking} ${index} debian "${sources}")
            math(EXPR index "${index} + 1")
        endforeach()
    endforeach()
    write_text(${CMAKE_CURRENT_BINARY_DIR}/runtimes.json "${facts}" UNIX)
    set(${arg_LINKED_IN} "${runtimes}" PARENT_SCOPE)
    list(REMOVE_DUPLICATES linked_sources)
    set(${arg_SOURCES} "${linked_sources}" PARENT_SCOPE)
endfunction()
