# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Authenticode-signs the zip's exe, with SHA-256, where cpack runs with a certificate
# and its private key named in its environment (never in the cache or the build tree):
#   PRODUCT_REPORT_SIGNING_CERT           the certificate (chain), a PEM file
#   PRODUCT_REPORT_SIGNING_KEY            its private key, an unencrypted PEM file
#   PRODUCT_REPORT_SIGNING_TIMESTAMP_URL  optional: an RFC 3161 time-stamping service
# Without them nothing is signed and the exe stays as built. osslsigncode signs on any
# host that has it (Debian's, MSYS2's); on Windows without it, signtool from the Windows
# SDK does, from a PFX file made of the two PEM files with openssl in a private temporary
# folder outside the build tree, removed after. Without a time-stamping service the
# signature's signing time is SOURCE_DATE_EPOCH, so that the same key signs the same exe
# to the same bytes. No message names the key.
#
# make-packages.cmake includes this file and calls sign_program(EXE).

# A tool's output with the key's path hidden.
function(signing_log log variable)
    string(REPLACE "$ENV{PRODUCT_REPORT_SIGNING_KEY}" "PRODUCT_REPORT_SIGNING_KEY" log "${log}")
    set(${variable} "${log}" PARENT_SCOPE)
endfunction()

# Signs with signtool (Windows SDK): /fd SHA256, with /tr and /td SHA256 for an RFC 3161
# time stamp, from a PFX file of the certificate and the key without a password.
function(sign_with_signtool exe cert key url)
    find_program(SIGNTOOL_PROGRAM signtool)
    find_program(OPENSSL_PROGRAM openssl)
    if(NOT SIGNTOOL_PROGRAM OR NOT OPENSSL_PROGRAM)
        message(FATAL_ERROR "Signing the exe on Windows needs osslsigncode, or the Windows SDK's "
            "signtool and openssl (Git for Windows has one) on PATH")
    endif()
    string(RANDOM LENGTH 16 folder_name)
    set(folder "$ENV{TEMP}/product-report-signing-${folder_name}")
    file(MAKE_DIRECTORY ${folder})
    set(pfx ${folder}/signing.pfx)
    execute_process(COMMAND ${OPENSSL_PROGRAM} pkcs12 -export -in ${cert} -inkey ${key} -out ${pfx}
                            -passout pass:
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(status EQUAL 0)
        set(timestamp)
        if(url)
            set(timestamp /tr ${url} /td SHA256)
        endif()
        execute_process(COMMAND ${SIGNTOOL_PROGRAM} sign /fd SHA256 /f ${pfx} ${timestamp} ${exe}
            OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    endif()
    file(REMOVE_RECURSE ${folder})
    if(NOT status EQUAL 0)
        signing_log("${log}" log)
        message(FATAL_ERROR "Could not sign ${exe}:\n${log}")
    endif()
endfunction()

function(sign_program exe)
    set(cert "$ENV{PRODUCT_REPORT_SIGNING_CERT}")
    set(key "$ENV{PRODUCT_REPORT_SIGNING_KEY}")
    set(url "$ENV{PRODUCT_REPORT_SIGNING_TIMESTAMP_URL}")
    if(cert STREQUAL "" AND key STREQUAL "")
        return()
    endif()
    if(cert STREQUAL "" OR key STREQUAL "")
        message(FATAL_ERROR "PRODUCT_REPORT_SIGNING_CERT and PRODUCT_REPORT_SIGNING_KEY sign the exe together: "
            "set both, or neither")
    endif()
    if(NOT EXISTS "${cert}")
        message(FATAL_ERROR "PRODUCT_REPORT_SIGNING_CERT names no file: ${cert}")
    endif()
    if(NOT EXISTS "${key}")
        message(FATAL_ERROR "PRODUCT_REPORT_SIGNING_KEY names no file")
    endif()

    find_program(OSSLSIGNCODE_PROGRAM osslsigncode)
    if(OSSLSIGNCODE_PROGRAM)
        set(timestamp -time $ENV{SOURCE_DATE_EPOCH})
        if(url)
            set(timestamp -ts ${url})
        endif()
        set(signed ${exe}.signed)
        file(REMOVE ${signed})
        execute_process(COMMAND ${OSSLSIGNCODE_PROGRAM} sign -certs ${cert} -key ${key} -h sha256
                                -n ${CPACK_PACKAGE_NAME} ${timestamp} -in ${exe} -out ${signed}
            OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            file(REMOVE ${signed})
            signing_log("${log}" log)
            message(FATAL_ERROR "osslsigncode could not sign ${exe}:\n${log}")
        endif()
        file(RENAME ${signed} ${exe})
    elseif(CMAKE_HOST_WIN32)
        sign_with_signtool(${exe} ${cert} ${key} "${url}")
    else()
        message(FATAL_ERROR "Signing the exe needs osslsigncode (Debian's osslsigncode)")
    endif()
    # The permissions that install gives a program, whatever the tool left.
    file(CHMOD ${exe} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)

    set(subject "the certificate PRODUCT_REPORT_SIGNING_CERT names")
    find_program(OPENSSL_PROGRAM openssl)
    if(OPENSSL_PROGRAM)
        execute_process(COMMAND ${OPENSSL_PROGRAM} x509 -noout -subject -nameopt oneline -in ${cert}
            OUTPUT_VARIABLE subject OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        string(REGEX REPLACE "^subject= *" "" subject "${subject}")
    endif()
    get_filename_component(name ${exe} NAME)
    message(STATUS "${name}: signed with ${subject}")
endfunction()
