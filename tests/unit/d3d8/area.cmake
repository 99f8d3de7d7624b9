# The real Direct3D 8 device under Wine, on a virtual X server of its own, against the software device.
if(VELORIA_WINDOWS)
  target_link_libraries(${target} PRIVATE veloria_light_frames)
  target_compile_definitions(${target} PRIVATE VELORIA_GLOW_SPRITE="Z:${CMAKE_SOURCE_DIR}/assets/glow-sprite.bmp")
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                        "${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh;${CMAKE_SOURCE_DIR}/tools/wine-run.sh")
  # Window runs share the display prefix of tools/wine-run.sh: one at a time.
  set_tests_properties(windows_d3d8_tests PROPERTIES RESOURCE_LOCK wine_xprefix)
endif()
