// The monitor that the screensaver's windows take on X, and the ones it blacks out.
#include "platform/x11/monitor_choice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace veloria {

// Lets GoogleTest show an area as, for example, 1280x720+0+0 when a check fails. It stands outside
// the unnamed namespace because GoogleTest finds it by argument-dependent lookup in the namespace
// of ScreenArea.
void PrintTo(const ScreenArea& area, std::ostream* out) {
  *out << area.width << "x" << area.height << "+" << area.x << "+" << area.y;
}

namespace {

// Spans kLeft and kRight side by side: 1280 + 800 = 2080 wide and 720 high, the taller of the two.
constexpr ScreenArea kWholeScreen{0, 0, 2080, 720};
constexpr ScreenArea kLeft{0, 0, 1280, 720}, kRight{1280, 0, 800, 600}, kBelow{0, 720, 1024, 768};

TEST(MonitorChoice, ThePrimaryElseTheFirstElseTheWholeScreen) {
  struct Case {
    const char* name;
    std::vector<Monitor> monitors;
    ScreenArea scene;
    std::vector<ScreenArea> covered;
  };
  // The covered areas keep the order of the input and leave out the scene's own monitor, those
  // without a positive width and height, and those that lie wholly within the scene. In the last
  // case the other monitor reaches beyond the scene, so it stays in the list.
  const Case cases[] = {
      {"no monitors", {}, kWholeScreen, {}},
      {"one monitor, not primary", {{kLeft, false}}, kLeft, {}},
      {"the primary on the right", {{kLeft, false}, {kRight, true}}, kRight, {kLeft}},
      {"the primary first", {{kRight, true}, {kLeft, false}, {kBelow, false}}, kRight, {kLeft, kBelow}},
      {"no primary (Xwayland): the first", {{kRight, false}, {kLeft, false}}, kRight, {kLeft}},
      {"two marked primary: the first of them",
       {{kLeft, false}, {kRight, true}, {kBelow, true}},
       kRight,
       {kLeft, kBelow}},
      {"a primary of no size is passed over",
       {{{5, 5, 0, 720}, true}, {kLeft, false}, {kRight, false}},
       kLeft,
       {kRight}},
      {"only monitors of no size", {{{0, 0, 1280, 0}, true}, {{0, 0, -1, 720}, false}}, kWholeScreen, {}},
      {"a mirror of the primary needs no cover", {{kLeft, true}, {kLeft, false}, {kRight, false}}, kLeft, {kRight}},
      {"one within the primary needs no cover", {{kLeft, true}, {{100, 100, 640, 480}, false}}, kLeft, {}},
      {"one around the primary is covered (under the scene)",
       {{kRight, true}, {kWholeScreen, false}},
       kRight,
       {kWholeScreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MonitorChoice choice = ChooseMonitors(c.monitors, kWholeScreen);
    EXPECT_EQ(choice.scene, c.scene);
    EXPECT_EQ(choice.covered, c.covered);
  }
}

}  // namespace
}  // namespace veloria
