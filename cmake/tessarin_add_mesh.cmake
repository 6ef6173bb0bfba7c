# tessarin_add_mesh(): generates, at build time, a source file that draws a mesh, and compiles it
# into a target. Comes with the installed package and works in Tessarin's own build as well.
#
#   tessarin_add_mesh(TARGET target NAME function INPUT model.ase
#                     [KIND kind] [OUTPUT file] [OPTIONS option...]
#                     [API legacy|gl33|gles3|data] [HEADER file.h] [ENCODING text|bytes]
#                     [OBJECT name... | ALL] [MATERIALS | NO_MATERIALS] [UV_TRANSFORM] [MERGE])
#
# TARGET   the target the generated source is added to; it declares void function(); and
#          calls it with a GL context current
# NAME     the drawing function's name, a C++ identifier
# INPUT    the ASE file, relative to the current source folder
# KIND     1, 2, 3, display-list, vertex-array (the default) or indexed, as tessarin --kind
# OUTPUT   the generated file, relative to the current binary folder; by default
#          tessarin/NAME.cpp there
# API      the API the code is written for, as tessarin --target: legacy (the default), gl33,
#          gles3 or data
# HEADER   the declarations go into this header (relative to the current binary folder), as
#          tessarin --header; the target's sources include it by its file name, so its folder is
#          added to the target's include path
# ENCODING how the arrays hold their numbers, as tessarin --encoding: text (number literals, the
#          default) or bytes (the exact bytes of the values in string literals, which big meshes
#          compile from in seconds; kinds 2 and 3)
# OPTIONS  further options for tessarin, passed as they are: --split (with KIND indexed),
#          --float, --flip-v, --optimize[=overdraw] (KIND indexed), --quantize (API gl33, gles3
#          or data), -j N (none is passed: a model of 4 MiB or more is converted with a thread
#          a core, up to 8; a build that runs many conversions at once may pass -j 1)
# OBJECT   the objects of a scene to convert, by node name or as #N (tessarin --object); two or
#          more make a unit with void NAME_<object>() for each and void NAME() drawing them all
# ALL      every object of the scene (tessarin --all), in the same form
# MATERIALS, NO_MATERIALS
#          with OBJECT or ALL: each object drawn in its material's colours, with its material's
#          constants (tessarin --materials, the default with ALL), or without (--no-materials)
# UV_TRANSFORM
#          with OBJECT or ALL: texture coordinates placed as each object's diffuse map says
#          (tessarin --uv-transform)
# MERGE    with ALL or several OBJECT and API gl33, gles3 or data: one vertex array and one index
#          array for every object, each object a range of them (tessarin --merge)
#
# The source is made again whenever the model or the tessarin program changes. The target links
# the GL library itself (for example OpenGL::GL from find_package(OpenGL)).
function(tessarin_add_mesh)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "ALL;MATERIALS;NO_MATERIALS;UV_TRANSFORM;MERGE" "TARGET;NAME;INPUT;KIND;OUTPUT;API;HEADER;ENCODING"
        "OPTIONS;OBJECT")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tessarin_add_mesh: unexpected arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    foreach(required IN ITEMS TARGET NAME INPUT)
        if(NOT ARG_${required})
            message(FATAL_ERROR "tessarin_add_mesh: ${required} is required")
        endif()
    endforeach()
    if(NOT TARGET ${ARG_TARGET})
        message(FATAL_ERROR "tessarin_add_mesh: ${ARG_TARGET} is not a target")
    endif()
    if(NOT TARGET tessarin::tessarin)
        message(FATAL_ERROR "tessarin_add_mesh: the program tessarin::tessarin is not known; "
            "call find_package(tessarin) first")
    endif()

    cmake_path(ABSOLUTE_PATH ARG_INPUT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
        OUTPUT_VARIABLE input)
    if(ARG_OUTPUT)
        cmake_path(ABSOLUTE_PATH ARG_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
            OUTPUT_VARIABLE output)
    else()
        set(output "${CMAKE_CURRENT_BINARY_DIR}/tessarin/${ARG_NAME}.cpp")
    endif()
    cmake_path(GET output PARENT_PATH folder)
    set(kind)
    if(ARG_KIND)
        set(kind --kind "${ARG_KIND}")
    endif()
    if(ARG_API)
        list(APPEND kind --target "${ARG_API}")
    endif()
    if(ARG_ENCODING)
        list(APPEND kind --encoding "${ARG_ENCODING}")
    endif()
    set(header)
    set(headerOption)
    if(ARG_HEADER)
        cmake_path(ABSOLUTE_PATH ARG_HEADER BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
            OUTPUT_VARIABLE header)
        set(headerOption --header "${header}")
        cmake_path(GET header PARENT_PATH headerFolder)
        target_include_directories(${ARG_TARGET} PRIVATE "${headerFolder}")
    endif()
    if(ARG_ALL AND ARG_OBJECT)
        message(FATAL_ERROR "tessarin_add_mesh: give OBJECT or ALL, not both")
    endif()
    set(objects)
    foreach(object IN LISTS ARG_OBJECT)
        list(APPEND objects --object "${object}")
    endforeach()
    if(ARG_ALL)
        list(APPEND objects --all)
    endif()
    if(ARG_MATERIALS AND ARG_NO_MATERIALS)
        message(FATAL_ERROR "tessarin_add_mesh: give MATERIALS or NO_MATERIALS, not both")
    endif()
    if(ARG_MATERIALS)
        list(APPEND objects --materials)
    elseif(ARG_NO_MATERIALS)
        list(APPEND objects --no-materials)
    endif()
    if(ARG_UV_TRANSFORM)
        list(APPEND objects --uv-transform)
    endif()
    if(ARG_MERGE)
        list(APPEND objects --merge)
    endif()

    # tessarin never overwrites a file, so the old source is removed first; a failed conversion
    # leaves no source behind, and the next build tries again.
    add_custom_command(OUTPUT "${output}" ${header}
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
        COMMAND "${CMAKE_COMMAND}" -E rm -f "${output}" ${header}
        COMMAND tessarin::tessarin ${kind} ${ARG_OPTIONS} ${objects} ${headerOption}
            --wrap "${ARG_NAME}" -o "${output}" -- "${input}"
        DEPENDS "${input}" tessarin::tessarin
        COMMENT "Generating ${ARG_NAME}() from ${ARG_INPUT}"
        VERBATIM)
    target_sources(${ARG_TARGET} PRIVATE "${output}" ${header})
endfunction()
