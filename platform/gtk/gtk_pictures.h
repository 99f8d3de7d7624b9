// The dialog's pictures for cairo and GDK, decoded from the program's embedded assets.
#pragma once

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <memory>
#include <string_view>

#include "core/image.h"

namespace veloria {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A 24-bit picture as a cairo image surface.
Surface SurfaceFromImage(const Image& image);

// The named BMP asset as a surface; an empty surface of the given size when it is missing or
// damaged, so that the control still has its size.
Surface AssetSurface(std::string_view name, int width, int height);

// A copy of the picture that lives in the display server beside the window, so that showing it
// again costs no upload of its pixels; the picture itself when no such copy can be made.
Surface ServerSideCopy(GdkWindow* window, Surface picture);

// The named PNG asset; null when missing or damaged. The caller owns the reference.
GdkPixbuf* AssetPixbuf(std::string_view name);

}  // namespace veloria
