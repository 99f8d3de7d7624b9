# The Windows backend's tests, in runs of their own under Wine (the ctest names below).
set(area_runs_itself ON)
set(win32_window_suites "ButtonWindowWin32.*:*ButtonFaceWin32.*:SettingsFormWin32*:ToolkitFontWin32.*")
set(win32_device_suites "Win32DeviceTest.*")
set(win32_runner "${CMAKE_SOURCE_DIR}/tools/wine-run.sh")
set(win32_display_runner "${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh;${win32_runner}")

# The profile table runs against this build's profile: Windows' own here, ours natively.
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit/platform/posix/profile_table_test.cpp)
# The dialog's windows need the program's pictures (resources) and its manifest: its controls are
# the common controls 6, as in Veloria.scr. The real Direct3D 8 device is compared with the
# software device's frames.
veloria_add_asset_resources(${target})
target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/platform/win32/manifest.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/platform/win32/manifest.rc PROPERTIES GENERATED TRUE
  OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/platform/win32/veloria.manifest)
target_link_libraries(${target} PRIVATE veloria_light_frames)

# The multimedia tests play a short MP3 made here with sox and lame.
set(music_fixtures ${CMAKE_BINARY_DIR}/music_fixtures)
add_custom_command(OUTPUT ${music_fixtures}/tone.mp3
  COMMAND ${CMAKE_COMMAND} -E make_directory ${music_fixtures}
  COMMAND sox -n -r 44100 -c 2 -b 16 ${music_fixtures}/tone.wav synth 2 sine 440
  COMMAND lame --quiet ${music_fixtures}/tone.wav ${music_fixtures}/tone.mp3
  COMMENT "Making the MP3 of the music tests")
add_custom_target(music_fixtures DEPENDS ${music_fixtures}/tone.mp3)
add_dependencies(${target} music_fixtures)
target_compile_definitions(${target} PRIVATE VELORIA_MUSIC_FIXTURES="${music_fixtures}")

# Each run: its name, the display it needs (none, or an Xvfb of its own around Wine), its tests.
function(add_win32_run name runner filter)
  add_test(NAME ${name} COMMAND ${runner} $<TARGET_FILE:${target}> --gtest_color=no --gtest_filter=${filter})
  # Under Wine a program that never ran can still exit 0: the runner's own closing line decides.
  set_tests_properties(${name} PROPERTIES
    LABELS unit
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ test"
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endfunction()

# Without a display, on a Western system: code page 1252, with this machine's file names in UTF-8,
# so that files with Japanese names can be made.
add_win32_run(windows_win32_tests "${win32_runner}" "-${win32_window_suites}:${win32_device_suites}")
set_tests_properties(windows_win32_tests PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8)

# The real Direct3D 8 device on a virtual X server; window runs share the display prefix of
# tools/wine-run.sh: one at a time.
add_win32_run(windows_d3d8_tests "${win32_display_runner}" "${win32_device_suites}")
set_tests_properties(windows_d3d8_tests PROPERTIES RESOURCE_LOCK wine_xprefix)

# The dialog's windows run twice, each time with the fonts Wine sees fixed (tools/wine-run.sh): the
# design's fonts only, and those with the fonts that common packages bring along, among them a
# CJK-only face that the font mapper may pick for the design's. Runs with one font set share its
# display prefix: one at a time.
foreach(run IN ITEMS "windows_win32_dialog_tests;design" "windows_win32_dialog_tests_common_fonts;common")
  list(GET run 0 test)
  list(GET run 1 fonts)
  add_win32_run(${test} "${win32_display_runner}" "${win32_window_suites}")
  set_tests_properties(${test} PROPERTIES ENVIRONMENT VELORIA_WINE_FONTS=${fonts} RESOURCE_LOCK wine_xprefix_${fonts})
endforeach()
