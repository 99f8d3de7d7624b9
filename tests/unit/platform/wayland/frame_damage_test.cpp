/*
 * Checks the rectangles that FrameDamage reports against a pixel-by-pixel comparison of two
 * stretched frames. Stretching into a Buffer updates the rows it holds, Drawn takes those rows,
 * and Committed returns what changed since the frame committed before, so the two calls go in
 * pairs. Each Buffer keeps rows of its own, since they describe its own words, while one Stretcher
 * serves both.
 */
#include "platform/wayland/frame_damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/image_stretch.h"
#include "tests/support/spot_frames.h"

namespace veloria {
namespace {

using testing::Spot;

// The reference picture, made by the plain stretch with a new Stretcher. Its words lack the opaque
// bits, which the comparison with a Buffer has to add.
std::vector<std::uint32_t> Stretched(const Image& frame, int width, int height) {
  std::vector<std::uint32_t> words(static_cast<size_t>(width) * static_cast<size_t>(height));
  Stretcher().ToWords(frame, width, height, words.data(), width);
  return words;
}

// A buffer of the surface, with what the stretch remembers of it.
struct Buffer {
  std::vector<std::uint32_t> words;
  // Belongs to words and must stay with them: the stretch reads it to know what the buffer already
  // contains and updates it.
  StretchedRows held;
  const StretchedRows& Stretch(Stretcher& stretcher, const Image& frame, int width, int height) {
    words.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    stretcher.ToWordsWhereLit(frame, width, height, words.data(), width, held, 0xFF000000u);
    return held;
  }
};

// Right and bottom edges are exclusive: x = 10 with width 4 covers columns 10 to 13.
bool Inside(const std::vector<DamageRect>& rects, int x, int y) {
  for (const DamageRect& r : rects)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  return false;
}

// Overlapping rectangles count twice, so the sum can overstate the damage but not understate it,
// which keeps the upper bound below valid.
long long Area(const std::vector<DamageRect>& rects) {
  long long area = 0;
  for (const DamageRect& r : rects) area += static_cast<long long>(r.width) * r.height;
  return area;
}

TEST(FrameDamage, EveryPixelTheStretchChangesIsDamagedAndLittleElse) {
  struct Case {
    const char* name;
    int sourceWidth, sourceHeight, width, height;
    std::vector<Spot> before, after;
  };
  const std::vector<Case> cases = {
      {"a spot moves within a band",
       640,
       480,
       1280,
       720,
       {{100, 100, 4, 4, 255, 255, 255}},
       {{300, 102, 4, 4, 9, 200, 1}}},
      {"a spot goes to another band", 640, 480, 1280, 720, {{10, 20, 3, 3, 1, 0, 0}}, {{600, 400, 5, 2, 0, 0, 1}}},
      {"the corners",
       640,
       480,
       1280,
       720,
       {{0, 0, 1, 1, 255, 0, 0}, {639, 0, 1, 1, 0, 255, 0}},
       {{0, 479, 1, 1, 0, 0, 255}, {639, 479, 1, 1, 255, 255, 255}}},
      {"a spot on a band's edge dims",
       640,
       480,
       1280,
       720,
       {{200, 15, 2, 2, 255, 255, 255}},
       {{200, 15, 2, 2, 3, 3, 3}}},
      {"shrunk", 640, 480, 320, 200, {{17, 31, 1, 1, 255, 255, 255}}, {{630, 470, 2, 2, 0, 80, 0}}},
      {"rows of no whole step of words", 97, 61, 1003, 333, {{0, 15, 1, 1, 0, 0, 7}}, {{96, 16, 1, 1, 7, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image before = testing::SpotFrame(c.sourceWidth, c.sourceHeight, c.before),
                after = testing::SpotFrame(c.sourceWidth, c.sourceHeight, c.after);
    const std::vector<std::uint32_t> shown = Stretched(before, c.width, c.height),
                                     next = Stretched(after, c.width, c.height);
    FrameDamage damage;
    Stretcher stretcher;
    Buffer first, second;
    damage.Drawn(first.Stretch(stretcher, before, c.width, c.height));
    // Nothing has been shown before, so there is nothing to compare with and the whole surface is
    // damaged.
    EXPECT_EQ(Area(damage.Committed()), static_cast<long long>(c.width) * c.height) << "the first frame all over";
    damage.Drawn(second.Stretch(stretcher, after, c.width, c.height));
    for (size_t i = 0; i < next.size(); ++i) ASSERT_EQ(second.words[i], next[i] | 0xFF000000u) << "made opaque, " << i;
    const std::vector<DamageRect>& rects = damage.Committed();
    int changed = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x);
        // Both sides come from the plain stretch, so the expected change does not depend on the
        // rows that the damage is worked out from.
        if (shown[i] == next[i]) continue;
        ++changed;
        ASSERT_TRUE(Inside(rects, x, y)) << "changed and not damaged: " << x << ", " << y;
      }
    // Guards against a case whose spots vanish in the stretch, which would pass without testing
    // anything.
    EXPECT_GT(changed, 0);
    for (const DamageRect& r : rects) {
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.width, c.width);
      EXPECT_LE(r.y + r.height, c.height);
    }
    // For 1280 × 720 the limit is 92160 of 921600 pixels; reporting the whole frame would meet the
    // check above but fail here.
    EXPECT_LT(Area(rects), static_cast<long long>(c.width) * c.height / 10) << "spots damage a small part";
  }
}

// The second buffer is new and has to be filled, yet the surface already shows black: damage is
// measured against the last frame, not against the buffer's old contents.
TEST(FrameDamage, BlackAfterBlackDamagesNothing) {
  FrameDamage damage;
  Stretcher stretcher;
  Buffer first, second;
  const Image black(640, 480);
  damage.Drawn(first.Stretch(stretcher, black, 1280, 720));
  damage.Committed();
  damage.Drawn(second.Stretch(stretcher, black, 1280, 720));
  EXPECT_TRUE(damage.Committed().empty());
}

// Both frames are black, so their contents alone would give no damage; the single full rectangle
// can come just from the changed size or from Forget.
TEST(FrameDamage, TheWholeFrameWhenWhatTheSurfaceShowedIsNotKnown) {
  struct Case {
    const char* name;
    int width, height;
    bool forget;
  };
  for (const Case& c : {Case{"another width", 1000, 720, false}, Case{"another height", 1280, 700, false},
                        Case{"something else shown in between", 1280, 720, true}}) {
    SCOPED_TRACE(c.name);
    FrameDamage damage;
    Stretcher stretcher;
    Buffer first, second;
    const Image black(640, 480);
    damage.Drawn(first.Stretch(stretcher, black, 1280, 720));
    damage.Committed();
    if (c.forget) damage.Forget();
    damage.Drawn(second.Stretch(stretcher, black, c.width, c.height));
    const std::vector<DamageRect>& rects = damage.Committed();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(Area(rects), static_cast<long long>(c.width) * c.height);
  }
}

}  // namespace
}  // namespace veloria
