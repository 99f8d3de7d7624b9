// The skins' outer 4-pixel rings, checked at the middle of each edge, layer by layer from the outer
// edge inwards.
#include <gtest/gtest.h>

#include <optional>

#include "tests/unit/assets/committed_files.h"

namespace veloria {
namespace {

constexpr int kWidth = 64, kHeight = 25;

// Every channel between the two colours' channels (one colour: exactly it).
struct ColourRange {
  std::uint32_t from, to;
  // Channel c sits at bit 16 - 8 * c, so p is compared as red, green, blue. Either end may be the
  // larger one: from 0xCEE7FF to 0x6982EE red falls from 206 to 105, so the ends are put in order
  // for each channel.
  bool Holds(const std::uint8_t* p) const {
    for (int c = 0; c < 3; ++c) {
      const int a = (from >> (16 - 8 * c)) & 0xFF, b = (to >> (16 - 8 * c)) & 0xFF;
      if (p[c] < std::min(a, b) || p[c] > std::max(a, b)) return false;
    }
    return true;
  }
};
constexpr ColourRange Exactly(std::uint32_t rgb) { return {rgb, rgb}; }

using Layer = std::optional<ColourRange>;  // nothing: the table leaves that side open

// One layer of a skin, a single pixel thick, with the colour expected at the middle of each side.
struct Ring {
  Layer top, bottom, left, right;
};
Ring AllSides(ColourRange c) { return {c, c, c, c}; }
// Top colour along the top, bottom colour along the bottom, between the two down the sides.
Ring TopToBottom(std::uint32_t top, std::uint32_t bottom) {
  return {Exactly(top), Exactly(bottom), ColourRange{top, bottom}, ColourRange{top, bottom}};
}

constexpr ColourRange kBeige{0xDCD6C2, 0xE2DECB};
constexpr ColourRange kLightBeige{0xF0EEE0, 0xFAFAF6};
constexpr std::uint32_t kOutline = 0x003C74;
const Ring kOuterPixel{kBeige, kLightBeige, kBeige, kLightBeige};

struct Skin {
  const char* name;
  // The index is the distance in pixels from the picture's edge, 0 being the outermost.
  Ring rings[4];
  // Ring 2 for the pressed skin, whose outline lies one pixel further in, and ring 1 for the
  // others; the corner test starts from it.
  int outline;  // the ring of the rounded outline
};

const Skin kSkins[] = {
    {"skin-normal.bmp", {kOuterPixel, AllSides(Exactly(kOutline)), TopToBottom(0xF3F3EE, 0xD5CFC3), TopToBottom(0xF3F3EE, 0xD5CFC3)}, 1},
    {"skin-highlight.bmp", {kOuterPixel, AllSides(Exactly(kOutline)), TopToBottom(0xFFF0CF, 0xF8B330), TopToBottom(0xFDD889, 0xE59700)}, 1},
    {"skin-highlight-select.bmp", {kOuterPixel, AllSides(Exactly(kOutline)), TopToBottom(0xFFF0CF, 0xF8B330), TopToBottom(0xFDD889, 0xE59700)}, 1},
    {"skin-selected.bmp", {kOuterPixel, AllSides(Exactly(kOutline)), TopToBottom(0xCEE7FF, 0x6982EE), TopToBottom(0xCEE7FF, 0x6982EE)}, 1},
    {"skin-pressed.bmp",
     {AllSides(Exactly(0xECE9D8)), Ring{kBeige, ColourRange{0xF0F0E8, 0xFFFFFF}, kBeige, ColourRange{0xF0F0E8, 0xFFFFFF}},
      AllSides(Exactly(kOutline)), Ring{Exactly(0xD1CCC0), std::nullopt, Exactly(0xD7D4CA), std::nullopt}},
     2},
    {"skin-disable.bmp", {AllSides(Exactly(0xECE9D8)), AllSides(Exactly(0xC9C7BA)), AllSides(Exactly(0xF5F4EA)), AllSides(Exactly(0xF5F4EA))}, 1},
};

// Six digits and the closing zero take 7 bytes, so the buffer of 8 holds them.
std::string Hex(const std::uint8_t* p) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", p[0], p[1], p[2]);
  return text;
}

TEST(ButtonSkinTest, RingsHaveTheirColoursAtTheMiddleOfEachEdge) {
  for (const Skin& skin : kSkins) {
    const Image image = testing::EmbeddedPicture(skin.name);
    // Both sizes are asserted before a pixel is read, because the sample places below are worked
    // out from the constants and not from the picture.
    ASSERT_EQ(image.width, kWidth) << skin.name;
    ASSERT_EQ(image.height, kHeight) << skin.name;
    for (int k = 0; k < 4; ++k) {
      // Ring k lies k pixels in from each side: for k = 1 the samples are (32, 1), (32, 23), (1,
      // 12) and (62, 12). The layers are references into kSkins, which outlives this array.
      const struct {
        const char* side;
        const Layer& expected;
        int x, y;
      } edges[] = {{"top", skin.rings[k].top, kWidth / 2, k},
                   {"bottom", skin.rings[k].bottom, kWidth / 2, kHeight - 1 - k},
                   {"left", skin.rings[k].left, k, kHeight / 2},
                   {"right", skin.rings[k].right, kWidth - 1 - k, kHeight / 2}};
      for (const auto& edge : edges) {
        if (!edge.expected) continue;
        const std::uint8_t* p = image.at(edge.x, edge.y);
        EXPECT_TRUE(edge.expected->Holds(p)) << skin.name << ", ring " << k << ", " << edge.side << ": " << Hex(p);
      }
    }
  }
}

TEST(ButtonSkinTest, OutlineCornersAreRoundedWithBlendedPixels) {
  for (const Skin& skin : kSkins) {
    const Image image = testing::EmbeddedPicture(skin.name);
    const int o = skin.outline;
    const std::uint8_t* edge = image.at(kWidth / 2, o);  // a straight stretch of the outline
    // Each entry is a corner of the outline's bounding box and the step along the row that leads
    // back into the picture. With o = 1 the top right corner is (62, 1) and its neighbour (61, 1).
    const int corners[4][3] = {{o, o, 1}, {kWidth - 1 - o, o, -1}, {o, kHeight - 1 - o, 1}, {kWidth - 1 - o, kHeight - 1 - o, -1}};
    for (const auto& [x, y, inwards] : corners) {
      const std::uint8_t* corner = image.at(x, y);
      const std::uint8_t* next = image.at(x + inwards, y);  // where the curve crosses the pixel
      // Rounding shows as three different colours: the straight outline, the corner pixel and the
      // one beside it. A corner in the outline's colour would be square, and a neighbour equal to
      // either of the others would be a hard step without blending.
      EXPECT_NE(Hex(corner), Hex(edge)) << skin.name << " corner " << x << ", " << y << " is square";
      EXPECT_NE(Hex(next), Hex(edge)) << skin.name << " corner " << x << ", " << y << " has no blended pixel";
      EXPECT_NE(Hex(next), Hex(corner)) << skin.name << " corner " << x << ", " << y << " has no blended pixel";
    }
  }
}

TEST(ButtonSkinTest, HighlightAndHighlightSelectAreTheSamePicture) {
  // Two unknown names would both give empty data and compare equal, so this check is what gives
  // the next one its meaning.
  EXPECT_FALSE(EmbeddedAsset("skin-highlight.bmp").empty());
  EXPECT_TRUE(EmbeddedAsset("skin-highlight.bmp") == EmbeddedAsset("skin-highlight-select.bmp"));
}

}  // namespace
}  // namespace veloria
