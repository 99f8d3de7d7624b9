// The skinned button's face drawn by the real GDI: the skin's 4-pixel ring copied (corners as they
// are, edges stretched) around a GradientFill face, for the dialog's button sizes.
#include <gtest/gtest.h>

#include <set>

#include "controls/command.h"
#include "platform/win32/button_face_win32.h"
#include "platform/win32/screen_win32.h"
#include "tests/fakes/fake_event_loop.h"

namespace veloria {
namespace {

// The size of the button's window in pixels, the ring included.
struct FaceSize {
  int width, height;
};

// Builds a real button window with its Command for each size and compares the face's image with
// the skin pictures. The tests change the button's state and then read the image directly, without
// running a message loop.
class ButtonFaceWin32 : public ::testing::TestWithParam<FaceSize> {
 protected:
  void SetUp() override {
    // A hidden popup is enough as the parent, since the tests read the face's own image and not
    // the screen.
    host_ = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(host_);
    face_ = std::make_unique<Win32ButtonFace>(skins_, host_, 10, 10, GetParam().width, GetParam().height);
    ASSERT_TRUE(face_->window());
    command_ = std::make_unique<Command>(*face_, pointer_, loop_);
    PropertyBag bag;
    bag.Write<std::string>(command_keys::kCaption, "OK", command_keys::kDefaultCaption);
    command_->ReadProperties(bag, Font{});
    command_->Resize();
    // The set-up order is create the face, attach the command, read the properties, resize,
    // initialize; the tests expect a finished face after it.
    command_->Initialize();
  }
  void TearDown() override {
    // The command holds a reference to the face, so it goes first; the face's window is a child of
    // the host, so the host goes last.
    command_.reset();
    face_.reset();
    DestroyWindow(host_);
  }

  Colour At(int x, int y) const { return face_->image().Pixel(x, y); }
  // Colours are 0xRRGGBB, so red is the top of the three bytes and blue the lowest.
  static int Red(Colour c) { return static_cast<int>(c >> 16); }
  static int Blue(Colour c) { return static_cast<int>(c & 0xFF); }

  // The face shows the skin's ring: corners pixel for pixel, each edge pixel a colour of the same
  // row (top, bottom) or column (sides) of the skin's edge strip.
  void ExpectRingOf(Skin skin) const {
    // The skin picture is 64x25, so its right corners start at column 60 and its bottom corners at
    // row 21.
    const Win32Picture& picture = *skins_.pictures[static_cast<size_t>(skin)];
    const int W = GetParam().width, H = GetParam().height;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(At(i, j), picture.Pixel(i, j)) << "top-left " << i << "," << j;
        // For a button 81 wide, columns 77 to 80 must equal the skin's columns 60 to 63.
        EXPECT_EQ(At(W - 4 + i, j), picture.Pixel(60 + i, j)) << "top-right " << i << "," << j;
        EXPECT_EQ(At(i, H - 4 + j), picture.Pixel(i, 21 + j)) << "bottom-left " << i << "," << j;
        EXPECT_EQ(At(W - 4 + i, H - 4 + j), picture.Pixel(60 + i, 21 + j)) << "bottom-right " << i << "," << j;
      }
    for (int j = 0; j < 4; ++j) {
      // Stretching may repeat or drop pixels, so an edge pixel is looked up among the colours of
      // its strip instead of being compared at a fixed place.
      std::set<Colour> top, bottom;
      for (int x = 4; x < 60; ++x) top.insert(picture.Pixel(x, j)), bottom.insert(picture.Pixel(x, 21 + j));
      for (int x = 4; x < W - 4; ++x) {
        EXPECT_TRUE(top.count(At(x, j))) << "top edge " << x << "," << j;
        EXPECT_TRUE(bottom.count(At(x, H - 4 + j))) << "bottom edge " << x << "," << j;
      }
    }
    for (int i = 0; i < 4; ++i) {
      std::set<Colour> left, right;
      // The side strips are the skin's rows 4 to 20, between the corners.
      for (int y = 4; y < 21; ++y) left.insert(picture.Pixel(i, y)), right.insert(picture.Pixel(60 + i, y));
      for (int y = 4; y < H - 4; ++y) {
        EXPECT_TRUE(left.count(At(i, y))) << "left edge " << i << "," << y;
        EXPECT_TRUE(right.count(At(W - 4 + i, y))) << "right edge " << i << "," << y;
      }
    }
  }

  HWND host_ = nullptr;
  Win32Skins skins_;
  Win32Screen screen_;
  // Takes the screen, so it has to be declared after it.
  HoverPointer pointer_{screen_};
  testing::FakeEventLoop loop_;
  std::unique_ptr<Win32ButtonFace> face_;
  std::unique_ptr<Command> command_;
};

TEST_P(ButtonFaceWin32, RestingFaceIsTheNormalRingAroundAWhiteToLavenderGradient) {
  ExpectRingOf(Skin::Normal);
  const int middle = GetParam().width / 2, H = GetParam().height;
  // Row 4 is the first row inside the ring. The mask ignores the low four bits, so each channel
  // may be anything from 0xF0 up.
  EXPECT_EQ(At(middle, 4) & 0xF0F0F0, 0xF0F0F0u) << "white on top";
  // The last row inside the ring: row 20 for a height of 25, where the bottom ring starts at 21.
  const Colour low = At(middle, H - 5);
  EXPECT_LT(Red(low), 0xE8);
  EXPECT_GT(Blue(low), Red(low)) << "lavender below";
}

TEST_P(ButtonFaceWin32, HoverTurnsTheGradientAndShowsTheHighlightRing) {
  // SendMessageW returns after the window has handled the message, so state and image can be
  // checked at once. The point 5,5 lies inside the smallest size too, 29x21.
  SendMessageW(face_->window(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(command_->State(), ButtonState::StateHover);
  ExpectRingOf(Skin::HighLight);
  const int middle = GetParam().width / 2, H = GetParam().height;
  EXPECT_LT(Red(At(middle, 4)), Red(At(middle, H - 5))) << "lavender on top";
}

TEST_P(ButtonFaceWin32, DisabledShowsTheDisableRing) {
  command_->SetEnabled(false);
  ExpectRingOf(Skin::Disable);
}

// The dialog's buttons ("設定", "ｷｬﾝｾﾙ"; "..."), and the skin's own size.
INSTANTIATE_TEST_SUITE_P(DialogSizes, ButtonFaceWin32,
                         ::testing::Values(FaceSize{81, 25}, FaceSize{29, 21}, FaceSize{64, 25}));

// A click through the window's own messages: the focus comes with the press, the release clicks.
TEST(ButtonWindowWin32, PressAndReleaseTakeTheFocusAndClick) {
  HWND host =
      CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(host);
  Win32Skins skins;
  Win32Screen screen;
  testing::FakeEventLoop loop;
  HoverPointer pointer(screen);
  Win32ButtonFace face(skins, host, 10, 10, 81, 25);
  Command command(face, pointer, loop);
  // An empty bag: the command has to work without any stored property.
  command.ReadProperties(PropertyBag{}, Font{});
  command.Initialize();
  int clicks = 0;
  command.Click = [&] { ++clicks; };

  // The move comes first so that the press finds the button in its hover state, which then becomes
  // StateHoverSelected.
  SendMessageW(face.window(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
  SendMessageW(face.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_EQ(GetFocus(), face.window());
  EXPECT_EQ(command.State(), ButtonState::StateHoverSelected);
  // The press alone does not click; the count rises with the release over the button.
  EXPECT_EQ(clicks, 0);
  SendMessageW(face.window(), WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(GetCapture(), face.window()) << "the capture ends with the release";
  // Called before DestroyWindow, which also destroys the child window while face and command are
  // still in scope.
  face.SetEvents(nullptr);
  DestroyWindow(host);
}

}  // namespace
}  // namespace veloria
