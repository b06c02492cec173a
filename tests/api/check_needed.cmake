# The shared library links none of the libraries it opens when a call first needs them: the
# spooler's and Avahi's clients, the picture codecs and the text libraries.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
foreach(entry IN LISTS needed)
  if(entry MATCHES "libcups|libavahi|libfreetype|libfontconfig|libharfbuzz|libfribidi|libpng|libjpeg")
    message(FATAL_ERROR "${LIBRARY} is linked against a library it opens on demand: ${entry}")
  endif()
endforeach()
message(STATUS "${needed}")
