#include "platform/wayland/frame_damage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/image_stretch.h"

namespace veloria {
namespace {

struct Patch {
  int x, y, width, height;
  std::uint8_t red, green, blue;
};

Image Frame(int width, int height, const std::vector<Patch>& patches) {
  Image image(width, height);
  for (const Patch& p : patches)
    for (int y = p.y; y < p.y + p.height; ++y)
      for (int x = p.x; x < p.x + p.width; ++x) {
        std::uint8_t* pixel = image.at(x, y);
        pixel[0] = p.red;
        pixel[1] = p.green;
        pixel[2] = p.blue;
      }
  return image;
}

std::vector<std::uint32_t> Stretched(const Image& frame, int width, int height) {
  std::vector<std::uint32_t> words(static_cast<size_t>(width) * static_cast<size_t>(height));
  Stretcher().ToWords(frame, width, height, words.data(), width);
  return words;
}

bool Inside(const std::vector<DamageRect>& rects, int x, int y) {
  for (const DamageRect& r : rects)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  return false;
}

long long Area(const std::vector<DamageRect>& rects) {
  long long area = 0;
  for (const DamageRect& r : rects) area += static_cast<long long>(r.width) * r.height;
  return area;
}

TEST(FrameDamage, EveryPixelTheStretchChangesIsDamagedAndLittleElse) {
  struct Case {
    const char* name;
    int sourceWidth, sourceHeight, width, height;
    std::vector<Patch> before, after;
  };
  const std::vector<Case> cases = {
      {"a spot moves within a band", 640, 480, 1280, 720, {{100, 100, 4, 4, 255, 255, 255}}, {{300, 102, 4, 4, 9, 200, 1}}},
      {"a spot goes to another band", 640, 480, 1280, 720, {{10, 20, 3, 3, 1, 0, 0}}, {{600, 400, 5, 2, 0, 0, 1}}},
      {"the corners, whose taps are held at the edges", 640, 480, 1280, 720,
       {{0, 0, 1, 1, 255, 0, 0}, {639, 0, 1, 1, 0, 255, 0}},
       {{0, 479, 1, 1, 0, 0, 255}, {639, 479, 1, 1, 255, 255, 255}}},
      {"a spot on a band's edge dims", 640, 480, 1280, 720, {{200, 15, 2, 2, 255, 255, 255}}, {{200, 15, 2, 2, 3, 3, 3}}},
      {"shrunk", 640, 480, 320, 200, {{17, 31, 1, 1, 255, 255, 255}}, {{630, 470, 2, 2, 0, 80, 0}}},
      {"sizes that share no factor", 97, 61, 1000, 333, {{0, 15, 1, 1, 0, 0, 7}}, {{96, 16, 1, 1, 7, 0, 0}}},
      {"only the first byte of a row lit, and only the last", 640, 480, 1280, 720,
       {{0, 40, 1, 1, 1, 0, 0}}, {{639, 41, 1, 1, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image before = Frame(c.sourceWidth, c.sourceHeight, c.before);
    const Image after = Frame(c.sourceWidth, c.sourceHeight, c.after);
    FrameDamage damage;
    damage.Drawn(before);
    const std::vector<DamageRect> first = damage.Committed(c.width, c.height);
    EXPECT_EQ(Area(first), static_cast<long long>(c.width) * c.height) << "the first frame is damaged all over";
    damage.Drawn(after);
    const std::vector<DamageRect>& rects = damage.Committed(c.width, c.height);
    const std::vector<std::uint32_t> shown = Stretched(before, c.width, c.height);
    const std::vector<std::uint32_t> next = Stretched(after, c.width, c.height);
    int changed = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x);
        if (shown[i] == next[i]) continue;
        ++changed;
        ASSERT_TRUE(Inside(rects, x, y)) << "changed and not damaged: " << x << ", " << y;
      }
    EXPECT_GT(changed, 0);
    for (const DamageRect& r : rects) {
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.width, c.width);
      EXPECT_LE(r.y + r.height, c.height);
    }
    EXPECT_LT(Area(rects), static_cast<long long>(c.width) * c.height / 10) << "spots damage a small part";
  }
}

TEST(FrameDamage, BlackAfterBlackDamagesNothing) {
  FrameDamage damage;
  damage.Drawn(Image(640, 480));
  damage.Committed(1280, 720);
  damage.Drawn(Image(640, 480));
  EXPECT_TRUE(damage.Committed(1280, 720).empty());
}

TEST(FrameDamage, TheWholeSurfaceWhenWhatItShowedIsNotKnown) {
  struct Case {
    const char* name;
    int sourceWidth, width;
    bool forget;
  };
  for (const Case& c : {Case{"another surface size", 640, 1000, false}, Case{"another frame size", 320, 1280, false},
                        Case{"something else shown in between", 640, 1280, true}}) {
    SCOPED_TRACE(c.name);
    FrameDamage damage;
    damage.Drawn(Image(640, 480));
    damage.Committed(1280, 720);
    if (c.forget) damage.Forget();
    damage.Drawn(Image(c.sourceWidth, 480));
    const std::vector<DamageRect>& rects = damage.Committed(c.width, 720);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(Area(rects), static_cast<long long>(c.width) * 720);
  }
}

}  // namespace
}  // namespace veloria
