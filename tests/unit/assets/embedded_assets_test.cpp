/*
 * Compares the bytes built into the program with the files in the source tree, then reads the
 * picture formats' headers by hand to check sizes and layout. BMP, ICO and CUR fields are
 * little-endian and go through Le16 and Le32; JPEG and PNG fields are big-endian and are read byte
 * by byte. The size assertions come before the reads they protect, because the helpers index
 * without a bounds check.
 */
#include "assets/embedded_assets.h"

#include <gtest/gtest.h>

#include "tests/unit/assets/committed_files.h"

namespace veloria {
namespace {

using testing::EmbeddedPicture;
using testing::Le16;
using testing::Le32;

struct PictureSize {
  const char* name;
  int width, height;
};

// Drives both the byte comparison and the size test, so a picture added here is covered by both.
constexpr PictureSize kBmpPictures[] = {
    {"glow-sprite.bmp", 64, 64},
    {"tap-00.bmp", 145, 208}, {"tap-01.bmp", 145, 208}, {"tap-02.bmp", 145, 208}, {"tap-03.bmp", 145, 208},
    {"tap-04.bmp", 145, 208}, {"tap-05.bmp", 145, 208}, {"tap-06.bmp", 145, 208}, {"tap-07.bmp", 145, 208},
    {"tap-08.bmp", 145, 208}, {"tap-09.bmp", 145, 208}, {"tap-10.bmp", 145, 208}, {"tap-11.bmp", 145, 208},
    {"tap-12.bmp", 145, 208}, {"tap-13.bmp", 145, 208},
    {"mark-empty.bmp", 12, 12}, {"mark-chosen.bmp", 12, 12},
    {"skin-normal.bmp", 64, 25}, {"skin-highlight.bmp", 64, 25}, {"skin-highlight-select.bmp", 64, 25},
    {"skin-selected.bmp", 64, 25}, {"skin-pressed.bmp", 64, 25}, {"skin-disable.bmp", 64, 25},
};

constexpr const char* kOtherFiles[] = {"preview.jpg", "veloria.ico", "veloria-16.png", "veloria-32.png",
                                       "veloria-48.png", "link.cur", "link-cursor.png"};

TEST(EmbeddedAssetTest, HoldsEveryFileExactlyAsCommitted) {
  std::vector<std::string> names;
  for (const PictureSize& picture : kBmpPictures) names.push_back(picture.name);
  for (const char* name : kOtherFiles) names.push_back(name);
  for (const std::string& name : names) {
    const std::string committed = testing::ReadSourceFile("assets/" + name);
    // An unreadable file gives an empty string, and so does an unknown asset name; without this
    // check the two would compare equal.
    ASSERT_FALSE(committed.empty()) << name << " is missing from assets/";
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(EmbeddedAsset(name) == committed) << name;
  }
}

TEST(EmbeddedAssetTest, NamesNoOtherFile) {
  // The name has 15 characters, so the explicit length 17 keeps the NUL and the x after it. A
  // lookup that stopped at the NUL would wrongly find the sprite.
  const std::string withNul("glow-sprite.bmp\0x", 17);
  for (std::string_view name : {std::string_view(""), std::string_view("missing.bmp"), std::string_view("GLOW-SPRITE.BMP"),
                                std::string_view("#1"), std::string_view("glow-sprite"), std::string_view("./glow-sprite.bmp"),
                                std::string_view(withNul), std::string_view("CMakeLists.txt")}) {
    EXPECT_TRUE(EmbeddedAsset(name).empty()) << name;
  }
}

TEST(EmbeddedAssetTest, PicturesAre24BitBmpFilesOfTheirSizes) {
  for (const PictureSize& picture : kBmpPictures) {
    const Image image = EmbeddedPicture(picture.name);
    EXPECT_EQ(image.width, picture.width) << picture.name;
    EXPECT_EQ(image.height, picture.height) << picture.name;
  }
}

// Width and height from the first start-of-frame marker.
std::pair<int, int> JpegSize(std::string_view jpeg) {
  // Skips the two-byte start-of-image marker; segments follow one after another from here.
  size_t at = 2;
  // The furthest byte read below is at + 8, which this bound keeps inside the data.
  while (at + 9 < jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
    const unsigned marker = static_cast<unsigned char>(jpeg[at + 1]);
    const size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
    if (marker >= 0xC0 && marker <= 0xC2) {
      const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[at + i]); };
      // Height comes before width in a frame header, after the marker, the length and one
      // precision byte. A width of 152 is stored as 0x00 0x98.
      return {byte(7) << 8 | byte(8), byte(5) << 8 | byte(6)};
    }
    // The length counts its own two bytes but not the marker's, hence the extra 2.
    at += 2 + length;
  }
  return {0, 0};
}

TEST(EmbeddedAssetTest, PreviewPictureIsA152By112Jpeg) {
  const std::string_view jpeg = EmbeddedAsset("preview.jpg");
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(JpegSize(jpeg), std::make_pair(152, 112));
}

TEST(EmbeddedAssetTest, IconPngFilesHaveTheirSizes) {
  for (int size : {16, 32, 48}) {
    const std::string_view png = EmbeddedAsset("veloria-" + std::to_string(size) + ".png");
    ASSERT_GT(png.size(), 24u) << size;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width fills bytes 16 to 19 and height bytes 20 to 23; sizes below 256 stand in the last byte
    // of each.
    EXPECT_EQ(static_cast<unsigned char>(png[19]), size);  // IHDR width and height, big-endian
    EXPECT_EQ(static_cast<unsigned char>(png[23]), size);
  }
}

TEST(EmbeddedAssetTest, WindowIconHolds16To48PixelImagesAndA256PixelPng) {
  const std::string_view ico = EmbeddedAsset("veloria.ico");
  // A 6-byte header and four directory entries of 16 bytes each.
  ASSERT_GE(ico.size(), 6u + 4 * 16);
  EXPECT_EQ(Le16(ico, 2), 1u);  // icon
  ASSERT_EQ(Le16(ico, 4), 4u);
  const int sizes[] = {16, 32, 48};
  for (int i = 0; i < 3; ++i) {
    const size_t entry = 6 + 16 * static_cast<size_t>(i);
    EXPECT_EQ(static_cast<unsigned char>(ico[entry]), sizes[i]);
    EXPECT_EQ(static_cast<unsigned char>(ico[entry + 1]), sizes[i]);
    const size_t bytes = Le32(ico, entry + 8), offset = Le32(ico, entry + 12);
    // The image must lie inside the file before its own header is read at offset.
    ASSERT_LE(offset + bytes, ico.size());
    // 32-bit colour rows and 1-bit mask rows, the DIB counting both in its height.
    const size_t maskRow = (static_cast<size_t>(sizes[i]) + 31) / 32 * 4;
    // A 40-byte header, four bytes a pixel, and mask rows padded to four bytes. For 16 pixels that
    // is 40 + 1024 + 4 * 16 = 1128; for 48 the mask row is 8 bytes, giving 40 + 9216 + 384 = 9640.
    EXPECT_EQ(bytes, 40 + static_cast<size_t>(sizes[i]) * sizes[i] * 4 + maskRow * sizes[i]);
    EXPECT_EQ(Le32(ico, offset + 4), static_cast<std::uint32_t>(sizes[i]));
    EXPECT_EQ(Le32(ico, offset + 8), static_cast<std::uint32_t>(2 * sizes[i]));
    EXPECT_EQ(Le16(ico, offset + 14), 32u);
  }
  // 256 pixels are written as 0 in the directory; the image is the same PNG file as the icon theme's.
  const size_t entry = 6 + 16 * 3;
  EXPECT_EQ(ico[entry], 0);
  EXPECT_EQ(ico[entry + 1], 0);
  EXPECT_EQ(Le16(ico, entry + 6), 32u);
  const size_t bytes = Le32(ico, entry + 8), offset = Le32(ico, entry + 12);
  // The PNG is the last thing in the file, so its end must be the file's end.
  ASSERT_EQ(offset + bytes, ico.size());
  EXPECT_EQ(ico.substr(offset, bytes), testing::ReadSourceFile("assets/icons/veloria-256.png"));
}

TEST(EmbeddedAssetTest, LinkPointerIsTwoColour32By32WithItsHotSpotOnTheHand) {
  const std::string_view cur = EmbeddedAsset("link.cur");
  // Header, one entry, the DIB header, a palette of two colours, then the colour and mask planes
  // of 32 rows at four bytes each: 326 bytes.
  ASSERT_EQ(cur.size(), 6u + 16 + 40 + 8 + 2 * 32 * 4);
  EXPECT_EQ(Le16(cur, 2), 2u);  // cursor
  EXPECT_EQ(Le16(cur, 4), 1u);
  EXPECT_EQ(static_cast<unsigned char>(cur[6]), 32);
  EXPECT_EQ(static_cast<unsigned char>(cur[7]), 32);
  // In a cursor's directory entry these two fields hold the hot spot, where an icon's entry has
  // planes and bit count.
  EXPECT_EQ(Le16(cur, 10), static_cast<std::uint32_t>(kLinkCursorHotSpotX));
  EXPECT_EQ(Le16(cur, 12), static_cast<std::uint32_t>(kLinkCursorHotSpotY));
  EXPECT_EQ(kLinkCursorHotSpotX, 12);
  EXPECT_EQ(kLinkCursorHotSpotY, 10);
  const size_t dib = Le32(cur, 18);
  EXPECT_EQ(Le16(cur, dib + 14), 1u);  // one bit a pixel
  // The AND mask (bottom-up rows after the palette and the colour rows) is clear where the hand is
  // drawn: the hot spot lies on it, and nothing is drawn above it.
  const size_t mask = dib + 40 + 8 + 32 * 4;
  auto opaque = [&](int x, int y) {
    // The top row is stored last and the leftmost pixel is the highest bit. The hot spot (12, 10)
    // is therefore in stored row 21, byte 1, under the bit 0x80 >> 4 = 0x08.
    const unsigned char bits = static_cast<unsigned char>(cur[mask + static_cast<size_t>(31 - y) * 4 + x / 8]);
    return (bits & (0x80 >> (x % 8))) == 0;
  };
  EXPECT_TRUE(opaque(kLinkCursorHotSpotX, kLinkCursorHotSpotY));
  for (int y = 0; y < kLinkCursorHotSpotY; ++y) {
    for (int x = 0; x < 32; ++x) EXPECT_FALSE(opaque(x, y)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace veloria
