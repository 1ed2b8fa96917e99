# Writes the manual the program shows (Help > Manual): the README's
# sections for users, from "What Quillet does" up to "How the code is laid
# out", without its pictures, which are not installed.
#   cmake -DREADME=<README.md> -DMANUAL=<manual.md> -P manual.cmake
file(STRINGS "${README}" lines ENCODING UTF-8)
set(manual "# Quillet\n\n")
set(inside FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^## What Quillet does")
        set(inside TRUE)
    elseif(line MATCHES "^## How the code is laid out")
        set(inside FALSE)
    endif()
    if(inside AND NOT line MATCHES "^[ ]*!\\[")
        string(APPEND manual "${line}\n")
    endif()
endforeach()
file(WRITE "${MANUAL}" "${manual}")
