# meshoptimizer, the library behind the GPU passes (the index optimisation): found as an installed
# CMake package, Debian's libmeshoptimizer-dev on Linux, a build of its own prefix elsewhere.
# TESSARIN_MESHOPTIMIZER: AUTO uses it where it is found, ON requires it, OFF leaves it out. A
# build without it still builds; TESSARIN_HAVE_MESHOPTIMIZER tells mesh/ to compile the passes'
# stand-ins, which report the library as missing.
set(TESSARIN_MESHOPTIMIZER AUTO CACHE STRING
    "meshoptimizer for the GPU passes: AUTO (where found), ON (required) or OFF")
set_property(CACHE TESSARIN_MESHOPTIMIZER PROPERTY STRINGS AUTO ON OFF)

set(TESSARIN_HAVE_MESHOPTIMIZER OFF)
if(TESSARIN_MESHOPTIMIZER STREQUAL "OFF")
    message(STATUS "meshoptimizer left out (TESSARIN_MESHOPTIMIZER=OFF): the GPU passes are missing")
elseif(TESSARIN_MESHOPTIMIZER STREQUAL "AUTO" OR TESSARIN_MESHOPTIMIZER STREQUAL "ON")
    find_package(meshoptimizer 0.18 CONFIG QUIET)
    if(meshoptimizer_FOUND)
        set(TESSARIN_HAVE_MESHOPTIMIZER ON)
        get_target_property(meshoptimizerType meshoptimizer::meshoptimizer TYPE)
        message(STATUS "meshoptimizer ${meshoptimizer_VERSION} found (${meshoptimizerType}): "
            "${meshoptimizer_DIR}")
    elseif(TESSARIN_MESHOPTIMIZER STREQUAL "ON")
        if(WIN32)
            set(hint "tools/windows_meshoptimizer builds it for the Windows build")
        else()
            set(hint "tools/setup installs it (libmeshoptimizer-dev)")
        endif()
        message(FATAL_ERROR "meshoptimizer 0.18 is required (TESSARIN_MESHOPTIMIZER=ON) but was "
            "not found: ${hint}; -DTESSARIN_MESHOPTIMIZER=OFF builds without the GPU passes")
    else()
        message(STATUS "meshoptimizer not found: the GPU passes are missing "
            "(tools/setup installs libmeshoptimizer-dev)")
    endif()
else()
    message(FATAL_ERROR "TESSARIN_MESHOPTIMIZER is AUTO, ON or OFF, not '${TESSARIN_MESHOPTIMIZER}'")
endif()
