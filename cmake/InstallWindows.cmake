# Installation of the Windows build: marlix.dll in bin/, its import library marlix.lib and
# module definition marlix.def in lib/, the header in include/marlix/, and the README, the
# license and the changelog in share/doc/marlix/. An application ships marlix.dll alone.
install(TARGETS marlix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_BINARY_DIR}/marlix.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/marlix/marlix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/marlix)
install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
