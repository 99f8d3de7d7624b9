// Pictures put on a real X server's root window, stretched or not, as the software device presents
// its frames: the server holds the stretch's pixels, in the usual 24-bit TrueColor layout (whose
// words the stretch writes itself) and in a 16-bit one (each pixel through the visual's masks),
// also when a frame sends only what changed since the one before.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/image_stretch.h"
#include "platform/x11/foreign_window_forms.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_image.h"
#include "platform/x11/x11_surface.h"
#include "platform/x11/x_connection.h"
#include "tests/support/screen_capture.h"
#include "tests/support/spot_frames.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

constexpr int kSize = 64;

// The channel as the visual keeps it and a capture gives it back: its top bits.
std::uint8_t Kept(std::uint8_t value, unsigned long mask) {
  const int bits = std::popcount(mask);
  return bits >= 8 ? value : static_cast<std::uint8_t>(value & (0xFF << (8 - bits)));
}

TEST(X11ImageWriter, PutsTheStretchedPictureInEveryLayout) {
  std::mt19937 random(3);
  Image source(11, 7);
  for (auto& byte : source.rgb) byte = static_cast<std::uint8_t>(random());
  const struct {
    int x, y, width, height;
  } boxes[] = {{5, 3, 37, 23}, {0, 0, 11, 7}, {50, 40, 6, 4}};
  for (const int depth : {24, 16}) {
    const std::string screen = std::to_string(kSize) + "x" + std::to_string(kSize) + "x" + std::to_string(depth);
    testing::XvfbServer x(kSize, kSize, {"-screen", "0", screen});  // the later screen is the one made
    ASSERT_TRUE(x.running());
    Display* d = x.display();
    ASSERT_EQ(DefaultDepth(d, DefaultScreen(d)), depth);
    const Visual* visual = DefaultVisual(d, DefaultScreen(d));
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    const Window target = DefaultRootWindow(d);  // always shown; a pixmap's capture has no visual
    const GC gc = XCreateGC(d, target, 0, nullptr);
    X11ImageWriter writer(d);
    for (const auto& box : boxes) {
      SCOPED_TRACE(::testing::Message() << "depth " << depth << ", " << box.width << " x " << box.height);
      XSetForeground(d, gc, WhitePixel(d, DefaultScreen(d)));
      XFillRectangle(d, target, gc, 0, 0, kSize, kSize);
      writer.Put(target, gc, source, box.x, box.y, box.width, box.height);
      const auto shown = testing::Capture(d, target, kSize, kSize);
      ASSERT_TRUE(shown);
      Image stretched(box.width, box.height);
      Stretcher().ToImage(source, stretched);
      Image expected(kSize, kSize);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
          for (int c = 0; c < 3; ++c)
            expected.at(x, y)[c] = inside ? Kept(stretched.at(x - box.x, y - box.y)[c], masks[c]) : Kept(0xFF, masks[c]);
        }
      EXPECT_EQ(shown->rgb, expected.rgb);
    }
    XFreeGC(d, gc);
  }
}

// Frames of one size in a row go through the shared buffer one after another: each shows its own
// picture, also when several are put before the server is asked for one.
TEST(X11ImageWriter, SuccessiveFramesOfOneSizeEachShowTheirOwnPicture) {
  testing::XvfbServer x(kSize, kSize);
  ASSERT_TRUE(x.running());
  Display* d = x.display();
  const Window target = DefaultRootWindow(d);
  const GC gc = XCreateGC(d, target, 0, nullptr);
  X11ImageWriter writer(d);
  std::mt19937 random(5);
  const auto frame = [&] {
    Image picture(kSize, kSize);
    for (auto& byte : picture.rgb) byte = static_cast<std::uint8_t>(random());
    return picture;
  };
  for (int run : {1, 2, 3, 1, 5}) {  // frames put together before a look at the screen
    SCOPED_TRACE(run);
    Image last;
    for (int n = 0; n < run; ++n) {
      last = frame();
      writer.Put(target, gc, last, 0, 0, kSize, kSize);
    }
    const auto shown = testing::Capture(d, target, kSize, kSize);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->rgb, last.rgb);
  }
  XFreeGC(d, gc);
}

// Mostly black frames, as the scene's, stretched to the window: each frame puts only what changed,
// and the window shows each whole; after other drawing on the window the next frame puts all.
TEST(X11ImageWriter, FramesThatChangeInPlacesShowWholeAsDoesDrawingInBetween) {
  struct Spot {
    int x, y, size;
  };
  struct Frame {
    std::vector<Spot> spots;
    bool drawnOver = false;  // a line drawn across the window before it
  };
  const std::vector<Frame> frames = {
      {{{3, 3, 2}}},
      {{{4, 3, 2}}},
      {{{0, 0, 1}, {31, 23, 1}}},
      {{}},
      {{{16, 0, 1}}},
      {{{16, 20, 3}}, true},
      {{{16, 20, 3}}},
      {{}},
      {{}, true},
  };
  constexpr int kWidth = 96, kHeight = 72;
  testing::XvfbServer x(kWidth, kHeight);
  ASSERT_TRUE(x.running());
  Display* d = x.display();
  const Window target = DefaultRootWindow(d);
  const GC gc = XCreateGC(d, target, 0, nullptr);
  X11Surface window(d, target, kWidth, kHeight);
  X11ImageWriter writer(d);
  for (size_t n = 0; n < frames.size(); ++n) {
    SCOPED_TRACE(n);
    Image picture(32, 24);
    for (const Spot& spot : frames[n].spots)
      for (int y = spot.y; y < spot.y + spot.size; ++y)
        for (int x = spot.x; x < spot.x + spot.size; ++x) picture.at(x, y)[static_cast<int>(n % 3)] = 250;
    if (frames[n].drawnOver) window.DrawLine(0, 40, kWidth - 1, 40, 0xFFFFFF);
    writer.Put(target, gc, picture, 0, 0, kWidth, kHeight);
    Image stretched(kWidth, kHeight);
    Stretcher().ToImage(picture, stretched);
    const auto shown = testing::Capture(d, target, kWidth, kHeight);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->rgb, stretched.rgb);
  }
  XFreeGC(d, gc);
}

// Another program's window that the frames go into, exposed: the server paints the window's own
// background over it, and the next frame goes whole, though it is the same as the one before.
TEST(X11ImageWriter, TheFrameAfterAnExposureOfAnotherProgramsWindowGoesWhole) {
  constexpr int kWidth = 96, kHeight = 72;
  testing::XvfbServer x(kWidth, kHeight);
  ASSERT_TRUE(x.running());
  Display* d = x.display();
  const Window owned = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, 0, 0xFF00FF);
  XMapWindow(d, owned);
  XSync(d, False);
  setenv("DISPLAY", x.name().c_str(), 1);
  XConnection connection;
  ASSERT_TRUE(connection.display());
  X11EventLoop loop(connection);
  ForeignWindowForms forms(connection.display(), loop, owned);
  X11Surface window(connection.display(), owned, kWidth, kHeight);
  const Image picture = testing::SpotFrame(32, 24, {{10, 8, 3, 3, 250, 250, 250}});
  Image stretched(kWidth, kHeight);
  Stretcher().ToImage(picture, stretched);
  for (const bool exposed : {false, true}) {
    SCOPED_TRACE(exposed ? "after the exposure" : "the first frame");
    if (exposed) {
      XClearArea(d, owned, 0, 0, 0, 0, True);
      XSync(d, False);
      XSync(connection.display(), False);  // the Expose event has come
      loop.DoEvents();
    }
    window.PutImage(picture, kWidth, kHeight);
    XSync(connection.display(), False);
    const auto shown = testing::Capture(d, owned, kWidth, kHeight);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->rgb, stretched.rgb);
  }
}

}  // namespace
}  // namespace veloria
