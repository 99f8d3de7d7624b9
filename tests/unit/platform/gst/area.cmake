target_link_libraries(${target} PRIVATE veloria_gst)
