# The Wayland backend's rules that need no compositor.
if(NOT VELORIA_WINDOWS)
  target_link_libraries(${target} PRIVATE veloria_wayland)
endif()
