// Hack mode for real: the program draws its lights into a window that the test makes, as
// XScreenSaver's daemon and its settings program would, and nowhere else.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "core/image.h"
#include "platform/x11/window_lookup.h"
#include "scene/frame_rate_overlay.h"
#include "tests/support/process.h"
#include "tests/support/screen_capture.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The target's corner leaves room for its largest size here: 100 + 640 = 740 of 800 across and 80
// + 480 = 560 of 600 down.
constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kLeft = 100, kTop = 80;
constexpr unsigned long kDesktop = 0x3366CC;     // the test's desktop window around the target
constexpr unsigned long kBackground = 0xFF00FF;  // the target's own background, before any frame

bool IsColour(const std::uint8_t* p, unsigned long colour) {
  return p[0] == ((colour >> 16) & 0xFF) && p[1] == ((colour >> 8) & 0xFF) && p[2] == (colour & 0xFF);
}
// One strong channel is enough, so a light of a single pure colour counts. Both the desktop's
// colour and the target's background count as bright too.
bool IsBright(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) > 150; }

// The rectangle is not clipped: the caller keeps it inside the image.
long Count(const Image& image, int left, int top, int width, int height,
           const std::function<bool(const std::uint8_t*)>& is) {
  long count = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) count += is(image.at(x, y));
  return count;
}

// The window's number as "-window-id" is given it: 4194305 becomes "0x400001".
std::string Hex(Window window) {
  std::ostringstream text;
  text << "0x" << std::hex << window;
  return text.str();
}

class Hack : public ::testing::Test {
 protected:
  // The desktop window covers the whole screen in one known colour, and the target is its child,
  // so a pixel drawn astray shows. XSync makes sure that the server has both windows before
  // another process is given the target's number. The program runs from a new folder, where the
  // sprite file can only be its own.
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    Display* d = x_.display();
    desktop_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kScreenWidth, kScreenHeight, 0, 0, kDesktop);
    XMapWindow(d, desktop_);
    target_ = XCreateSimpleWindow(d, desktop_, kLeft, kTop, 400, 300, 0, 0, kBackground);
    XMapWindow(d, target_);
    XSync(d, False);
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-hack-" + Name());
    sprite_ = fs::path(program_).parent_path() / "Veloria.bmp";
  }
  void TearDown() override {
    // The environment belongs to the test process and is inherited by the programs it starts, so a
    // value left here would reach the next test's hack.
    unsetenv("XSCREENSAVER_WINDOW");
    fs::remove_all(fs::path(program_).parent_path());
  }
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

  // A failed capture gives an empty image, which WindowLit tells by its width.
  Image Screenshot() {
    XSync(x_.display(), False);
    return testing::Capture(x_.display(), DefaultRootWindow(x_.display()), kScreenWidth, kScreenHeight)
        .value_or(Image());
  }
  // The whole window drawn by the scene (none of its own background left) with some light in it.
  bool WindowLit(int width, int height) {
    const Image shot = Screenshot();
    // The width is checked first, so that no pixel of an empty image is read. The background has
    // to be gone because it is itself bright and would pass as light. The light needed is a 400th
    // of the area: more than 300 pixels of 400 x 300.
    return shot.width == kScreenWidth &&
           Count(shot, kLeft, kTop, width, height, [](auto p) { return IsColour(p, kBackground); }) == 0 &&
           Count(shot, kLeft, kTop, width, height, IsBright) > width * height / 400;
  }
  // Counts the pixels that are not the desktop's colour on the whole screen and takes away those
  // within the window, so 0 means the desktop around it is untouched.
  long PixelsChangedOutside(int width, int height) {
    const Image shot = Screenshot();
    return Count(shot, 0, 0, kScreenWidth, kScreenHeight, [](auto p) { return !IsColour(p, kDesktop); }) -
           Count(shot, kLeft, kTop, width, height, [](auto p) { return !IsColour(p, kDesktop); });
  }
  // Counts the root's direct children, the test's desktop window among them, so only a comparison
  // with an earlier count tells something.
  int TopLevelWindows() {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(x_.display(), DefaultRootWindow(x_.display()), &root, &parent, &children, &count);
    if (children) XFree(children);
    return static_cast<int>(count);
  }

  // The window at the frame's own size, 640 x 480, so that its pixels are the frame's.
  void FrameSized() {
    XResizeWindow(x_.display(), target_, kFrameWidth, kFrameHeight);
    XSync(x_.display(), False);
  }
  // Back to the window's own background, so that only a new program's frames light it.
  void ClearTarget() {
    XClearWindow(x_.display(), target_);
    XSync(x_.display(), False);
  }
  // The mean over all three channels, from 0 to 255. It reads a 640 x 480 area, so FrameSized must
  // have been called.
  double MeanBrightness(const Image& shot) {
    double sum = 0;
    for (int y = kTop; y < kTop + kFrameHeight; ++y)
      for (int x = kLeft; x < kLeft + kFrameWidth; ++x) sum += shot.at(x, y)[0] + shot.at(x, y)[1] + shot.at(x, y)[2];
    return sum / (3.0 * kFrameWidth * kFrameHeight);
  }
  // Whether the character cell (0 = the first) of the bottom-left corner shows that character,
  // white on black: the frame-rate text.
  bool CornerCellShows(const Image& shot, int cell, char c) {
    const int boxTop = kTop + kFrameHeight - kFrameRateCellHeight;
    for (int y = 0; y < kFrameRateCellHeight; ++y) {
      for (int x = 0; x < kFrameRateCellWidth; ++x) {
        const std::uint8_t* p = shot.at(kLeft + cell * kFrameRateCellWidth + x, boxTop + y);
        // Maps a screen pixel back to a dot of the glyph, with a margin of one dot at the left and
        // top: at a scale of 2, x 0 and 1 give dot -1, and x 2 and 3 give dot 0.
        const bool on = FrameRateGlyphPixel(c, x / kFrameRateScale - 1, y / kFrameRateScale - 1);
        // A dot of the glyph needs all channels at 200 or more, the ground around it all at 40 or
        // less. Anything between fails, so lights behind the corner do not pass for text.
        if (on ? std::min({p[0], p[1], p[2]}) < 200 : std::max({p[0], p[1], p[2]}) > 40) return false;
      }
    }
    return true;
  }
  // The label fills cells 0 to 4. The rate itself varies, so any digit will do in cell 5.
  bool CornerShowsTheFrameRate(const Image& shot) {
    const std::string label = "FPS: ";
    for (int cell = 0; cell < static_cast<int>(label.size()); ++cell)
      if (!CornerCellShows(shot, cell, label[static_cast<size_t>(cell)])) return false;
    const std::string digits = "0123456789";
    return std::any_of(digits.begin(), digits.end(), [&](char d) { return CornerCellShows(shot, 5, d); });
  }

  static constexpr int kFrameWidth = 640, kFrameHeight = 480;
  testing::XvfbServer x_{kScreenWidth, kScreenHeight};
  Window desktop_ = 0, target_ = 0;
  std::string program_;
  fs::path sprite_;
};

TEST_F(Hack, DrawsIntoTheWindowOnlyFollowsAResizeAndEndsOnSigterm) {
  // Taken before the program starts, so that a window of its own would raise the later count.
  const int topLevel = TopLevelWindows();
  testing::Process hack(program_, {"-window-id", Hex(target_), "-fps", "-visual", "default"});
  ASSERT_TRUE(testing::Eventually([&] { return WindowLit(400, 300); }, 10s)) << "lights in the 400 x 300 window";
  EXPECT_EQ(PixelsChangedOutside(400, 300), 0) << "nothing drawn outside the window";
  EXPECT_TRUE(fs::exists(sprite_)) << "the sprite file beside the program while the lights run";
  EXPECT_EQ(TopLevelWindows(), topLevel) << "no window of its own";
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main1"), 0u);
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main2"), 0u);

  XResizeWindow(x_.display(), target_, 600, 400);
  XSync(x_.display(), False);
  EXPECT_TRUE(testing::Eventually([&] { return WindowLit(600, 400); }, 10s)) << "the frame stretched over 600 x 400";
  EXPECT_EQ(PixelsChangedOutside(600, 400), 0);

  const auto signalled = std::chrono::steady_clock::now();
  hack.Signal(SIGTERM);
  EXPECT_EQ(hack.WaitForExit(5s), 0);
  RecordProperty("sigterm_to_exit_ms", testing::MillisecondsSince(signalled));
  // The file was there while the lights ran, so its absence now shows that the program cleaned up
  // on the signal.
  EXPECT_FALSE(fs::exists(sprite_)) << "the sprite file is removed";
}

TEST_F(Hack, TheDaemonsWindowFromTheEnvironmentAndTheWindowGoingEndIt) {
  // Set before the program starts, since a process gets its environment at its start. The number
  // is decimal here, and with no arguments given it is the only hint of the window.
  setenv("XSCREENSAVER_WINDOW", std::to_string(target_).c_str(), 1);
  testing::Process hack(program_, {});
  ASSERT_TRUE(testing::Eventually([&] { return WindowLit(400, 300); }, 10s));
  EXPECT_EQ(PixelsChangedOutside(400, 300), 0);
  XDestroyWindow(x_.display(), target_);
  XSync(x_.display(), False);
  EXPECT_EQ(hack.WaitForExit(5s), 0) << "its window is gone";
  EXPECT_FALSE(fs::exists(sprite_));
}

TEST_F(Hack, MoreLightsGiveMoreLight) {
  FrameSized();
  // The lights wander: their brightness, averaged over many frames, each shot of a new frame.
  auto brightness = [&](const std::string& lights) {
    // WindowLit cannot be true until this run has painted over the restored background, so the run
    // before adds nothing to the mean.
    ClearTarget();
    testing::Process hack(program_, {"-window-id", Hex(target_), "-lights", lights});
    EXPECT_TRUE(testing::Eventually([&] { return WindowLit(kFrameWidth, kFrameHeight); }, 10s)) << lights;
    double sum = 0;
    Image last = Screenshot();
    constexpr int kShots = 30;
    for (int shot = 0; shot < kShots; ++shot) {
      Image next;
      // Waits until the picture differs from the last one, so that one frame is not counted twice.
      EXPECT_TRUE(testing::Eventually([&] { return (next = Screenshot()).rgb != last.rgb; }, 5s)) << "a new frame";
      sum += MeanBrightness(next);
      last = std::move(next);
    }
    hack.Signal(SIGTERM);
    EXPECT_EQ(hack.WaitForExit(5s), 0);
    return sum / kShots;
  };
  const double one = brightness("1"), fifteen = brightness("15");
  RecordProperty("mean_brightness_1_light", static_cast<int>(one));
  RecordProperty("mean_brightness_15_lights", static_cast<int>(fifteen));
  // Twice is asked, not fifteen times: a channel ends at 255, so brightness need not grow in step
  // with the number of lights.
  EXPECT_GT(fifteen, 2 * one) << "one light " << one << ", fifteen " << fifteen;
}

TEST_F(Hack, FpsDrawsTheFrameRateInTheBottomLeftCorner) {
  FrameSized();
  {
    testing::Process hack(program_, {"-window-id", Hex(target_), "-lights", "15", "-fps"});
    EXPECT_TRUE(testing::Eventually([&] { return CornerShowsTheFrameRate(Screenshot()); }, 10s))
        << "\"FPS: \" and a digit, white on black, in the corner";
    hack.Signal(SIGTERM);
    EXPECT_EQ(hack.WaitForExit(5s), 0);
  }
  // Wipes the first run's text, which would otherwise still stand in the corner.
  ClearTarget();
  testing::Process hack(program_, {"-window-id", Hex(target_), "-lights", "15"});
  ASSERT_TRUE(testing::Eventually([&] { return WindowLit(kFrameWidth, kFrameHeight); }, 10s));
  for (int shot = 0; shot < 3; ++shot) EXPECT_FALSE(CornerShowsTheFrameRate(Screenshot())) << "no text without -fps";
}

TEST_F(Hack, BadOptionsAreAnErrorHelpPrintsTheUsageAndVersionTheVersion) {
  // In turn: no value, a value that is no number, a well-formed number that names no window, and
  // light counts just above and below the range of 1 to 15.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"-window-id"}, {"-window-id", "zz"}, {"-window-id", "0x7ffffff0"},
                                             {"-root", "-lights", "16"}, {"-root", "-lights", "0"}}) {
    testing::Process hack(program_, arguments);
    EXPECT_EQ(hack.WaitForExit(5s), 1) << arguments.back();
  }
  for (const char* option : {"--help", "-h"}) {
    // Starts at -1 so that a status that was not filled in cannot pass for success.
    int status = -1;
    const std::string text = testing::OutputOf(program_ + " " + option, status);
    EXPECT_EQ(status, 0) << option;
    for (const char* part : {"/s", "/c", "/p WINDOW", "-root", "-window-id", "-lights", "-fps", "--version",
                             "Veloria.ini", ".config/veloria"})
      EXPECT_NE(text.find(part), std::string::npos) << option << " names " << part;
  }
  int status = -1;
  // The whole output is compared, so any further line fails.
  EXPECT_EQ(testing::OutputOf(program_ + " --version", status), "veloria " VELORIA_VERSION "\n");
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace veloria
