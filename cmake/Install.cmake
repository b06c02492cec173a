# Installation: the library (component runtime), the preview library (preview), their
# headers, links, pkg-config files and CMake package (development), the marlix tool,
# marlix-preview and the virtual printer with their man pages (tools), and the README, the
# license, the changelog, the result list and the examples in the documentation folder
# (development).
include(CMakePackageConfigHelpers)

install(TARGETS marlix EXPORT MarlixTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(TARGETS marlix_preview EXPORT MarlixTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT preview NAMELINK_COMPONENT development)
install(FILES include/marlix/marlix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/marlix
        COMPONENT development)

# Run paths relative to the installed files (none in a folder the system searches).
set_target_properties(marlix_tool marlix-preview PROPERTIES INSTALL_RPATH "${MARLIX_PROGRAM_RPATH}")
set_target_properties(marlix_preview PROPERTIES INSTALL_RPATH "${MARLIX_LIBRARY_RPATH}")

set(marlix_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Marlix)
install(EXPORT MarlixTargets NAMESPACE Marlix:: DESTINATION ${marlix_cmake_dir} COMPONENT development)
configure_package_config_file(cmake/MarlixConfig.cmake.in ${PROJECT_BINARY_DIR}/MarlixConfig.cmake
                              INSTALL_DESTINATION ${marlix_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MarlixConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MarlixConfig.cmake ${PROJECT_BINARY_DIR}/MarlixConfigVersion.cmake
        DESTINATION ${marlix_cmake_dir} COMPONENT development)

# marlix.pc and marlix-preview.pc name the folders in full, as they are where the files are
# installed: they are written at install time, so a prefix given to `cmake --install --prefix`
# is the one they name.
foreach(pc marlix marlix-preview)
  install(CODE "
    set(PROJECT_VERSION ${PROJECT_VERSION})
    set(MARLIX_PC_PREFIX \${CMAKE_INSTALL_PREFIX})
    set(MARLIX_PC_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
    set(MARLIX_PC_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
    cmake_path(ABSOLUTE_PATH MARLIX_PC_PREFIX NORMALIZE)
    cmake_path(ABSOLUTE_PATH MARLIX_PC_LIBDIR BASE_DIRECTORY \${MARLIX_PC_PREFIX} NORMALIZE)
    cmake_path(ABSOLUTE_PATH MARLIX_PC_INCLUDEDIR BASE_DIRECTORY \${MARLIX_PC_PREFIX} NORMALIZE)
    configure_file([[${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in]] [[${PROJECT_BINARY_DIR}/${pc}.pc]] @ONLY)
    file(INSTALL [[${PROJECT_BINARY_DIR}/${pc}.pc]] DESTINATION \${MARLIX_PC_LIBDIR}/pkgconfig)
  " COMPONENT development)
endforeach()

# The virtual printer keeps its build name (the tests run it), so it is renamed and stripped
# here rather than installed as a target.
install(PROGRAMS $<TARGET_FILE:virtual_printer> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME marlix-virtual-printer COMPONENT tools)
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/marlix-virtual-printer\" COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT tools)
install(TARGETS marlix_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
foreach(program marlix marlix-virtual-printer)
  set(marlix_man_page ${PROJECT_BINARY_DIR}/${program}.1)
  configure_file(docs/${program}.1.in ${marlix_man_page} @ONLY)
  execute_process(COMMAND gzip -9nf ${marlix_man_page} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${marlix_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endforeach()

install(FILES README.md LICENSE CHANGELOG.md ${MARLIX_RESULTS_DOC} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT development)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT development
        FILES_MATCHING PATTERN "*.c")
