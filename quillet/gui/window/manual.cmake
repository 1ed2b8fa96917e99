# Writes the manual the program shows (Help > Manual): docs/manual.md
# without its pictures, which are not installed.
#   cmake -DSOURCE=<docs/manual.md> -DMANUAL=<manual.md> -P manual.cmake
# A CMake list holds a ";" as a separator and a "[" without its "]" (an
# interval such as [0, 1)) as the start of a bracket that swallows the
# lines after it; both are set aside while the text is a list of lines.
file(READ "${SOURCE}" text)
string(REPLACE "[" "@LEFT@" text "${text}")
string(REPLACE "]" "@RIGHT@" text "${text}")
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(manual "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ ]*!@LEFT@")
        string(REPLACE "@LEFT@" "[" line "${line}")
        string(REPLACE "@RIGHT@" "]" line "${line}")
        string(REPLACE "@SEMICOLON@" ";" line "${line}")
        string(APPEND manual "${line}\n")
    endif()
endforeach()
file(WRITE "${MANUAL}" "${manual}")
