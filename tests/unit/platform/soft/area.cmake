# The software device's tests draw the light scene's frames.
target_link_libraries(${target} PRIVATE veloria_soft veloria_light_frames)
