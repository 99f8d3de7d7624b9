// How the button paints its face: the frame copies, the caption's place, the gradient.
#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/controls/button_fixture.h"

namespace veloria {
namespace {

using enum ButtonState;
using testing::Button;

// The control's size is in pixels and the rectangles are in twips, at 15 twips to the pixel. A
// width of 81 gives 1215 twips, and the two 60-twip corners leave 1095 for the strip between them.
struct FrameCase {
  int width, height;                       // pixels
  std::vector<TwipRect> destinations;      // the eight pieces, in order
};

class FrameCopies : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameCopies, CornersAsTheyAreEdgesStretched) {
  const FrameCase& c = GetParam();
  Button b(c.width, c.height);
  b.Loaded();
  b.command.SetEnabled(true);
  // The pieces go clockwise from the top left corner: corner, top strip, corner, right strip,
  // corner, bottom strip, corner, left strip. The destinations of each case must keep this order,
  // since both are compared by index. The cut is the same whatever the button's size.
  const std::vector<TwipRect> sources{{0, 0, 60, 60},      {60, 0, 840, 60},   {900, 0, 60, 60},   {900, 60, 60, 255},
                                      {900, 315, 60, 60},  {60, 315, 840, 60}, {0, 315, 60, 60},   {0, 60, 60, 255}};
  // Stops the test here on a wrong count, because the loop below indexes eight copies.
  ASSERT_EQ(b.face.copies.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(b.face.copies[i].picture, Skin::Normal);
    EXPECT_EQ(b.face.copies[i].source, sources[i]) << "piece " << i + 1;
    EXPECT_EQ(b.face.copies[i].destination, c.destinations[i]) << "piece " << i + 1;
  }
  // The exact list pins the order of one paint: the gradient goes down first and the frame pieces
  // are copied after it, so they are not covered. The caption is placed last.
  EXPECT_EQ(b.face.calls, (std::vector<std::string>{"Clear", "GradientFill", "Refresh", "CopySkin", "CopySkin", "CopySkin",
                                                    "CopySkin", "CopySkin", "CopySkin", "CopySkin", "CopySkin", "Refresh",
                                                    "PlaceLabel"}));
}

INSTANTIATE_TEST_SUITE_P(
    Command, FrameCopies,
    ::testing::Values(
        // 81 x 25: top and bottom strips to 73 px (1095 twips), side strips 17 px (255, no stretch).
        FrameCase{81, 25, {{0, 0, 60, 60}, {60, 0, 1095, 60}, {1155, 0, 60, 60}, {1155, 60, 60, 255},
                           {1155, 315, 60, 60}, {60, 315, 1095, 60}, {0, 315, 60, 60}, {0, 60, 60, 255}}},
        // 29 x 21: strips of 21 px across and 13 px down.
        FrameCase{29, 21, {{0, 0, 60, 60}, {60, 0, 315, 60}, {375, 0, 60, 60}, {375, 60, 60, 195},
                           {375, 255, 60, 60}, {60, 255, 315, 60}, {0, 255, 60, 60}, {0, 60, 60, 195}}},
        // 64 x 25: every piece lands where it stands in the picture.
        FrameCase{64, 25, {{0, 0, 60, 60}, {60, 0, 840, 60}, {900, 0, 60, 60}, {900, 60, 60, 255},
                           {900, 315, 60, 60}, {60, 315, 840, 60}, {0, 315, 60, 60}, {0, 60, 60, 255}}}));

// At 25 pixels the face is 375 twips high, so a label of 195 gives (375 - 195) / 2 - 10 = 80. At
// 21 pixels it is (315 - 195) / 2 - 10 = 50. A label of 200 gives 77.5, so the half twip must not
// be rounded away.
TEST(ButtonPaint, TheCaptionStandsTenTwipsAboveTheMiddleAcrossTheWholeWidth) {
  struct Case {
    int height;
    std::int32_t labelHeight;
    float top;
  };
  for (const Case& c : {Case{25, 195, 80.0f}, Case{21, 195, 50.0f}, Case{25, 200, 77.5f}}) {
    Button b(81, c.height);
    b.face.labelHeight = c.labelHeight;
    b.Loaded();
    b.command.SetEnabled(true);
    EXPECT_EQ(b.face.labelTop, c.top) << c.height;
    EXPECT_EQ(b.face.labelLeft, 0);
    EXPECT_EQ(b.face.labelWidth, 1215);
  }
}

TEST(ButtonPaint, AFailingSizeReadKeepsTheLayoutOfThePreviousPaint) {
  Button b(29, 21);
  b.Loaded();
  // From here on neither the outer size nor the label height can be read. The label's top is
  // emptied as well, so any value found in it later must come from the paint under test.
  b.face.outer.reset();
  b.face.labelHeight.reset();
  b.face.labelTop.reset();
  b.command.SetEnabled(true);
  ASSERT_EQ(b.face.copies.size(), 8u);
  // The top right corner depends on the width: 29 * 15 - 60 = 375 is still the place worked out
  // while the size could be read.
  EXPECT_EQ(b.face.copies[2].destination, (TwipRect{375, 0, 60, 60}));
  EXPECT_FALSE(b.face.labelTop.has_value()) << "no label height: the caption stays where it was";
}

// Each channel is 16 bits wide with the 8-bit value in its high byte, so full white is 0xFF00.
constexpr GradientVertex kWhite{0, 0, 0xFF00, 0xFF00, 0xFF00, 0};
constexpr GradientVertex kLavender{0, 0, 0xC600, 0xC500, 0xD700, 0};

// Looks at the last gradient painted, so at least one must have been recorded. Red alone tells the
// two colours apart.
bool LavenderOnTop(const NullButtonFace& face) { return face.gradients.back().vertices[0].red == 0xC600; }

TEST(ButtonPaint, TheGradientRunsFromTheTopColourToTheBottomColour) {
  Button b(81, 25);
  b.Loaded();
  b.command.SetEnabled(true);
  ASSERT_EQ(b.face.gradients.size(), 1u);
  const auto& g = b.face.gradients[0];
  // The second vertex is the last pixel, 81 - 1 and 25 - 1. Unlike the frame pieces, the gradient
  // is measured in pixels.
  EXPECT_EQ(g.vertices, (std::vector<GradientVertex>{kWhite, {80, 24, 0xC600, 0xC500, 0xD700, 0}}));
  EXPECT_EQ(g.mesh, (GradientRect{1, 0}));

  b.events().MouseMove(0, 0, 1, 1);  // StateHover
  EXPECT_EQ(b.face.gradients.back().vertices,
            (std::vector<GradientVertex>{kLavender, {80, 24, 0xFF00, 0xFF00, 0xFF00, 0}}));
}

// Normal and selected put white on top, hover puts lavender there. StateHoverSelected sets no
// direction and keeps the one before it, so each case gives the whole path and not only the last
// state.
TEST(ButtonPaint, TheStateDecidesTheGradientDirection) {
  struct Case {
    const char* name;
    std::vector<ButtonState> path;  // states painted in this order
    bool lavenderOnTop;
  };
  for (const Case& c : {
           Case{"normal", {StateNormal}, false},
           Case{"hover", {StateHover}, true},
           Case{"selected", {StateSelected}, false},
           Case{"focus arriving under the mouse keeps lavender", {StateHover, StateHoverSelected}, true},
           Case{"mouse onto the focused button keeps white", {StateSelected, StateHoverSelected}, false},
       }) {
    Button b;
    b.Loaded();
    for (ButtonState state : c.path) {
      if (state == StateHover) b.events().MouseMove(0, 0, 1, 1);
      if (state == StateSelected) b.events().GotFocus();
      // This state has two ways in: focus arriving on a hovered button, or the mouse arriving on a
      // focused one.
      if (state == StateHoverSelected) b.command.State() == StateHover ? b.events().GotFocus() : b.events().MouseMove(0, 0, 1, 1);
      // The button is already in StateNormal here; enabling it again only forces a paint.
      if (state == StateNormal) b.command.SetEnabled(true);
      EXPECT_EQ(b.command.State(), state) << c.name;
    }
    b.events().MouseDown(1, 0, 1, 1);  // Pressed: the picture does not change the direction
    EXPECT_EQ(LavenderOnTop(b.face), c.lavenderOnTop) << c.name;
  }

  Button b;
  b.Loaded().To(StateHover);
  b.events().GotFocus();
  b.events().MouseDown(1, 0, 1, 1);
  b.events().MouseUp(1, 0, 1, 1);  // HighLightSelect in StateHoverSelected keeps lavender
  EXPECT_TRUE(LavenderOnTop(b.face));
  b.CursorOver(0);
  b.TickHover();  // StateSelected: white on top again
  EXPECT_FALSE(LavenderOnTop(b.face));
}

// In StateNone a paint chooses no direction, so the one made while reading the properties uses the
// direction the button starts with, white on top.
TEST(ButtonPaint, BeforeInitializeTheDirectionOfThePreviousPaintStays) {
  Button b;
  b.command.ReadProperties(PropertyBag{}, Font{});
  EXPECT_FALSE(LavenderOnTop(b.face));
  EXPECT_EQ(b.command.State(), StateNone);
}

}  // namespace
}  // namespace veloria
