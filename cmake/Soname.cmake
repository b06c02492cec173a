# marlix_soname(LIBRARY VARIABLE): the SONAME of the shared library file LIBRARY, for the
# libraries this one opens with dlopen when it first needs them instead of linking them.
function(marlix_soname library variable)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dump MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "${library} has no SONAME")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# marlix_on_demand_library(TARGET PREFIX DEFINITION): TARGET and its users see the headers of the
# pkg-config module found under PREFIX, and DEFINITION names the SONAME of its library (the
# first of the module's libraries), without linking it.
function(marlix_on_demand_library target prefix definition)
  list(GET ${prefix}_LINK_LIBRARIES 0 library)
  marlix_soname(${library} soname)
  target_include_directories(${target} PUBLIC ${${prefix}_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE "${definition}=\"${soname}\"")
  marlix_package_of(${library} package)
  if(package)
    set_property(GLOBAL APPEND PROPERTY MARLIX_ON_DEMAND_PACKAGES ${package})
  endif()
endfunction()

# marlix_package_of(LIBRARY VARIABLE): the Debian package that holds the shared library file
# LIBRARY, empty where dpkg does not know it. The packages of the libraries opened on demand
# are named in the runtime package's Depends, since dpkg-shlibdeps sees only linked ones.
function(marlix_package_of library variable)
  set(package "")
  find_program(MARLIX_DPKG_QUERY dpkg-query)
  if(MARLIX_DPKG_QUERY)
    file(REAL_PATH ${library} file)
    execute_process(COMMAND ${MARLIX_DPKG_QUERY} -S ${file} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
      set(package ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${variable} ${package} PARENT_SCOPE)
endfunction()
