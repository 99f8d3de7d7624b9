target_link_libraries(${target} PRIVATE veloria_d3d_common)
