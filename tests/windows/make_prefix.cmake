# Makes the private Wine prefix of the Windows tests once: wineboot sets it up and ends.
#   cmake -DWINE=wine64 -DPREFIX=folder -P make_prefix.cmake
if(EXISTS ${PREFIX}/system.reg)
  return()
endif()
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE failed)
execute_process(COMMAND wineserver -w)
if(failed OR NOT EXISTS ${PREFIX}/system.reg)
  message(FATAL_ERROR "wineboot could not make the prefix ${PREFIX}")
endif()
