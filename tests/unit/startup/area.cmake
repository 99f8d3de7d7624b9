# Under Wine the Windows tests run on a Western system: code page 1252, with this machine's file
# names in UTF-8, so that files with Japanese names can be made.
if(VELORIA_WINDOWS)
  set_tests_properties(windows_startup_tests PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8)
endif()
