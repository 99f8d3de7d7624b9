if(NOT VELORIA_WINDOWS)
  # The frame rate overlay is drawn on the software device over the light scene's frames.
  target_link_libraries(${target} PRIVATE veloria_soft veloria_light_frames)
endif()
