# Makes the API reference and fails for every warning Doxygen gives: an exported function,
# type, macro or structure field left undocumented, a group left open, a broken reference.
find_program(doxygen doxygen)
if(NOT doxygen)
  message(FATAL_ERROR "doxygen is not installed (scripts/setup.sh test installs it)")
endif()
execute_process(COMMAND ${doxygen} ${REFERENCE_DIR}/Doxyfile WORKING_DIRECTORY ${REFERENCE_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${REFERENCE_DIR}/warnings.log warnings REGEX "warning: ")
if(warnings)
  list(JOIN warnings "\n  " listed)
  message(FATAL_ERROR "the API reference has warnings:\n  ${listed}")
endif()
file(GLOB groups ${REFERENCE_DIR}/html/group__*.html)
list(LENGTH groups group_count)
if(group_count LESS 10)
  message(FATAL_ERROR "the API reference lists ${group_count} groups; the header has more sections")
endif()
message(STATUS "the API reference documents everything, in ${group_count} groups: ${REFERENCE_DIR}/html")
