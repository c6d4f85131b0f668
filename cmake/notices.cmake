# Writes the third-party notices of the program's binary: the runtimes linked into it,
# each named with the exact version linked, and their licences. What is linked in
# follows from the target and from how linking.cmake links the program; the version is
# that of the Debian package holding the library file the compiler links, which for a
# cross build is the cross toolchain's or the sysroot's, not the host's own.
#  - NOTICES, for the .tar.gz, the .zip and an install: after the list, each runtime's
#    copyright statement and the full texts of its licences.
#  - deb/NOTICES, for the .deb: the same list, then only what Debian does not ship in
#    /usr/share/common-licenses, to which it points for the rest.
set(PRODUCT_REPORT_NOTICES ${CMAKE_BINARY_DIR}/NOTICES)
set(PRODUCT_REPORT_DEB_NOTICES ${CMAKE_BINARY_DIR}/deb/NOTICES)
set(notices_dir ${PROJECT_SOURCE_DIR}/packaging/notices)

set(runtimes)
if(WIN32 AND NOT CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    list(APPEND runtimes gcc mingw-w64)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT PRODUCT_REPORT_LINKING STREQUAL "shared")
    if(PRODUCT_REPORT_LINKING STREQUAL "static-pie")
        list(APPEND runtimes glibc)
    endif()
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include <version>\n#ifndef _LIBCPP_VERSION\n#error\n#endif\nint main() {}"
        PRODUCT_REPORT_USES_LIBCXX)
    if(PRODUCT_REPORT_USES_LIBCXX)
        list(APPEND runtimes libcxx)
    endif()
    list(APPEND runtimes gcc)
endif()

# For each runtime: the library files that stand for it, and the licence whose text
# Debian ships in /usr/share/common-licenses.
set(libraries_glibc libc.a)
set(licence_glibc LGPL-2.1)
set(libraries_gcc libgcc.a)
if(NOT PRODUCT_REPORT_USES_LIBCXX)
    list(PREPEND libraries_gcc libstdc++.a)
endif()
set(licence_gcc GPL-3)
set(libraries_libcxx libc++.a libc++abi.a)
set(licence_libcxx Apache-2.0)
set(libraries_mingw-w64 libmsvcrt.a libwinpthread.a)

separate_arguments(compiler_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
file(READ ${notices_dir}/header.txt list_text)
if(NOT runtimes)
    file(READ ${notices_dir}/none.txt none)
    string(APPEND list_text "${none}")
endif()
set(full_statements)
set(deb_statements)
set(deb_licences)
foreach(runtime IN LISTS runtimes)
    set(packages)
    set(copyrights)
    foreach(library IN LISTS libraries_${runtime})
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -print-file-name=${library}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        file(REAL_PATH "${path}" path)
        execute_process(COMMAND dpkg-query --search ${path}
            OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(status EQUAL 0 AND owner MATCHES "^([^ ,]+): ")
            set(package ${CMAKE_MATCH_1})
            execute_process(COMMAND dpkg-query --show --showformat=\${Version} ${package}
                OUTPUT_VARIABLE version)
            list(APPEND packages "the Debian package ${package}, version ${version}")
            string(REGEX REPLACE ":.*" "" name ${package})
            list(APPEND copyrights /usr/share/doc/${name}/copyright)
        else()
            list(APPEND packages "${path}, which no Debian package on the build machine holds")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES packages)
    list(REMOVE_DUPLICATES copyrights)
    list(JOIN packages "; " linked)
    file(READ ${notices_dir}/${runtime}.txt summary)
    string(CONFIGURE "${summary}" summary @ONLY)
    string(APPEND list_text "${summary}")

    set(licence_texts)
    if(licence_${runtime})
        set(licence_texts /usr/share/common-licenses/${licence_${runtime}})
        list(APPEND deb_licences ${licence_${runtime}})
    endif()
    list(APPEND full_statements ${copyrights} ${licence_texts})
    list(APPEND deb_statements ${copyrights})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${notices_dir}/header.txt ${notices_dir}/none.txt ${notices_dir}/glibc.txt ${notices_dir}/gcc.txt
    ${notices_dir}/libcxx.txt ${notices_dir}/mingw-w64.txt)

# Appends each statement file to text, under its path.
function(append_statements text_variable)
    set(text "${${text_variable}}")
    list(REMOVE_DUPLICATES ARGN)
    foreach(statement IN LISTS ARGN)
        if(NOT EXISTS ${statement})
            message(FATAL_ERROR "${statement} is not on this machine, and the notices need it")
        endif()
        file(READ ${statement} statement_text)
        # GCC's statement covers all of GCC; of it, only the Runtime Library Exception is
        # not in /usr/share/common-licenses.
        string(FIND "${statement_text}" "GCC RUNTIME LIBRARY EXCEPTION" start)
        string(FIND "${statement_text}" "requirements of the license of GCC." end)
        if(text_variable STREQUAL "deb_text" AND start GREATER -1 AND end GREATER start)
            math(EXPR length "${end} + 35 - ${start}")
            string(SUBSTRING "${statement_text}" ${start} ${length} statement_text)
            set(statement "the GCC Runtime Library Exception, from ${statement}")
        endif()
        string(APPEND text "\n\n==== ${statement}\n\n${statement_text}")
    endforeach()
    set(${text_variable} "${text}" PARENT_SCOPE)
endfunction()

set(full_text "${list_text}")
if(runtimes)
    string(APPEND full_text "\nTheir copyright statements and the full texts of their licences follow.\n")
endif()
append_statements(full_text ${full_statements})
file(WRITE ${PRODUCT_REPORT_NOTICES} "${full_text}")

set(deb_text "${list_text}")
if(deb_licences)
    list(REMOVE_DUPLICATES deb_licences)
    list(TRANSFORM deb_licences PREPEND /usr/share/common-licenses/)
    list(JOIN deb_licences ", " deb_licences)
    string(APPEND deb_text "\nThe full texts of their licences are in ${deb_licences}. "
        "What Debian does not ship there follows.\n")
endif()
append_statements(deb_text ${deb_statements})
file(WRITE ${PRODUCT_REPORT_DEB_NOTICES} "${deb_text}")
