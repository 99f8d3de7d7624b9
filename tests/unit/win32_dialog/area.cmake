# The dialog's windows need the program's pictures (resources) and a display: each run gets an
# Xvfb of its own around Wine.
if(VELORIA_WINDOWS)
  veloria_add_asset_resources(veloria_win32_dialog_tests)
  set_target_properties(veloria_win32_dialog_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh;${CMAKE_SOURCE_DIR}/tools/wine-run.sh")
  # Window runs share the display prefix of tools/wine-run.sh: one at a time.
  set_tests_properties(windows_win32_dialog_tests PROPERTIES RESOURCE_LOCK wine_xprefix)
endif()
