# Debian packages through CPack (`cpack -G DEB` in a build folder): libmarlix4 (the shared
# library), libmarlix-preview4 (the label preview library), libmarlix-dev (headers, links,
# pkg-config and CMake files, documentation) and marlix-tools (the marlix tool, the virtual
# printer and marlix-preview). Build them from a folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr, so the library goes to the multiarch folder.
set(CPACK_PACKAGE_NAME marlix)
set(CPACK_PACKAGE_VENDOR "The Marlix authors")
set(CPACK_PACKAGE_CONTACT "The Marlix authors <marlix@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime preview development tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(marlix_about
    "Marlix turns calls of a flat C API into ZPL II text, rasterises on the host\n"
    "what the printer cannot draw, and writes the job to a serial line, a USB or\n"
    "network printer, a file or the print spooler.\n\n")
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION "ZPL II label printing library\n" ${marlix_about}
       "This package holds the shared library.")
string(CONCAT CPACK_DEBIAN_PREVIEW_DESCRIPTION "ZPL II label preview library\n" ${marlix_about}
       "This package holds libmarlix_preview, which draws a ZPL II job as the printer\n"
       "would print it.")
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "ZPL II label printing library (development files)\n"
       ${marlix_about} "This package holds the header, the pkg-config and CMake files and the\n"
       "examples.")
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION "ZPL II label printing library (tools)\n" ${marlix_about}
       "This package holds marlix, which sends jobs to printers, asks their status\n"
       "and finds them, marlix-virtual-printer, a ZPL II printer on a loopback\naddress, and "
       "marlix-preview, which draws a job's labels as PNG files.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libmarlix${PROJECT_VERSION_MAJOR})
# libcups and Avahi's client are opened only when a spooler port or browsing needs them, so
# shlibs does not see them; the fonts hold the substitutes of the common faces and the
# default face of TrueType text.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
    "libcups2, libavahi-client3, fonts-liberation, fonts-liberation2, fonts-dejavu-core")
# The picture codecs and the text libraries are opened on demand too, but every label with a
# picture or TrueType text needs them: the packages that hold them are dependencies.
get_property(on_demand_packages GLOBAL PROPERTY MARLIX_ON_DEMAND_PACKAGES)
list(JOIN on_demand_packages ", " CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PREVIEW_PACKAGE_NAME libmarlix-preview${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_PREVIEW_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PREVIEW_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libmarlix-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libmarlix${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}), libmarlix-preview${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME marlix-tools)
# marlix and marlix-preview in marlix-tools link libmarlix.so.4 of libmarlix4 and
# libmarlix_preview.so.4 of libmarlix-preview4: dpkg-shlibdeps finds them in the build
# folder, and the dependencies on the packages are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/preview)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS
    "libmarlix${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}), libmarlix-preview${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
# Debian asks for an ldconfig trigger; CPack's own ldconfig call in postinst stays as well.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)

# Every package carries the copyright file and a changelog, as Debian asks.
set(marlix_debian_changelog ${PROJECT_BINARY_DIR}/debian/changelog)
string(TIMESTAMP marlix_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${marlix_debian_changelog}
     "marlix (${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n\n"
     "  * Packaged from the marlix build; see CHANGELOG.md for the changes.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${marlix_changelog_date}\n")
execute_process(COMMAND gzip -9nc ${marlix_debian_changelog}
                OUTPUT_FILE ${marlix_debian_changelog}.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(component runtime preview development tools)
  string(TOUPPER ${component} upper)
  install(FILES cmake/debian/copyright ${marlix_debian_changelog}.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
