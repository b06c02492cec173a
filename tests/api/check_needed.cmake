# The shared library does not load the spooler's or Avahi's client libraries: they are
# opened when a port first needs them, so they are not among its needed libraries.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
foreach(entry IN LISTS needed)
  if(entry MATCHES "libcups|libavahi")
    message(FATAL_ERROR "${LIBRARY} is linked against a client library: ${entry}")
  endif()
endforeach()
message(STATUS "${needed}")
