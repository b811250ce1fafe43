# Fails when the ELF file PROGRAM needs (its dynamic section's NEEDED
# entries, as `readelf -d` lists them) a shared library whose name starts
# with one of the prefixes in FORBIDDEN. Run with cmake -P, READELF naming
# the readelf program.
foreach(variable READELF PROGRAM FORBIDDEN)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

execute_process(COMMAND ${READELF} -d ${PROGRAM}
    OUTPUT_VARIABLE dynamic ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed: ${errors}")
endif()

string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")
set(needed)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" library "${entry}")
    list(APPEND needed ${library})
endforeach()
# Every dynamically linked program needs the C library: no entry at all
# means the output was not read as expected, not that nothing is needed.
if(NOT needed)
    message(FATAL_ERROR "no NEEDED entries found for ${PROGRAM}:\n${dynamic}")
endif()

set(offending)
foreach(library IN LISTS needed)
    foreach(prefix IN LISTS FORBIDDEN)
        string(FIND "${library}" "${prefix}" position)
        if(position EQUAL 0)
            list(APPEND offending ${library})
        endif()
    endforeach()
endforeach()
if(offending)
    list(JOIN offending ", " offending)
    message(FATAL_ERROR "${PROGRAM} needs ${offending}")
endif()
list(JOIN needed ", " needed)
message(STATUS "${PROGRAM} needs ${needed}")
