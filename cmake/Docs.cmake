# The API reference: Doxygen HTML from the public headers' comments (marlix.h and preview.h),
# made by every build where Doxygen is installed (MARLIX_BUILD_DOCS, on by default) and
# installed with the development files; `cmake --build BUILD --target docs` makes it alone.
find_package(Doxygen QUIET)
option(MARLIX_BUILD_DOCS "Build the API reference when Doxygen is installed" ON)
set(MARLIX_API_REFERENCE_DIR ${PROJECT_BINARY_DIR}/docs/api)
configure_file(docs/Doxyfile.in ${MARLIX_API_REFERENCE_DIR}/Doxyfile @ONLY)
if(DOXYGEN_FOUND AND MARLIX_BUILD_DOCS)
  set(marlix_api_index ${MARLIX_API_REFERENCE_DIR}/html/index.html)
  add_custom_command(
    OUTPUT ${marlix_api_index}
    COMMAND Doxygen::doxygen ${MARLIX_API_REFERENCE_DIR}/Doxyfile
    DEPENDS ${MARLIX_API_REFERENCE_DIR}/Doxyfile include/marlix/marlix.h
            preview/include/marlix/preview.h docs/api-reference.md docs/doc_comments.sed
    WORKING_DIRECTORY ${MARLIX_API_REFERENCE_DIR} COMMENT "API reference" VERBATIM)
  add_custom_target(docs ALL DEPENDS ${marlix_api_index})
endif()
install(DIRECTORY ${MARLIX_API_REFERENCE_DIR}/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html
        COMPONENT development OPTIONAL)
