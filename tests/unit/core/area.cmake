if(NOT VELORIA_WINDOWS)
  # gdk-pixbuf reads our BMP files back.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
  target_link_libraries(${target} PRIVATE PkgConfig::GDK_PIXBUF)
endif()
