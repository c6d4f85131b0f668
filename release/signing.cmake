# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Authenticode-signs the zip's exe, with SHA-256, and signs its SBOM, where cpack runs
# with a certificate and its private key named in its environment (never in the cache
# or the build tree):
#   PRODUCT_REPORT_SIGNING_CERT           the certificate with its chain up to its root,
#                                         a PEM file
#   PRODUCT_REPORT_SIGNING_KEY            its private key, a PEM file
#   PRODUCT_REPORT_SIGNING_KEY_PASSWORD_FILE  for an encrypted key: a file that holds its
#                                         pass phrase
#   PRODUCT_REPORT_SIGNING_TIMESTAMP_URL  optional: an RFC 3161 time-stamping service
# Without them nothing is signed and the exe stays as built.
#
# Before it signs, openssl checks what Windows would check after, as osslsigncode 2.9
# signs with an expired certificate and with one without code signing, and reports
# another key's in some 25 lines of OpenSSL's errors (2027-01-02): that the certificate
# is valid now, allows code signing (its extended key usage) and is the key's; after,
# osslsigncode verifies the signed exe against the certificate's chain. Any failure
# stops cpack with one message naming the cause, and no zip of that name is left in
# the output folder, neither of this run nor of an earlier one. No tool is given a
# terminal to ask for a pass phrase, and no message names the key.
#
# osslsigncode signs on any host that has it (Debian's, MSYS2's); on Windows without it,
# signtool from the Windows SDK does, from a PFX file made of the two PEM files with
# openssl in a private temporary folder outside the build tree, removed after. Without a
# time-stamping service osslsigncode is given SOURCE_DATE_EPOCH as the signing time, so
# that the same key signs the same exe to the same bytes; signtool takes no signing time,
# so its signatures are not held to that (and its branch has not run here).
#
# The SBOM is signed with cdxgen's cdx-sign, as JSON Signature Format inside the
# document (RS512 for an RSA key, ES256/ES384/ES512 for an elliptic-curve one, Ed25519),
# which cdx-validate and cdx-verify check with the certificate's public key: a consumer
# of the SBOM reads it and its signature in one file, with the tools that read
# CycloneDX. RSA's and Ed25519's signatures are deterministic, so the same key signs
# the same SBOM to the same bytes.
#
# archive.cmake includes this file and calls sign_program(EXE), then, once it has
# written the SBOM, sign_sbom(SBOM).

# A tool's output with the key's path hidden, indented under a message.
function(signing_log log variable)
    string(REPLACE "$ENV{PRODUCT_REPORT_SIGNING_KEY}" "PRODUCT_REPORT_SIGNING_KEY" log "${log}")
    string(STRIP "${log}" log)
    string(REPLACE "\n" "\n  " log "${log}")
    set(${variable} "${log}" PARENT_SCOPE)
endfunction()

# Stops cpack, saying why, with no zip of this name in the output folder.
function(signing_stop)
    string(JOIN "" text ${ARGN})
    set(package ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
    file(REMOVE ${package} ${package}.sha256)
    message(FATAL_ERROR "Signing stopped, no zip made: ${text}")
endfunction()

# Runs a signing tool with no terminal to read from: its status and output.
function(signing_run status_variable log_variable)
    set(nothing /dev/null)
    if(CMAKE_HOST_WIN32)
        set(nothing NUL)
    endif()
    execute_process(COMMAND ${ARGN} INPUT_FILE ${nothing}
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    set(${status_variable} "${status}" PARENT_SCOPE)
    set(${log_variable} "${log}" PARENT_SCOPE)
endfunction()

# Signs with signtool (Windows SDK): /fd SHA256, with /tr and /td SHA256 for an RFC 3161
# time stamp, from a PFX file of the certificate and the key without a password.
function(sign_with_signtool exe cert key url)
    find_program(SIGNTOOL_PROGRAM signtool)
    if(NOT SIGNTOOL_PROGRAM)
        signing_stop("signing the exe on Windows needs osslsigncode, or the Windows SDK's signtool on PATH")
    endif()
    string(RANDOM LENGTH 16 folder_name)
    set(folder "$ENV{TEMP}/product-report-signing-${folder_name}")
    file(MAKE_DIRECTORY ${folder})
    set(pfx ${folder}/signing.pfx)
    signing_run(status log ${OPENSSL_PROGRAM} pkcs12 -export -in ${cert} -inkey ${key} ${passin} -out ${pfx}
        -passout pass:)
    if(status EQUAL 0)
        set(timestamp)
        if(url)
            set(timestamp /tr ${url} /td SHA256)
        endif()
        signing_run(status log ${SIGNTOOL_PROGRAM} sign /fd SHA256 /f ${pfx} ${timestamp} ${exe})
    endif()
    file(REMOVE_RECURSE ${folder})
    if(NOT status EQUAL 0)
        signing_log("${log}" log)
        signing_stop("could not sign ${exe}:\n  ${log}")
    endif()
endfunction()

# The certificate and the key, checked: set in the caller cert, key, passin (openssl's
# option for the key's pass phrase, if any) and subject.
function(check_signing_pair)
    set(cert "$ENV{PRODUCT_REPORT_SIGNING_CERT}")
    set(key "$ENV{PRODUCT_REPORT_SIGNING_KEY}")
    set(password_file "$ENV{PRODUCT_REPORT_SIGNING_KEY_PASSWORD_FILE}")
    if(NOT EXISTS "${cert}" OR IS_DIRECTORY "${cert}")
        signing_stop("PRODUCT_REPORT_SIGNING_CERT names no file: ${cert}")
    endif()
    if(NOT EXISTS "${key}" OR IS_DIRECTORY "${key}")
        signing_stop("PRODUCT_REPORT_SIGNING_KEY names no file")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${key} OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        signing_stop("PRODUCT_REPORT_SIGNING_KEY names a file that cpack may not read")
    endif()
    find_program(OPENSSL_PROGRAM openssl)
    if(NOT OPENSSL_PROGRAM)
        signing_stop("signing checks the certificate and the key with openssl, which is not on PATH "
            "(Debian's openssl; Git for Windows has one)")
    endif()
    set(OPENSSL_PROGRAM ${OPENSSL_PROGRAM} PARENT_SCOPE)

    signing_run(status subject ${OPENSSL_PROGRAM} x509 -noout -subject -nameopt oneline -in ${cert})
    if(NOT status EQUAL 0)
        signing_stop("PRODUCT_REPORT_SIGNING_CERT holds no PEM certificate that openssl reads: ${cert}")
    endif()
    string(STRIP "${subject}" subject)
    string(REGEX REPLACE "^subject= *" "" subject "${subject}")

    set(passin)
    file(STRINGS ${key} encrypted REGEX "ENCRYPTED" LIMIT_COUNT 1)
    if(encrypted)
        if(password_file STREQUAL "")
            signing_stop("PRODUCT_REPORT_SIGNING_KEY is encrypted: name a file that holds its pass phrase in "
                "PRODUCT_REPORT_SIGNING_KEY_PASSWORD_FILE")
        elseif(NOT EXISTS "${password_file}")
            signing_stop("PRODUCT_REPORT_SIGNING_KEY_PASSWORD_FILE names no file")
        endif()
        set(passin -passin file:${password_file})
    endif()
    signing_run(status key_public ${OPENSSL_PROGRAM} pkey -in ${key} ${passin} -pubout)
    if(NOT status EQUAL 0)
        if(encrypted)
            signing_stop("PRODUCT_REPORT_SIGNING_KEY cannot be decrypted with the pass phrase in "
                "PRODUCT_REPORT_SIGNING_KEY_PASSWORD_FILE")
        endif()
        signing_stop("PRODUCT_REPORT_SIGNING_KEY holds no PEM private key that openssl reads")
    endif()
    signing_run(status cert_public ${OPENSSL_PROGRAM} x509 -noout -pubkey -in ${cert})
    if(NOT cert_public STREQUAL key_public)
        signing_stop("PRODUCT_REPORT_SIGNING_KEY is not the private key of the certificate in "
            "PRODUCT_REPORT_SIGNING_CERT (${subject})")
    endif()
    # Valid now: openssl's own check of the certificate's dates, the certificate itself
    # trusted, as the chain is checked when the signed exe is verified.
    signing_run(status verdict ${OPENSSL_PROGRAM} verify -partial_chain -CAfile ${cert} ${cert})
    if(NOT status EQUAL 0)
        string(REGEX MATCH "error [0-9]+ at [0-9]+ depth lookup: ([^\n]*)" ignored "${verdict}")
        set(reason "${CMAKE_MATCH_1}")
        signing_run(ignored dates ${OPENSSL_PROGRAM} x509 -noout -startdate -enddate -in ${cert})
        string(REGEX REPLACE "notBefore=([^\n]*)\nnotAfter=([^\n]*)\n?" "valid from \\1 to \\2" dates "${dates}")
        signing_stop("the certificate in PRODUCT_REPORT_SIGNING_CERT (${subject}) cannot sign now: "
            "${reason} (${dates})")
    endif()
    signing_run(status usage ${OPENSSL_PROGRAM} x509 -noout -ext extendedKeyUsage -in ${cert})
    if(NOT usage MATCHES "Code Signing")
        string(REGEX REPLACE "^[^\n]*Extended Key Usage: *\n *" "" usage "${usage}")
        string(STRIP "${usage}" usage)
        if(usage STREQUAL "" OR usage MATCHES "No extensions")
            set(usage "none")
        endif()
        signing_stop("the certificate in PRODUCT_REPORT_SIGNING_CERT (${subject}) does not allow code signing: "
            "its extended key usage is ${usage}, without Code Signing")
    endif()
    foreach(variable IN ITEMS cert key passin subject password_file)
        set(${variable} "${${variable}}" PARENT_SCOPE)
    endforeach()
endfunction()

function(sign_program exe)
    set(cert "$ENV{PRODUCT_REPORT_SIGNING_CERT}")
    set(key "$ENV{PRODUCT_REPORT_SIGNING_KEY}")
    set(url "$ENV{PRODUCT_REPORT_SIGNING_TIMESTAMP_URL}")
    if(cert STREQUAL "" AND key STREQUAL "")
        return()
    endif()
    if(cert STREQUAL "" OR key STREQUAL "")
        signing_stop("PRODUCT_REPORT_SIGNING_CERT and PRODUCT_REPORT_SIGNING_KEY sign the exe together: "
            "set both, or neither")
    endif()
    check_signing_pair()

    find_program(OSSLSIGNCODE_PROGRAM osslsigncode)
    if(OSSLSIGNCODE_PROGRAM)
        set(timestamp -time $ENV{SOURCE_DATE_EPOCH})
        if(url)
            set(timestamp -ts ${url})
        endif()
        set(readpass)
        if(passin)
            set(readpass -readpass ${password_file})
        endif()
        set(signed ${exe}.signed)
        file(REMOVE ${signed})
        signing_run(status log ${OSSLSIGNCODE_PROGRAM} sign -certs ${cert} -key ${key} ${readpass} -h sha256
            -n ${CPACK_PACKAGE_NAME} ${timestamp} -in ${exe} -out ${signed})
        if(NOT status EQUAL 0)
            file(REMOVE ${signed})
            signing_log("${log}" log)
            signing_stop("osslsigncode could not sign ${exe}:\n  ${log}")
        endif()
        # The signed exe as Windows checks it: the signature over the exe, by a
        # certificate whose chain ends in one of PRODUCT_REPORT_SIGNING_CERT's.
        signing_run(status log ${OSSLSIGNCODE_PROGRAM} verify -CAfile ${cert} -in ${signed})
        if(NOT status EQUAL 0)
            file(REMOVE ${signed})
            signing_log("${log}" log)
            signing_stop("the signed exe does not verify against PRODUCT_REPORT_SIGNING_CERT:\n  ${log}")
        endif()
        file(RENAME ${signed} ${exe})
    elseif(CMAKE_HOST_WIN32)
        sign_with_signtool(${exe} ${cert} ${key} "${url}")
    else()
        signing_stop("signing the exe needs osslsigncode (Debian's osslsigncode)")
    endif()
    # The permissions that install gives a program, whatever the tool left.
    file(CHMOD ${exe} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    get_filename_component(name ${exe} NAME)
    message(STATUS "${name}: signed with ${subject}")
endfunction()

# Signs the SBOM at sbom with the same key, where sign_program signed the exe.
function(sign_sbom sbom)
    if("$ENV{PRODUCT_REPORT_SIGNING_CERT}" STREQUAL "" OR "$ENV{PRODUCT_REPORT_SIGNING_KEY}" STREQUAL "")
        return()
    endif()
    check_signing_pair()
    if(NOT CPACK_PRODUCT_REPORT_NODE OR NOT CPACK_PRODUCT_REPORT_CDX_SIGN)
        signing_stop("signing the SBOM needs cdxgen's cdx-sign (npm's @cyclonedx/cdxgen) and Node.js 20.19 or "
            "newer, which configure did not find")
    endif()
    signing_run(ignored text ${OPENSSL_PROGRAM} x509 -noout -text -in ${cert})
    if(text MATCHES "Public Key Algorithm: rsaEncryption")
        set(algorithm RS512)
    elseif(text MATCHES "NIST CURVE: P-(256|384)")
        set(algorithm ES${CMAKE_MATCH_1})
    elseif(text MATCHES "NIST CURVE: P-521")
        set(algorithm ES512)
    elseif(text MATCHES "Public Key Algorithm: ED25519")
        set(algorithm Ed25519)
    else()
        signing_stop("the SBOM's signature (JSON Signature Format) takes an RSA, P-256, P-384, P-521 or "
            "Ed25519 key, and the certificate in PRODUCT_REPORT_SIGNING_CERT has none of them")
    endif()
    signing_run(ignored fingerprint ${OPENSSL_PROGRAM} x509 -noout -fingerprint -sha256 -in ${cert})
    string(REGEX REPLACE "^.*=" "" fingerprint "${fingerprint}")
    string(STRIP "${fingerprint}" fingerprint)
    set(sign ${CPACK_PRODUCT_REPORT_NODE} ${CPACK_PRODUCT_REPORT_CDX_SIGN} -i ${sbom} -o ${sbom}.signed
        -a ${algorithm} --key-id "SHA256:${fingerprint}"
        --no-sign-components --no-sign-services --no-sign-annotations)
    # An encrypted key reaches cdx-sign decrypted through a pipe, never in a file.
    if(passin AND CMAKE_HOST_UNIX)
        execute_process(COMMAND ${OPENSSL_PROGRAM} pkey -in ${key} ${passin}
            COMMAND ${sign} -k /dev/stdin
            INPUT_FILE /dev/null OUTPUT_VARIABLE log ERROR_VARIABLE log RESULTS_VARIABLE statuses)
        set(status 1)
        if(statuses STREQUAL "0;0")
            set(status 0)
        endif()
    elseif(passin)
        signing_stop("signing the SBOM with an encrypted key needs a host with /dev/stdin")
    else()
        signing_run(status log ${sign} -k ${key})
    endif()
    if(NOT status EQUAL 0 OR NOT EXISTS ${sbom}.signed)
        file(REMOVE ${sbom}.signed)
        signing_log("${log}" log)
        signing_stop("cdx-sign could not sign ${sbom}:\n  ${log}")
    endif()
    file(RENAME ${sbom}.signed ${sbom})
    file(CHMOD ${sbom} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    message(STATUS "sbom.cdx.json: signed (${algorithm}) with ${subject}")
endfunction()
