# The GL device against the software device: headless through EGL, and on a window through GLX.
target_link_libraries(${target} PRIVATE veloria_gl veloria_light_frames)
