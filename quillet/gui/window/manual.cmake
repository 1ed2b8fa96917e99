# Writes the manual the program shows (Help > Manual): the README's
# sections for users, from "What Quillet does" up to "How the code is laid
# out", without its pictures, which are not installed.
#   cmake -DREADME=<README.md> -DMANUAL=<manual.md> -P manual.cmake
# A CMake list holds a ";" as a separator and a "[" without its "]" (an
# interval such as [0, 1)) as the start of a bracket that swallows the
# lines after it; both are set aside while the text is a list of lines.
file(READ "${README}" text)
string(REPLACE "[" "@LEFT@" text "${text}")
string(REPLACE "]" "@RIGHT@" text "${text}")
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(manual "# Quillet\n\n")
set(inside FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^## What Quillet does")
        set(inside TRUE)
    elseif(line MATCHES "^## How the code is laid out")
        set(inside FALSE)
    endif()
    if(inside AND NOT line MATCHES "^[ ]*!@LEFT@")
        string(REPLACE "@LEFT@" "[" line "${line}")
        string(REPLACE "@RIGHT@" "]" line "${line}")
        string(REPLACE "@SEMICOLON@" ";" line "${line}")
        string(APPEND manual "${line}\n")
    endif()
endforeach()
file(WRITE "${MANUAL}" "${manual}")
