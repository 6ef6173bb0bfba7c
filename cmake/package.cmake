# What cmake --install puts in place: both editions, the manual page, and the CMake package with
# tessarin_add_mesh(), which the project's own build can use as well.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TESSARIN_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/tessarin")

# Both editions must be built before anything is copied: a prefix is filled completely or not at
# all. A build of the one target tessarin leaves tessarin-1.2 out; say what to type then.
install(CODE "
    foreach(edition \"$<TARGET_FILE:tessarin>\" \"$<TARGET_FILE:tessarin-1.2>\")
        if(NOT EXISTS \"\${edition}\")
            message(FATAL_ERROR \"\${edition} is not built, so nothing was installed. Build both \"
                \"editions first: cmake --build ${PROJECT_BINARY_DIR} --target tessarin tessarin-1.2\")
        endif()
    endforeach()")
install(TARGETS tessarin tessarin-1.2 EXPORT tessarinTargets
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(EXPORT tessarinTargets NAMESPACE tessarin:: DESTINATION "${TESSARIN_PACKAGE_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/doc/tessarin.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/tessarinConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/tessarinConfig.cmake"
    INSTALL_DESTINATION "${TESSARIN_PACKAGE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/tessarinConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/tessarinConfig.cmake"
    "${PROJECT_BINARY_DIR}/tessarinConfigVersion.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/tessarin_add_mesh.cmake"
    DESTINATION "${TESSARIN_PACKAGE_DIR}")

# The same names inside this build, so tessarin_add_mesh() works here too.
add_executable(tessarin::tessarin ALIAS tessarin)
include("${CMAKE_CURRENT_LIST_DIR}/tessarin_add_mesh.cmake")
