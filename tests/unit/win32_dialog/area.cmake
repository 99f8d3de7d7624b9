# The dialog's windows need the program's pictures (resources) and a display: each run gets an
# Xvfb of its own around Wine. They run twice, each time with the fonts Wine sees fixed
# (tools/wine-run.sh): the design's fonts only, and those with the fonts that common packages bring
# along, among them a CJK-only face that the font mapper may pick for the design's.
if(VELORIA_WINDOWS)
  veloria_add_asset_resources(veloria_win32_dialog_tests)
  # The program's manifest too: its controls are the common controls 6, as in Veloria.scr.
  target_sources(veloria_win32_dialog_tests PRIVATE ${CMAKE_BINARY_DIR}/platform/win32/manifest.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/platform/win32/manifest.rc PROPERTIES GENERATED TRUE
    OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/platform/win32/veloria.manifest)
  set_target_properties(veloria_win32_dialog_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh;${CMAKE_SOURCE_DIR}/tools/wine-run.sh")
  add_test(NAME windows_win32_dialog_tests_common_fonts COMMAND veloria_win32_dialog_tests --gtest_color=no)
  set_tests_properties(windows_win32_dialog_tests_common_fonts PROPERTIES
    LABELS unit
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ test"
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  # Window runs with one font set share its display prefix: one at a time.
  foreach(run IN ITEMS "windows_win32_dialog_tests;design" "windows_win32_dialog_tests_common_fonts;common")
    list(GET run 0 test)
    list(GET run 1 fonts)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT VELORIA_WINE_FONTS=${fonts} RESOURCE_LOCK wine_xprefix_${fonts})
  endforeach()
endif()
