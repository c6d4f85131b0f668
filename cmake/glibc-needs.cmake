# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The newest glibc version that a binary needs, from its version needs as readelf shows
# them: the highest GLIBC_x.y, where GLIBC_ABI_DT_RELR, which packed relative relocations
# ask for, stands for 2.36, the first glibc that has it; 0 for a binary that needs no
# glibc at all.
#
# Included: glibc_version_needed(<readelf> <binary> <variable>).
# As a script: cmake -DREADELF=<readelf> -DBINARY=<binary> -P glibc-needs.cmake prints it.
function(glibc_version_needed readelf binary variable)
    # readelf's words untranslated.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${readelf} --version-info --wide ${binary}
        OUTPUT_VARIABLE info COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "Name: GLIBC_[A-Z0-9_.]+" names "${info}")
    set(newest 0)
    foreach(name IN LISTS names)
        string(REPLACE "Name: GLIBC_" "" version ${name})
        if(version STREQUAL "ABI_DT_RELR")
            set(version 2.36)
        elseif(NOT version MATCHES "^[0-9.]+$")
            message(FATAL_ERROR "${binary} needs GLIBC_${version}, which no glibc release provides")
        endif()
        if(version VERSION_GREATER newest)
            set(newest ${version})
        endif()
    endforeach()
    set(${variable} ${newest} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    glibc_version_needed(${READELF} ${BINARY} version)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${version})
endif()
