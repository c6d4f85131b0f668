# What a distribution's build of the program must give, whatever the distribution, for
# the tests that build its package (rpm_build_test.cmake, arch_build_test.cmake): the
# binary needs the shared C++ runtime, libstdc++.so.6, as the distribution ships it, and
# the glibc that packed relative relocations ask for (GLIBC_ABI_DT_RELR), which shows that
# the distribution's link flags reached the link; it keeps the protections that
# linux_elf_test.sh checks, linked shared and held to no glibc floor, as the build states
# none; the program was compiled with the distribution's _FORTIFY_SOURCE level alone;
# and the README names where the licence is, a file that the package holds.
#
# Included, with BASH, ELF_TEST (linux_elf_test.sh), READELF and GLIBC_NEEDS
# (cmake/glibc-needs.cmake) set:
#   check_distribution_package(<unpacked package> <licence's path in it>
#                              <compile flags of src/main.cpp> <list of faults to append to>)
# sets elf_summary to what linux_elf_test.sh says of the binary.
function(check_distribution_package root licence compile_flags faults_variable)
    set(faults ${${faults_variable}})
    set(program ${root}/usr/bin/product-report)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF} --dynamic --version-info --wide ${program}
        OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    if(NOT headers MATCHES "[(]NEEDED[)][^\n]*\\[libstdc[+][+][.]so[.]6\\]")
        list(APPEND faults "its binary does not need the shared C++ runtime libstdc++.so.6")
    endif()
    if(NOT headers MATCHES "Name: GLIBC_ABI_DT_RELR")
        list(APPEND faults "its binary does not need GLIBC_ABI_DT_RELR: -Wl,-z,pack-relative-relocs did not reach the link")
    endif()
    execute_process(COMMAND ${BASH} ${ELF_TEST} ${READELF} ${program} shared none ${CMAKE_COMMAND} ${GLIBC_NEEDS}
        OUTPUT_VARIABLE elf ERROR_VARIABLE elf RESULT_VARIABLE status)
    string(STRIP "${elf}" elf)
    if(NOT status EQUAL 0)
        list(APPEND faults "its binary: ${elf}")
    endif()
    if(NOT compile_flags MATCHES "_FORTIFY_SOURCE=3" OR compile_flags MATCHES "_FORTIFY_SOURCE=[^3]")
        list(APPEND faults "src/main.cpp is not compiled with the distribution's _FORTIFY_SOURCE=3 alone: ${compile_flags}")
    endif()
    file(READ ${root}/usr/share/doc/product-report/README readme)
    if(NOT EXISTS ${root}${licence})
        list(APPEND faults "it holds no ${licence}")
    endif()
    if(NOT readme MATCHES "\n    ${licence}\n")
        list(APPEND faults "its README does not name ${licence}")
    endif()
    set(${faults_variable} ${faults} PARENT_SCOPE)
    set(elf_summary "${elf}" PARENT_SCOPE)
endfunction()
