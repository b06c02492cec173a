# Installs the built library into a fresh prefix (in the layout the build was configured
# with, LIBDIR under the prefix), checks the installed files, builds consumers against it
# through the CMake package and through pkg-config, together with the installed example, and
# runs the consumers, and the minimal program of the installed README; then runs the installed programs as a user would, with no
# LD_LIBRARY_PATH (they find the libraries through their run paths), and checks that the
# pkg-config files name normalised folders.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
set(libdir ${prefix}/${LIBDIR})
set(docdir ${prefix}/${DOCDIR})
foreach(file ${libdir}/libmarlix.so.4 ${libdir}/libmarlix_preview.so.4 ${libdir}/pkgconfig/marlix.pc
        ${libdir}/pkgconfig/marlix-preview.pc ${libdir}/cmake/Marlix/MarlixConfig.cmake
        ${prefix}/${INCLUDEDIR}/marlix/preview.h ${docdir}/results.md
        ${prefix}/${INCLUDEDIR}/marlix/marlix.h ${prefix}/${BINDIR}/marlix-virtual-printer
        ${prefix}/${MANDIR}/man1/marlix-virtual-printer.1.gz ${docdir}/README.md ${docdir}/LICENSE
        ${docdir}/CHANGELOG.md ${docdir}/examples/sample_label.c)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The installed README's minimal program: its C block under "A minimal program".
file(READ ${docdir}/README.md readme)
string(FIND "${readme}" "## A minimal program" at)
string(SUBSTRING "${readme}" ${at} -1 readme)
string(REGEX MATCH "```c\n([^`]*)```" block "${readme}")
set(program "${CMAKE_MATCH_1}")
if(NOT program MATCHES "int main")
  message(FATAL_ERROR "the installed README has no minimal program")
endif()
file(WRITE ${WORK_DIR}/readme_example.c "${program}")

execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${libdir}/pkgconfig
                        ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
                        -DCMAKE_PREFIX_PATH=${prefix} -DEXAMPLE=${docdir}/examples/sample_label.c
                        -DREADME_EXAMPLE=${WORK_DIR}/readme_example.c
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
foreach(program by_cmake by_pkg_config preview_by_cmake preview_by_pkg_config)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir}
                          ${WORK_DIR}/build/${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} failed: ${status}")
  endif()
endforeach()
# It prints its label to label.zpl in the folder it runs in.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir}
                        ${WORK_DIR}/build/readme_example WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE status)
file(READ ${WORK_DIR}/label.zpl label)
if(NOT status EQUAL 0 OR NOT label MATCHES "\\^FDHELLO\\^FS" OR NOT label MATCHES "\\^XZ")
  message(FATAL_ERROR "the README's minimal program failed (${status}): ${label}")
endif()

foreach(program marlix marlix-preview marlix-virtual-printer)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
                          ${prefix}/${BINDIR}/${program} --help
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(err MATCHES "cannot open shared object file" OR NOT (out MATCHES "usage" OR err MATCHES "usage"))
    message(FATAL_ERROR "installed ${program} does not run from ${prefix}: ${status}\n${out}${err}")
  endif()
endforeach()

foreach(module marlix marlix-preview)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${libdir}/pkgconfig
                          pkg-config --cflags --libs ${module}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT flags MATCHES "-I${prefix}/${INCLUDEDIR}( |$)" OR NOT flags MATCHES "-L${libdir}( |$)"
     OR flags MATCHES "/\\.\\.?/")
    message(FATAL_ERROR "pkg-config --cflags --libs ${module} gives \"${flags}\"")
  endif()
endforeach()
