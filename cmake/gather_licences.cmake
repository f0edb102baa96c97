# Gathers the notices of the libraries the game links and of its fonts into one text
# file, from the copyright files the Debian packages installed.
# cmake -DOUT=file -DSOURCE=repo -P gather_licences.cmake

# Library name | a file its development package installs (found with dpkg -S).
set(LIBRARIES
    "SDL2|/include/SDL2/SDL.h"
    "SDL2_image|/include/SDL2/SDL_image.h"
    "FreeType|/include/freetype2/ft2build.h"
    "HarfBuzz|/include/harfbuzz/hb.h"
    "libcurl|/curl/curl.h"
    "Boost|/include/boost/version.hpp"
    "OpenSSL|/include/openssl/ssl.h"
    "mpg123|/mpg123.h"
    "libzip|/include/zip.h"
    "nlohmann-json|/include/nlohmann/json.hpp"
    "libepoxy|/include/epoxy/gl.h"
    "ICU|/include/unicode/uchar.h"
    "SQLite (the game's server)|/include/sqlite3.h")
# Font name | its licence file in the repository.
set(FONTS
    "Fredoka|fonts/Fredoka-OFL.txt"
    "Inter|fonts/Inter-OFL.txt"
    "DejaVu Sans (the built-in font)|platform/text/fallback_font_LICENSE.txt")
# Copyright files larger than this keep their header and stand-alone licence texts only.
set(LARGE 65536)

set(text "Korvane is built with the libraries and fonts below; their notices follow.\n")

# The copyright file of the package that owns a file, or "".
function(copyright_of pattern out)
    set(${out} "" PARENT_SCOPE)
    execute_process(COMMAND dpkg -S "*${pattern}" OUTPUT_VARIABLE owners ERROR_QUIET
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        return()
    endif()
    # Other packages may carry copies of a header deeper down (nodejs has OpenSSL's):
    # the owner of the shortest path is the library's own package.
    string(REPLACE "\n" ";" lines "${owners}")
    set(best "")
    set(best_length 100000)
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^([^:, ]+)[^ ]*: (.+)$")
            continue()
        endif()
        set(pkg "${CMAKE_MATCH_1}")
        string(LENGTH "${CMAKE_MATCH_2}" length)
        if(length LESS best_length AND EXISTS "/usr/share/doc/${pkg}/copyright")
            set(best "/usr/share/doc/${pkg}/copyright")
            set(best_length ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The header paragraph and the paragraphs that start with "License:".
function(licence_paragraphs file out)
    file(READ "${file}" body)
    string(REPLACE ";" "\\;" body "${body}")
    string(REGEX REPLACE "\n[ \t]*\n" "\n;" body "${body}")
    set(kept "")
    set(first TRUE)
    foreach(par IN LISTS body)
        if(first OR par MATCHES "^License:")
            string(APPEND kept "${par}\n")
        endif()
        set(first FALSE)
    endforeach()
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()

foreach(entry IN LISTS LIBRARIES)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 pattern)
    copyright_of("${pattern}" file)
    string(APPEND text "\n==== ${name} ====\n")
    if(NOT file)
        message(WARNING "gather_licences: no copyright file found for ${name}")
        string(APPEND text "(its copyright file was not found on the build machine)\n")
        continue()
    endif()
    file(SIZE "${file}" size)
    if(size GREATER LARGE)
        licence_paragraphs("${file}" body)
    else()
        file(READ "${file}" body)
    endif()
    string(APPEND text "${body}")
endforeach()

foreach(entry IN LISTS FONTS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 rel)
    string(APPEND text "\n==== ${name} ====\n")
    if(EXISTS "${SOURCE}/${rel}")
        file(READ "${SOURCE}/${rel}" body)
        string(APPEND text "${body}")
    else()
        message(WARNING "gather_licences: ${rel} is missing (run tools/fetch_fonts.sh)")
        string(APPEND text "(its licence file was missing at build time)\n")
    endif()
endforeach()

# Written only when it changed, so nothing rebuilds for nothing.
set(old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
endif()
