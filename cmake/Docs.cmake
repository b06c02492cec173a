# The API reference (`cmake --build BUILD --target docs`): Doxygen HTML from the public
# header's comments, installed with the development files when it was built.
find_package(Doxygen QUIET)
set(MARLIX_API_REFERENCE_DIR ${PROJECT_BINARY_DIR}/docs/api)
configure_file(docs/Doxyfile.in ${MARLIX_API_REFERENCE_DIR}/Doxyfile @ONLY)
if(DOXYGEN_FOUND)
  add_custom_target(docs COMMAND Doxygen::doxygen ${MARLIX_API_REFERENCE_DIR}/Doxyfile
                    WORKING_DIRECTORY ${MARLIX_API_REFERENCE_DIR} COMMENT "API reference" VERBATIM)
endif()
install(DIRECTORY ${MARLIX_API_REFERENCE_DIR}/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html
        COMPONENT development OPTIONAL)
