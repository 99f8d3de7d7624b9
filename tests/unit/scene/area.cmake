# The light trail's tests draw on the software device, with the program's own glow sprite.
target_link_libraries(${target} PRIVATE veloria_soft veloria_light_frames)
if(VELORIA_WINDOWS)
  target_compile_definitions(${target} PRIVATE VELORIA_GLOW_SPRITE="Z:${CMAKE_SOURCE_DIR}/assets/glow-sprite.bmp")
else()
  target_compile_definitions(${target} PRIVATE VELORIA_GLOW_SPRITE="${CMAKE_SOURCE_DIR}/assets/glow-sprite.bmp")
endif()
