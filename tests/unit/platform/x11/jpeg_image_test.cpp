/*
 * Holds the JPEG decoder to three promises: the embedded preview decodes as gdk-pixbuf decodes it,
 * damaged data gives no picture, and a header that claims more than the size cap is refused. Every
 * test starts from the embedded preview; the failing inputs are mostly cut or rewritten copies of
 * it.
 */
#include "platform/x11/jpeg_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assets/embedded_assets.h"

namespace veloria {
namespace {

TEST(DecodeJpeg, ThePreviewPictureDecodesAsGdkPixbufDecodesIt) {
  const std::string_view jpeg = EmbeddedAsset("preview.jpg");
  const auto picture = DecodeJpeg(jpeg);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 152);
  EXPECT_EQ(picture->height, 112);

  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(jpeg.data()), jpeg.size(), nullptr));
  ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  // The loader owns this pixbuf, so it and its pixels may be used only until the unref at the end.
  GdkPixbuf* other = gdk_pixbuf_loader_get_pixbuf(loader);
  ASSERT_EQ(gdk_pixbuf_get_width(other), 152);
  ASSERT_EQ(gdk_pixbuf_get_height(other), 112);
  // Rows may be padded and pixels may carry an alpha byte, so offsets use the stride and the
  // channel count.
  const int channels = gdk_pixbuf_get_n_channels(other), stride = gdk_pixbuf_get_rowstride(other);
  const guchar* pixels = gdk_pixbuf_read_pixels(other);
  long difference = 0;
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 152; ++x)
      for (int c = 0; c < 3; ++c) difference += std::abs(pixels[y * stride + x * channels + c] - picture->at(x, y)[c]);
  EXPECT_LE(difference / (152.0 * 112 * 3), 1.0) << "decoders may differ by rounding only";
  g_object_unref(loader);
}

TEST(DecodeJpeg, ADamagedFileGivesNoPictureAndEndsNothing) {
  const std::string jpeg(EmbeddedAsset("preview.jpg"));
  // Keeps the cuts at 2 and 20 bytes and the overwriting of bytes 2 to 41 inside the data.
  ASSERT_GT(jpeg.size(), 100u);
  for (const std::string& damaged : {std::string(), std::string("not a picture"), jpeg.substr(0, 2), jpeg.substr(0, 20),
                                     std::string(jpeg).replace(2, 40, 40, '\xFF')})
    EXPECT_FALSE(DecodeJpeg(damaged)) << damaged.size();
}

// The size in the header is trusted no further than the cap: a picture that claims more is refused
// before any memory is taken for it.
TEST(DecodeJpeg, APictureLargerThanTheCapGivesNoPicture) {
  const std::string jpeg(EmbeddedAsset("preview.jpg"));
  size_t frame = std::string::npos;
  // The size sits in the frame header, which starts with FF C0 in baseline files and FF C2 in
  // progressive ones.
  for (const char marker : {'\xC0', '\xC2'})
    if (frame == std::string::npos) frame = jpeg.find(std::string("\xFF") + marker);
  ASSERT_NE(frame, std::string::npos);
  auto withSize = [&](int width, int height) {
    std::string resized = jpeg;
    // Two marker bytes, two of length and one of precision come first, so height starts at 5 and
    // width at 7, high byte first: 152 is stored as 00 98.
    resized[frame + 5] = static_cast<char>(height >> 8);
    resized[frame + 6] = static_cast<char>(height & 0xFF);
    resized[frame + 7] = static_cast<char>(width >> 8);
    resized[frame + 8] = static_cast<char>(width & 0xFF);
    return resized;
  };
  // Writing the true size back shows that the edit itself does not break the file.
  EXPECT_TRUE(DecodeJpeg(withSize(152, 112)));
  EXPECT_FALSE(DecodeJpeg(withSize(kMaxJpegSide + 1, 112)));
  EXPECT_FALSE(DecodeJpeg(withSize(152, kMaxJpegSide + 1)));
  EXPECT_FALSE(DecodeJpeg(withSize(65500, 65500)));
}

}  // namespace
}  // namespace veloria
