# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The zip's exe signed with a throwaway certificate, as a maintainer signs a release
# (release/signing.cmake): a self-signed code-signing certificate and key made with
# openssl in WORK, cpack run with them in its environment into WORK/packages, and then:
#  - osslsigncode verifies the exe's SHA-256 Authenticode signature against the
#    certificate;
#  - the signature is over exactly the build's program: the build tree's exe, stripped
#    as packaging strips it and signed again with the same key and time, is the zip's
#    exe byte for byte; and with its signature removed the zip's exe is the unsigned one
#    but for what signing sets outside the signed digest (the PE checksum) and the
#    zeros that pad the image to the signature's 8-byte alignment;
#  - the zip's SBOM gives the signed exe's SHA-256, and is signed: cdxgen's cdx-validate
#    (VALIDATOR, run by NODE) verifies its signature with the certificate's public key
#    and finds no failing control;
#  - the signed exe passes the header test (windows_exe_test) and writes the report
#    line, both through the emulator;
#  - cpack's output names the certificate's subject and never the key's path, and
#    neither a member of the zip nor a file that cpack wrote into the build tree holds
#    the key;
#  - each certificate in the table below (expired, without code signing, not the key's,
#    its key encrypted with no pass phrase given) stops cpack with one message that
#    names the cause, and leaves no zip and no checksum of that name in the output
#    folder, where one of an earlier run was; an encrypted key with its pass phrase in a
#    file signs the exe and the SBOM.
#
# cmake -DBUILD=<build tree> -DWORK=<folder> -DPROGRAM=<exe> -DUTF8_PROGRAM=<exe>
#       -DEXE_TEST=<windows_exe_test.exe> -DEMULATOR=<command|...> [-DSTRIP=<command|...>]
#       -DOPENSSL=<openssl> -DOSSLSIGNCODE=<osslsigncode> -DNODE=<node> -DVALIDATOR=<cdx-validate>
#       -P signing_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
string(REPLACE "|" ";" STRIP "${STRIP}")
set(epoch 86400)
binary_package(zip ${PROGRAM} zip)

file(REMOVE_RECURSE ${WORK})
set(keys ${WORK}/keys)
file(MAKE_DIRECTORY ${keys})
set(cert ${keys}/cert.pem)
set(key ${keys}/key.pem)
run(COMMAND ${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 1 -keyout ${key} -out ${cert}
            -subj "/CN=product-report throwaway signer" -addext extendedKeyUsage=codeSigning
    OUTPUT_QUIET ERROR_QUIET)

string(TIMESTAMP signing_started "%s")
execute_process(COMMAND ${CMAKE_COMMAND} -E env PRODUCT_REPORT_SIGNING_CERT=${cert}
                        PRODUCT_REPORT_SIGNING_KEY=${key} SOURCE_DATE_EPOCH=${epoch}
                        ${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${WORK}/packages
    WORKING_DIRECTORY ${BUILD} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack with a certificate failed:\n${log}")
endif()
if(NOT log MATCHES "signed with CN ?= ?product-report throwaway signer")
    fail("cpack does not say which certificate signed the exe:\n${log}")
endif()
if(log MATCHES "key[.]pem")
    fail("cpack's output names the key:\n${log}")
endif()

set(stem ${zip_stem})
set(unpacked ${WORK}/unpacked)
unpack_archive(${WORK}/packages/${zip} ${unpacked})
set(signed ${unpacked}/${stem}/${zip_program})

# A valid SHA-256 signature by the throwaway certificate.
execute_process(COMMAND ${OSSLSIGNCODE} verify -CAfile ${cert} -in ${signed}
    OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT verdict MATCHES "\nSucceeded")
    fail("osslsigncode does not verify the zip's exe against the certificate:\n${verdict}")
elseif(NOT verdict MATCHES "Message digest algorithm *: SHA256")
    fail("the zip's exe is not signed with SHA-256:\n${verdict}")
endif()

# The unsigned exe as packaging makes it: the build tree's, stripped.
set(unsigned ${WORK}/unsigned/${zip_program})
set(ENV{SOURCE_DATE_EPOCH} ${epoch}) # objcopy dates the PE header with it
file(MAKE_DIRECTORY ${WORK}/unsigned)
file(COPY_FILE ${PROGRAM} ${unsigned})
if(STRIP)
    run(COMMAND ${STRIP} ${unsigned})
endif()

# Signed again with the same key and time, it is the zip's exe.
set(resigned ${WORK}/resigned.exe)
run(COMMAND ${OSSLSIGNCODE} sign -certs ${cert} -key ${key} -h sha256 -n ${release_name} -time ${epoch}
            -in ${unsigned} -out ${resigned} OUTPUT_QUIET)
file(SHA256 ${resigned} resigned_hash)
file(SHA256 ${signed} signed_hash)
if(NOT resigned_hash STREQUAL signed_hash)
    fail("the zip's exe is not the build's program, stripped and signed: the same key signs that to other bytes")
endif()

# Its signature removed, the unsigned exe: the same bytes but for the PE checksum, which
# the signed digest leaves out, and the zeros of the padding before the signature.
set(removed ${WORK}/removed.exe)
run(COMMAND ${OSSLSIGNCODE} remove-signature -in ${signed} -out ${removed} OUTPUT_QUIET)
file(READ ${unsigned} unsigned_hex HEX)
file(READ ${removed} removed_hex HEX)
file(READ ${unsigned} pe_offset OFFSET 60 LIMIT 4 HEX)
string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" pe_offset "${pe_offset}")
# The checksum: after the PE signature (4 bytes), the file header (20) and 64 bytes of
# the optional header; in hex digits, twice that.
math(EXPR checksum_at "(${pe_offset} + 88) * 2")
math(EXPR after_checksum "${checksum_at} + 8")
string(LENGTH "${unsigned_hex}" unsigned_length)
string(LENGTH "${removed_hex}" removed_length)
math(EXPR padding "${removed_length} - ${unsigned_length}")
string(SUBSTRING "${removed_hex}" ${unsigned_length} -1 padding_hex)
foreach(name IN ITEMS unsigned removed)
    string(SUBSTRING "${${name}_hex}" 0 ${checksum_at} ${name}_head)
    math(EXPR tail_length "${unsigned_length} - ${after_checksum}")
    string(SUBSTRING "${${name}_hex}" ${after_checksum} ${tail_length} ${name}_tail)
endforeach()
if(padding LESS 0 OR padding GREATER_EQUAL 16 OR NOT padding_hex MATCHES "^(00)*$"
        OR NOT unsigned_head STREQUAL removed_head OR NOT unsigned_tail STREQUAL removed_tail)
    fail("the zip's exe without its signature is not the build's program, stripped "
        "(beyond its PE checksum and up to 7 zero bytes of padding)")
endif()

# The SBOM of the zip gives the exe as signed, and is signed by the certificate's key.
file(READ ${unpacked}/${stem}/sbom.cdx.json sbom)
string(JSON sbom_hash GET "${sbom}" metadata component hashes 0 content)
if(NOT sbom_hash STREQUAL signed_hash)
    fail("the signed zip's SBOM gives the exe's SHA-256 as ${sbom_hash}; the signed exe has ${signed_hash}")
endif()
run(COMMAND ${OPENSSL} x509 -in ${cert} -noout -pubkey OUTPUT_FILE ${keys}/public.pem)
set(report ${WORK}/sbom-report.json)
execute_process(COMMAND ${NODE} ${VALIDATOR} -i ${unpacked}/${stem}/sbom.cdx.json --strict
                        --public-key ${keys}/public.pem --require-signature --report json -o ${report}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
set(verified)
if(EXISTS ${report})
    file(READ ${report} report_text)
    string(JSON verified GET "${report_text}" signatureVerified)
endif()
if(NOT status EQUAL 0 OR NOT verified)
    fail("cdx-validate does not verify the signed zip's SBOM with the certificate's public key "
        "(exit ${status}, signature verified: '${verified}'):\n${log}")
endif()

# No member holds the key, nor a file that cpack wrote into the build tree, the packages'
# folder among it (the Wine prefix, which cpack does not touch, and the folder where this
# test made the key left out).
file(STRINGS ${key} key_lines REGEX "^[A-Za-z0-9+/=]+$" LIMIT_COUNT 1)
file(GLOB members ${unpacked}/${stem}/*)
file(GLOB_RECURSE written ${BUILD}/*)
list(FILTER written EXCLUDE REGEX "/wine-prefix[^/]*/|/signing-test/keys/")
foreach(file IN LISTS members written)
    file(TIMESTAMP ${file} changed "%s")
    if(NOT file IN_LIST members AND changed LESS signing_started)
        continue()
    endif()
    file(STRINGS ${file} found REGEX "${key_lines}")
    if(found)
        fail("${file} holds the signing key")
    endif()
endforeach()

# The header test and a run, through the emulator.
execute_process(COMMAND ${EMULATOR} ${EXE_TEST} ${signed} ${UTF8_PROGRAM}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    fail("the signed exe fails the header test:\n${output}")
endif()
# Into a file, as execute_process's OUTPUT_VARIABLE would drop each CR.
execute_process(COMMAND ${EMULATOR} ${signed} OUTPUT_FILE ${WORK}/output RESULT_VARIABLE status)
file(READ ${WORK}/output output HEX)
string(HEX "6 multiplied by 8 is 48\r\n" expected)
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
    fail("the signed exe exited ${status} and wrote the bytes ${output}; expected ${expected}")
endif()

# Certificates and keys that cannot sign: cpack stops, naming the cause, and leaves no
# zip, where one of an earlier run was. Each case: its name, how its certificate is made
# (req: openssl req -x509 with these options; ca: openssl ca, dated 2020), whether its
# key is the certificate's, and the cause that cpack must name.
set(pass_phrase ${keys}/pass-phrase)
file(WRITE ${pass_phrase} "throwaway pass phrase")
set(cases
    expired      ca  own
        "the certificate in PRODUCT_REPORT_SIGNING_CERT [(]CN ?= ?expired signer[)] cannot sign now: certificate has expired"
    server-only  "req|-nodes|-addext|extendedKeyUsage=serverAuth" own
        "[(]CN ?= ?server-only signer[)] does not allow code signing: its extended key usage is TLS Web Server Authentication"
    other-key    "req|-nodes|-addext|extendedKeyUsage=codeSigning" other
        "PRODUCT_REPORT_SIGNING_KEY is not the private key of the certificate in PRODUCT_REPORT_SIGNING_CERT"
    encrypted    "req|-passout|file:${pass_phrase}|-addext|extendedKeyUsage=codeSigning" own
        "PRODUCT_REPORT_SIGNING_KEY is encrypted: name a file that holds its pass phrase in PRODUCT_REPORT_SIGNING_KEY_PASSWORD_FILE")
set(earlier ${WORK}/packages/${zip})
set(other_key ${keys}/other-key.pem)
run(COMMAND ${OPENSSL} genpkey -algorithm RSA -out ${other_key} OUTPUT_QUIET ERROR_QUIET)
while(cases)
    list(POP_FRONT cases name how whose cause)
    set(folder ${keys}/${name})
    file(MAKE_DIRECTORY ${folder})
    set(case_cert ${folder}/cert.pem)
    set(case_key ${folder}/key.pem)
    if(how STREQUAL "ca")
        file(WRITE ${folder}/ca.cnf "[ca]\ndefault_ca = signer\n[signer]\ndatabase = index.txt\nnew_certs_dir = .\n"
            "serial = serial\ndefault_md = sha256\npolicy = any\n[any]\ncommonName = supplied\n"
            "[codesign]\nextendedKeyUsage = codeSigning\n")
        file(WRITE ${folder}/index.txt "")
        file(WRITE ${folder}/serial "01\n")
        run(COMMAND ${OPENSSL} req -new -newkey rsa:2048 -nodes -keyout ${case_key} -out ${folder}/request.pem
                    -subj "/CN=${name} signer" OUTPUT_QUIET ERROR_QUIET)
        run(COMMAND ${OPENSSL} ca -batch -config ca.cnf -selfsign -keyfile ${case_key} -in request.pem
                    -out ${case_cert} -startdate 20200101000000Z -enddate 20200102000000Z -extensions codesign
            WORKING_DIRECTORY ${folder} OUTPUT_QUIET ERROR_QUIET)
    else()
        string(REPLACE "|" ";" how "${how}")
        list(REMOVE_AT how 0)
        run(COMMAND ${OPENSSL} req -x509 -newkey rsa:2048 -days 1 -keyout ${case_key} -out ${case_cert}
                    -subj "/CN=${name} signer" ${how} OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(whose STREQUAL "other")
        set(case_key ${other_key})
    endif()
    set(output ${WORK}/refused-${name})
    file(MAKE_DIRECTORY ${output})
    file(COPY ${earlier} ${earlier}.sha256 DESTINATION ${output})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PRODUCT_REPORT_SIGNING_CERT=${case_cert}
                            PRODUCT_REPORT_SIGNING_KEY=${case_key} SOURCE_DATE_EPOCH=${epoch}
                            ${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${output}
        WORKING_DIRECTORY ${BUILD} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    # CMake wraps a message's lines: read it as one.
    string(REGEX REPLACE "\n  " " " unwrapped "${log}")
    string(REGEX MATCHALL "Signing stopped" stops "${unwrapped}")
    list(LENGTH stops stop_count)
    if(status EQUAL 0 OR NOT stop_count EQUAL 1
            OR NOT unwrapped MATCHES "Signing stopped, no zip made: [^\n]*${cause}")
        fail("cpack with the ${name} certificate exited ${status} and does not say once that signing stopped "
            "because ${cause}:\n${log}")
    endif()
    foreach(left IN ITEMS ${output}/${zip} ${output}/${zip}.sha256)
        if(EXISTS ${left})
            fail("cpack with the ${name} certificate left ${left}")
        endif()
    endforeach()
endwhile()

# The encrypted key signs, with its pass phrase in a file.
set(output ${WORK}/encrypted)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PRODUCT_REPORT_SIGNING_CERT=${keys}/encrypted/cert.pem
                        PRODUCT_REPORT_SIGNING_KEY=${keys}/encrypted/key.pem
                        PRODUCT_REPORT_SIGNING_KEY_PASSWORD_FILE=${pass_phrase} SOURCE_DATE_EPOCH=${epoch}
                        ${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${output}
    WORKING_DIRECTORY ${BUILD} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    fail("cpack with an encrypted key and its pass phrase's file failed:\n${log}")
else()
    unpack_archive(${output}/${zip} ${output}/unpacked)
    execute_process(COMMAND ${OSSLSIGNCODE} verify -CAfile ${keys}/encrypted/cert.pem
                            -in ${output}/unpacked/${stem}/${zip_program}
        OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict RESULT_VARIABLE status)
    run(COMMAND ${OPENSSL} x509 -in ${keys}/encrypted/cert.pem -noout -pubkey OUTPUT_FILE ${keys}/encrypted/public.pem)
    execute_process(COMMAND ${NODE} ${VALIDATOR} -i ${output}/unpacked/${stem}/sbom.cdx.json
                            --public-key ${keys}/encrypted/public.pem --require-signature
        OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE sbom_status)
    if(NOT status EQUAL 0 OR NOT sbom_status EQUAL 0)
        fail("with an encrypted key, the zip's exe (osslsigncode verify: ${status}) or its SBOM "
            "(cdx-validate: ${sbom_status}) does not verify against the certificate:\n${verdict}")
    endif()
endif()

end_on_failures()
message(STATUS "the zip's exe: signed with SHA-256 over the build's program, verified; "
    "passes the header test and writes the report line; its SBOM signed and verified; "
    "an expired certificate, one without code signing, another key's and an encrypted key without "
    "its pass phrase each stop cpack, naming why; an encrypted key with it signs")
