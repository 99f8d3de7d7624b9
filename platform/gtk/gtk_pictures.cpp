/*
 * Turns embedded assets into pictures that can be drawn. A BMP is decoded to an Image and repacked
 * as a cairo surface, while a PNG goes through GdkPixbuf's loader. ServerSideCopy is an optional
 * further step that takes over a surface and returns either its copy or the surface itself.
 */
#include "platform/gtk/gtk_pictures.h"

#include <optional>

#include "assets/embedded_assets.h"

namespace veloria {

Surface SurfaceFromImage(const Image& image) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height));
  // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // There are no pixels when the surface could not be created; it is returned in its error state.
  if (!data) return surface;
  for (int y = 0; y < image.height; ++y) {
    // Rows are found by the stride, which cairo chooses and which may exceed the width.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.at(x, y);
      // RGB24 is a native 32-bit word with red above green above blue: EC, E9, D8 becomes
      // 0x00ECE9D8.
      row[x] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

Surface AssetSurface(std::string_view name, int width, int height) {
  if (const std::optional<Image> image = DecodeBmp(EmbeddedAsset(name))) return SurfaceFromImage(*image);
  return SurfaceFromImage(Image(width, height));
}

Surface ServerSideCopy(GdkWindow* window, Surface picture) {
  if (!window || !picture || cairo_surface_get_type(picture.get()) != CAIRO_SURFACE_TYPE_IMAGE) return picture;
  const int width = cairo_image_surface_get_width(picture.get()), height = cairo_image_surface_get_height(picture.get());
  Surface copy(gdk_window_create_similar_surface(window, CAIRO_CONTENT_COLOR, width, height));
  if (!copy || cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) return picture;
  cairo_t* cr = cairo_create(copy.get());
  cairo_set_source_surface(cr, picture.get(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy.get());
  return copy;
}

GdkPixbuf* AssetPixbuf(std::string_view name) {
  const std::string_view bytes = EmbeddedAsset(name);
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns its pixbuf, so the caller's reference must be taken before the loader is
    // released.
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace veloria
