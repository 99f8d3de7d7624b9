# The X11 loop and the JPEG decoder of the preview picture; gdk-pixbuf reads the picture back.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
target_link_libraries(${target} PRIVATE veloria_x11 veloria_assets PkgConfig::GDK_PIXBUF)
