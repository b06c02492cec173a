# Installation: the library (component runtime), its header, link, pkg-config file and CMake
# package (development), the marlix tool and the virtual printer with their man pages
# (tools), and the README, the license, the changelog and the examples in the documentation
# folder (development).
include(CMakePackageConfigHelpers)

install(TARGETS marlix EXPORT MarlixTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(FILES include/marlix/marlix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/marlix
        COMPONENT development)

set(marlix_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Marlix)
install(EXPORT MarlixTargets NAMESPACE Marlix:: DESTINATION ${marlix_cmake_dir} COMPONENT development)
configure_package_config_file(cmake/MarlixConfig.cmake.in ${PROJECT_BINARY_DIR}/MarlixConfig.cmake
                              INSTALL_DESTINATION ${marlix_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MarlixConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MarlixConfig.cmake ${PROJECT_BINARY_DIR}/MarlixConfigVersion.cmake
        DESTINATION ${marlix_cmake_dir} COMPONENT development)

# marlix.pc finds the prefix from its own folder when the library and include folders lie
# under the install prefix, so an installed or unpacked tree can move; otherwise it names the
# folders in full.
set(marlix_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
cmake_path(ABSOLUTE_PATH marlix_pc_dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE
           OUTPUT_VARIABLE marlix_pc_full_dir)
cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX ${marlix_pc_full_dir} NORMALIZE marlix_pc_in_prefix)
if(marlix_pc_in_prefix AND NOT IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY ${marlix_pc_full_dir}
             OUTPUT_VARIABLE marlix_pc_up)
  set(MARLIX_PC_PREFIX "\${pcfiledir}/${marlix_pc_up}")
  set(MARLIX_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(MARLIX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(MARLIX_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(MARLIX_PC_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR})
  set(MARLIX_PC_INCLUDEDIR ${CMAKE_INSTALL_FULL_INCLUDEDIR})
endif()
configure_file(cmake/marlix.pc.in ${PROJECT_BINARY_DIR}/marlix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/marlix.pc DESTINATION ${marlix_pc_dir} COMPONENT development)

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

install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT development)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT development
        FILES_MATCHING PATTERN "*.c")
