# Writes the header of the viewer page's fixed pieces, its script and its style, as string
# constants, so that the program carries them in itself. Run at build time:
#   cmake -DSCRIPT=viewer.js -DSTYLE=viewer.css -DOUTPUT=page_resources.h -P embed_page.cmake
# The header is rewritten only when its text changes.
set(delimiter "tessarin_page")
set(body "")
foreach(piece IN ITEMS "kViewerScript:${SCRIPT}" "kViewerStyle:${STYLE}")
    string(FIND "${piece}" ":" colon)
    string(SUBSTRING "${piece}" 0 ${colon} name)
    math(EXPR start "${colon} + 1")
    string(SUBSTRING "${piece}" ${start} -1 file)
    file(READ "${file}" text)
    string(FIND "${text}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${file} holds the raw string's delimiter )${delimiter}\"")
    endif()
    string(APPEND body "inline constexpr std::string_view ${name} = R\"${delimiter}(${text})${delimiter}\";\n\n")
endforeach()
set(header "// The viewer page's script and style, made at build time from writer/page/.
#pragma once

#include <string_view>

namespace tessarin {

${body}} // namespace tessarin
")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
    if(old STREQUAL header)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${header}")
