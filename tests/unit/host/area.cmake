# The scene window's tests record its device calls with the light trail's recording device.
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit/scene/scene_fakes.cpp)
if(NOT VELORIA_WINDOWS)
  # The X11 loop, the JPEG decoder and the preview picture; gdk-pixbuf reads our BMP files back.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
  target_link_libraries(${target} PRIVATE veloria_x11 veloria_assets PkgConfig::GDK_PIXBUF)
endif()
if(NOT VELORIA_WINDOWS)
  # The Linux program's choice of the scene's device, which asks the GL backend about renderers.
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/linux/scene_device_choice.cpp)
  target_link_libraries(${target} PRIVATE veloria_gl)
endif()
