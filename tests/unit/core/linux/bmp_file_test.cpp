// The sprite file as another program reads it: our BMP writer checked against gdk-pixbuf.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/image.h"

namespace veloria {
namespace {

// Each image is encoded, written to a temporary file, decoded again by gdk-pixbuf and compared
// channel by channel. A mistake in the header, the row order or the padding therefore shows up
// instead of being cancelled out by a matching reader of our own.
TEST(BmpFile, ReadsBackPixelForPixelWithAnIndependentDecoder) {
  // Widths whose rows need 0, 1, 2 and 3 bytes of padding; odd heights keep the rows' order honest.
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{4, 3}, {5, 7}, {6, 1}, {7, 2}, {64, 64}}) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Each channel has its own formula, so swapped channels, rows or columns give a mismatch.
        // At x 1, y 2 the values are 39, 106 and 238; larger coordinates wrap modulo 256 in the
        // cast.
        std::uint8_t* p = image.at(x, y);
        p[0] = static_cast<std::uint8_t>(x * 37 + y);
        p[1] = static_cast<std::uint8_t>(y * 53);
        p[2] = static_cast<std::uint8_t>(255 - x * 11 - y * 3);
      }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("veloria-bmp-" + std::to_string(getpid()) + "-" + std::to_string(width) + ".bmp"))
                                 .string();
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // decoder opens it.
    std::ofstream(path, std::ios::binary) << EncodeBmp(image);

    GError* error = nullptr;
    GdkPixbuf* read = gdk_pixbuf_new_from_file(path.c_str(), &error);
    // Removed before the assertion below can leave the test, so a failed decode leaves no file
    // behind.
    std::filesystem::remove(path);
    ASSERT_NE(read, nullptr) << (error ? error->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(read), width);
    EXPECT_EQ(gdk_pixbuf_get_height(read), height);
    // The decoder may pad its rows or add a channel, so pixels are addressed by its own stride and
    // channel count.
    const int channels = gdk_pixbuf_get_n_channels(read), stride = gdk_pixbuf_get_rowstride(read);
    const guchar* pixels = gdk_pixbuf_read_pixels(read);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(pixels[y * stride + x * channels + c], image.at(x, y)[c])
              << width << "x" << height << " at " << x << "," << y;
    g_object_unref(read);
  }
}

}  // namespace
}  // namespace veloria
