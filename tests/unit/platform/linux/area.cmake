# The Linux program's choice of the scene's device, which asks the GL backend about renderers.
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/linux/scene_device_choice.cpp)
target_link_libraries(${target} PRIVATE veloria_gl)
