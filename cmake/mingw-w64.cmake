# Cross-builds the library for 64-bit Windows with Debian's mingw-w64 (the posix-threads
# compilers of g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64.cmake
# Test programs run under Wine (cmake/WineTests.cmake): CMAKE_CROSSCOMPILING_EMULATOR is the
# wine64 loader, so ctest starts them as it starts native ones.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MARLIX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MARLIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MARLIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MARLIX_MINGW_PREFIX}-windres)
set(CMAKE_AR ${MARLIX_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MARLIX_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MARLIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian installs the 64-bit loader outside PATH when the 32-bit one is missing.
find_program(MARLIX_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(MARLIX_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MARLIX_WINE64})
endif()
