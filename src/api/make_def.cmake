cmake_policy(VERSION 3.25)
# Writes the module definition of marlix.dll from the public header: every function
# declared with MARLIX_API, under its own name. The one declared with C++ linkage (after
# the header's extern "C" block) is exported under the decorated name MSVC gives it, as an
# alias of mingw-w64's (Itanium) name, which is exported too.
#   cmake -DHEADER=marlix.h -DOUTPUT=marlix.def -P make_def.cmake
file(READ ${HEADER} header)
string(REGEX MATCHALL "MARLIX_API[^;(]*[ *]((Vx|marlix)_[A-Za-z0-9_]+)\\(" declarations "${header}")
set(names "")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*[ *]((Vx|marlix)_[A-Za-z0-9_]+)\\($" "\\1" name "${declaration}")
  list(APPEND names ${name})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

set(cxx_name Vx_Get_Graphic_ColorBMP_Mem)
if(NOT cxx_name IN_LIST names)
  message(FATAL_ERROR "${HEADER} does not declare ${cxx_name}")
endif()
list(REMOVE_ITEM names ${cxx_name})
# int Vx_Get_Graphic_ColorBMP_Mem(int, int, int, int, int, const char*, unsigned char*)
set(itanium_name _Z27Vx_Get_Graphic_ColorBMP_MemiiiiiPKcPh)
set(msvc_name "?Vx_Get_Graphic_ColorBMP_Mem@@YAHHHHHHPEBDPEAE@Z")

set(text "LIBRARY marlix.dll\nEXPORTS\n")
foreach(name IN LISTS names)
  string(APPEND text "  ${name}\n")
endforeach()
string(APPEND text "  ${itanium_name}\n  ${msvc_name}=${itanium_name}\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
