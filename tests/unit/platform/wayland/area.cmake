# The Wayland backend's rules that need no compositor.
target_link_libraries(${target} PRIVATE veloria_wayland)
