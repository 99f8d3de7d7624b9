// The screensaver for real: the program on a virtual X server of the test's own, driven by XTest
// input and by signals, judged from screenshots and from the files beside it.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/image.h"
#include "platform/x11/window_lookup.h"
#include "settings/settings.h"
#include "tests/support/light_measures.h"
#include "tests/support/process.h"
#include "tests/support/pulse_server.h"
#include "tests/support/screen_capture.h"
#include "tests/support/settings_dialog_screen.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 1280, kHeight = 720;
constexpr unsigned long kDesktop = 0x3366CC;  // the colour of the test's own window under the screensaver
constexpr int kPointerX = 200, kPointerY = 200;
// A key ends the screensaver within 1 s; the build with the sanitizers runs several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kKeyEndsItWithin = 5s;
#else
constexpr auto kKeyEndsItWithin = 1s;
#endif

bool IsDesktop(const std::uint8_t* p) { return p[0] == 0x33 && p[1] == 0x66 && p[2] == 0xCC; }
using testing::IsBlack;
using testing::Share;

// A band of rows of a slide frame: black between the two halves of the desktop, the gap following
// the crack, so the gap's left edge is not the same column in every row.
bool IsSlideFrame(const Image& shot) {
  const double black = Share(shot, IsBlack), desktop = Share(shot, IsDesktop);
  if (black < 0.01 || desktop < 0.05 || black + desktop < 0.99) return false;
  int leftmost = kWidth, rightmost = -1;
  for (int y = 0; y < shot.height; y += 2) {
    int x = 0;
    while (x < kWidth && IsDesktop(shot.at(x, y))) ++x;
    if (x == 0 || x == kWidth) return false;  // each row: desktop on the left, then the gap
    leftmost = std::min(leftmost, x);
    rightmost = std::max(rightmost, x);
  }
  return rightmost - leftmost >= 6;  // a wandering crack moves by 3 to 7 pixels a row
}

// The crack on its way down: black in the top rows of the whole desktop, none yet in the bottom
// rows, captured after the top ones, so the crack had not reached them when the top showed it.
bool IsCrackOnItsWay(const Image& top, const Image& bottom) {
  return Share(top, IsBlack) > 0 && Share(top, IsDesktop) > 0.99 && Share(bottom, IsDesktop) == 1;
}

bool HasLight(const Image& shot) {
  return Share(shot, [](const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) > 150; }) > 0.005;
}

// The scene has come: light, and no desktop left.
bool HasLightWhereTheDesktopWas(const Image& shot) { return HasLight(shot) && Share(shot, IsDesktop) < 0.001; }

// Coloured light on black where the desktop was.
void ExpectLightsOnBlack(const Image& shot) {
  EXPECT_LT(Share(shot, IsDesktop), 0.001) << "the desktop is gone";
  EXPECT_GT(Share(shot, [](const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 32; }), 0.02)
      << "on black";
  EXPECT_TRUE(HasLight(shot)) << "bright light";
}

class Screensaver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    Display* d = x_.display();
    desktop_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, 0, kDesktop);
    XMapWindow(d, desktop_);
    XTestFakeMotionEvent(d, -1, kPointerX, kPointerY, CurrentTime);
    XSync(d, False);
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-screensaver-" + Name());
    sprite_ = fs::path(program_).parent_path() / "Veloria.bmp";
  }
  void TearDown() override {
    fs::remove_all(fs::path(program_).parent_path());
    fs::remove_all(framebufferFolder_);
  }

  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  static std::string NewFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder.string();
  }

  void WriteLightCount(int lightCount) {
    std::ofstream ini(fs::path(program_).parent_path() / ini::kFileName, std::ios::binary);
    ini << "[" << ini::kSection << "]\r\n" << ini::kLightCount << "=" << lightCount << "\r\n";
  }
  bool WindowExists(const char* title) { return FindWindowTitled(x_.display(), title) != None; }
  // The window is there and shown (its title is set before it is mapped).
  bool WindowShown(const char* title) {
    const Window window = FindWindowTitled(x_.display(), title);
    XWindowAttributes attributes{};
    return window != None && XGetWindowAttributes(x_.display(), window, &attributes) &&
           attributes.map_state == IsViewable;
  }
  bool WaitForWindow(const char* title, std::chrono::milliseconds timeout = 10s) {
    return testing::Eventually([&] { return WindowShown(title); }, timeout);
  }
  Image Screenshot(int top = 0, int height = kHeight) {
    XSync(x_.display(), False);
    return testing::Capture(x_.display(), DefaultRootWindow(x_.display()), 0, top, kWidth, height).value_or(Image());
  }
  void PressKey() {
    Display* d = x_.display();
    const KeyCode space = XKeysymToKeycode(d, XK_space);
    XTestFakeKeyEvent(d, space, True, CurrentTime);
    XTestFakeKeyEvent(d, space, False, CurrentTime);
    XSync(d, False);
  }
  void PressButton() {
    XTestFakeButtonEvent(x_.display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(x_.display(), 1, False, CurrentTime);
    XSync(x_.display(), False);
  }
  void MovePointerBy(int dx) {
    XTestFakeMotionEvent(x_.display(), -1, kPointerX + dx, kPointerY, CurrentTime);
    XSync(x_.display(), False);
  }
  // Pixels of the software cursor around the pointer, as Xvfb's framebuffer holds them: the
  // region is all one colour (black under the scene, the desktop colour otherwise) without it.
  int CursorPixels(bool overDesktop) {
    const Image fb = testing::ReadFramebuffer(framebufferFolder_ + "/Xvfb_screen0").value_or(Image());
    int count = 0;
    for (int y = kPointerY - 20; y < kPointerY + 20 && y < fb.height; ++y)
      for (int x = kPointerX - 20; x < kPointerX + 20 && x < fb.width; ++x)
        count += overDesktop ? !IsDesktop(fb.at(x, y)) : !IsBlack(fb.at(x, y));
    return count;
  }

  std::string framebufferFolder_ = NewFolder("veloria-fb-" + Name());
  // -retro draws the cursor into the framebuffer file, where a test can see whether it shows.
  testing::XvfbServer x_{kWidth, kHeight, {"-retro", "-fbdir", framebufferFolder_}};
  Window desktop_ = 0;
  std::string program_;
  fs::path sprite_;
};

TEST_F(Screensaver, CoversTheDesktopPlaysTheIntroShowsTheLightsAndEndsWithAKey) {
  testing::Process saver(program_, {"/s"});
  ASSERT_TRUE(WaitForWindow("Veloria_Main1"));

  // The crack drawn down the screen, then the slide: screenshots as fast as they come until the
  // scene window is there.
  bool crackOnItsWay = false;
  int slideFrames = 0;
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!WindowExists("Veloria_Main2") && std::chrono::steady_clock::now() < giveUp) {
    if (!crackOnItsWay && slideFrames == 0) {
      const Image top = Screenshot(0, 8);
      crackOnItsWay = IsCrackOnItsWay(top, Screenshot(kHeight - 8, 8));
    }
    slideFrames += IsSlideFrame(Screenshot(kHeight / 2 - 32, 64));
  }
  ASSERT_TRUE(WindowExists("Veloria_Main2"));
  EXPECT_TRUE(crackOnItsWay) << "no screenshot caught the crack before it reached the bottom";
  EXPECT_GT(slideFrames, 0) << "no screenshot caught the halves sliding apart";
  EXPECT_TRUE(fs::exists(sprite_)) << "the glow sprite beside the program while the scene runs";
  {
    std::ifstream saved(sprite_, std::ios::binary), asset(VELORIA_SOURCE_DIR "/assets/glow-sprite.bmp", std::ios::binary);
    const auto a = DecodeBmp(std::string(std::istreambuf_iterator<char>(saved), {}));
    const auto b = DecodeBmp(std::string(std::istreambuf_iterator<char>(asset), {}));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width, 64);
    EXPECT_EQ(a->rgb, b->rgb);
  }

  Image shot;
  EXPECT_TRUE(testing::Eventually([&] { return HasLightWhereTheDesktopWas(shot = Screenshot()); }, 20s));
  ExpectLightsOnBlack(shot);
  EXPECT_TRUE(saver.Running());

  PressKey();
  EXPECT_EQ(saver.WaitForExit(5s), 0);
  EXPECT_FALSE(fs::exists(sprite_));
}

TEST(ScreensaverWithoutGlx, TheSoftwareDeviceShowsTheLights) {
  testing::XvfbServer x(kWidth, kHeight, {"-extension", "GLX"});  // no GL context can be made
  ASSERT_TRUE(x.running());
  int opcode = 0, event = 0, error = 0;
  ASSERT_FALSE(XQueryExtension(x.display(), "GLX", &opcode, &event, &error));
  const std::string program = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-screensaver-without-glx");
  testing::Process saver(program, {"/s"});
  ASSERT_TRUE(testing::Eventually([&] { return FindWindowTitled(x.display(), "Veloria_Main2") != None; }, 10s));
  // The lights, however long the intro and the first passes take on a loaded machine.
  Image shot;
  EXPECT_TRUE(testing::Eventually([&] {
    shot = testing::Capture(x.display(), DefaultRootWindow(x.display()), kWidth, kHeight).value_or(Image());
    return HasLightWhereTheDesktopWas(shot);
  }, 20s));
  ExpectLightsOnBlack(shot);
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(5s), 0);
  EXPECT_FALSE(fs::exists(fs::path(program).parent_path() / "Veloria.bmp"));
  fs::remove_all(fs::path(program).parent_path());
}

// Xvfb's GL is llvmpipe, which draws on threads named llvmpipe-N: by default the scene draws with
// the software device, and the process has never loaded the GL driver (a helper process asked
// which renderer it is), so it has no such thread and no driver mapped; VELORIA_DEVICE=gl keeps
// the GL device, and its threads draw the lights.
TEST_F(Screensaver, OnAGlThatDrawsOnTheCpuTheSoftwareDeviceDrawsUnlessGlIsAskedFor) {
  setenv("LP_NUM_THREADS", "2", 1);
  for (const char* device : {"", "gl"}) {
    SCOPED_TRACE(std::string("VELORIA_DEVICE=") + device);
    setenv("VELORIA_DEVICE", device, 1);
    testing::Process saver(program_, {"/s"});
    ASSERT_TRUE(WaitForWindow("Veloria_Main2", 20s));
    ASSERT_TRUE(testing::Eventually([&] { return HasLight(Screenshot()); }, 10s));
    int llvmpipeThreads = 0;
    const fs::path tasks = fs::path("/proc") / std::to_string(saver.pid()) / "task";
    for (const auto& task : fs::directory_iterator(tasks)) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      llvmpipeThreads += name.starts_with("llvmpipe-");
    }
    EXPECT_EQ(llvmpipeThreads, *device ? 2 : 0);
    std::ifstream maps(fs::path("/proc") / std::to_string(saver.pid()) / "maps");
    int driverMappings = 0;
    for (std::string mapping; std::getline(maps, mapping);)
      driverMappings += mapping.find("/dri/") != std::string::npos || mapping.find("libGLX_mesa") != std::string::npos;
    EXPECT_EQ(driverMappings > 0, *device != '\0') << "the GL driver is loaded";
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitForExit(5s), 0);
  }
  unsetenv("VELORIA_DEVICE");
}

// Another program's window mapped over the running scene and given the input focus: the scene is
// raised over it again and stays above it, the keys go to the screensaver, and a key still ends
// it. The keyboard was grabbed by that program when the screensaver started: the screensaver's
// grab is retried until that one is let go.
TEST_F(Screensaver, HoldsTheScreenAgainstAnotherProgramsWindow) {
  constexpr unsigned long kIntruder = 0xFF00FF;
  Display* d = x_.display();
  ASSERT_EQ(XGrabKeyboard(d, desktop_, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  XSync(d, False);
  testing::Process saver(program_, {"/s"});
  ASSERT_TRUE(WaitForWindow("Veloria_Main1"));
  XUngrabKeyboard(d, CurrentTime);
  ASSERT_TRUE(WaitForWindow("Veloria_Main2"));
  ASSERT_TRUE(testing::Eventually([&] { return HasLight(Screenshot()); }, 10s));

  const Window intruder = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, 0, kIntruder);
  XSelectInput(d, intruder, KeyPressMask | KeyReleaseMask);
  XMapRaised(d, intruder);
  XSync(d, False);
  XSetInputFocus(d, intruder, RevertToParent, CurrentTime);
  XSync(d, False);
  auto intruderShows = [&] {
    return Share(Screenshot(), [](const std::uint8_t* p) { return p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF; }) > 0;
  };
  ASSERT_TRUE(testing::Eventually([&] { return !intruderShows(); }, 2s)) << "the scene is raised over it";
  for (int i = 0; i < 10; ++i) {
    XRaiseWindow(d, intruder);
    XSetInputFocus(d, intruder, RevertToParent, CurrentTime);
    XSync(d, False);
    EXPECT_TRUE(testing::Eventually([&] { return !intruderShows(); }, 2s)) << "raised again, " << i;
  }
  EXPECT_TRUE(testing::Eventually([&] { return HasLight(Screenshot()); }, 2s)) << "only lights show";

  PressKey();
  EXPECT_EQ(saver.WaitForExit(kKeyEndsItWithin), 0) << "a key ends the screensaver within 1 s";
  XSync(d, False);
  XEvent event;
  EXPECT_FALSE(XCheckWindowEvent(d, intruder, KeyPressMask | KeyReleaseMask, &event)) << "no key reached it";
}

// The most memory the program has held (VmHWM), in KiB; 0 when it cannot be read.
long PeakMemoryKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Whatever stands at the names of the files beside the program, the screensaver starts, shows
// textured lights, ends on a key within 1 s, writes through no link and leaves nothing behind.
TEST_F(Screensaver, HostileFilesBesideTheProgramChangeNothingOutsideIt) {
  const fs::path folder = fs::path(program_).parent_path();
  const fs::path outside = NewFolder("veloria-outside-" + Name());
  const fs::path usersFile = outside / "users-file";
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a link to a file of the user's as Veloria.bmp", [&] { fs::create_symlink(usersFile, sprite_); }},
      {"a dangling link as Veloria.bmp", [&] { fs::create_symlink(outside / "new-file", sprite_); }},
      {"a FIFO as Veloria.ini", [&] { mkfifo((folder / ini::kFileName).c_str(), 0600); }},
      {"a FIFO as Veloria.bmp", [&] { mkfifo(sprite_.c_str(), 0600); }},
      {"a folder as Veloria.bmp", [&] { fs::create_directory(sprite_); }},
      {"a link to /dev/zero as Veloria.ini", [&] { fs::create_symlink("/dev/zero", folder / ini::kFileName); }},
      {"a link to /dev/zero as Veloria.bmp", [&] { fs::create_symlink("/dev/zero", sprite_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(usersFile) << "mine";
    c.plant();
    const auto planted = fs::symlink_status(sprite_).type();
    testing::Process saver(program_, {"/s"});
    ASSERT_TRUE(WaitForWindow("Veloria_Main2"));
    long hardSteps = std::numeric_limits<long>::max();  // the fewest among the screenshots
    int shots = 0;
    EXPECT_TRUE(testing::Eventually(
        [&] {
          const Image shot = Screenshot();
          if (!testing::LightsShown(shot)) return false;
          hardSteps = std::min(hardSteps, testing::HardSteps(shot));
          return ++shots == 3;
        },
        10s))
        << "lights";
    EXPECT_LT(hardSteps, testing::kMostHardStepsOfTheGlow) << "textured lights";
    EXPECT_LT(PeakMemoryKiB(saver.pid()), 1024 * 1024) << "memory stays bounded";
    PressKey();
    EXPECT_EQ(saver.WaitForExit(kKeyEndsItWithin), 0) << "a key ends it within 1 s";

    EXPECT_EQ(testing::ReadAll(usersFile), "mine");
    EXPECT_FALSE(fs::exists(outside / "new-file")) << "nothing is made outside the folder";
    if (planted == fs::file_type::directory) {
      EXPECT_TRUE(fs::is_directory(sprite_)) << "the folder stays";
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(sprite_))) << "the sprite file is gone";
    }
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string().rfind(".Veloria", 0), 0u) << "a temporary file left: " << entry.path();
    fs::remove_all(sprite_);
    fs::remove(folder / ini::kFileName);
  }
  fs::remove_all(outside);
}

// Two monitors side by side, the primary one on the right, each showing a window of its own colour.
class ScreensaverOnTwoMonitors : public ::testing::Test {
 protected:
  static constexpr unsigned long kLeftColour = 0xCC3333, kRightColour = 0x33CC33;

  void SetUp() override {
    ASSERT_TRUE(x_.running());
    // The server keeps the monitors while a client (this test) stays connected. The left one takes
    // the server's output, so that no monitor of the whole screen is left besides the two.
    ASSERT_EQ(std::system("xrandr --setmonitor left 1024/270x768/200+0+0 screen"), 0);
    ASSERT_EQ(std::system("xrandr --setmonitor '*right' 1024/270x768/200+1024+0 none"), 0);
    Display* d = x_.display();
    for (const auto& [left, colour] : {std::pair{0, kLeftColour}, std::pair{1024, kRightColour}})
      XMapWindow(d, XCreateSimpleWindow(d, DefaultRootWindow(d), left, 0, 1024, 768, 0, 0, colour));
    XSync(d, False);
  }
  void TearDown() override { fs::remove_all(fs::path(program_).parent_path()); }

  Image MonitorShot(int left) {
    XSync(x_.display(), False);
    return testing::Capture(x_.display(), DefaultRootWindow(x_.display()), left, 0, 1024, 768).value_or(Image());
  }
  double MonitorShare(int left, unsigned long colour) {
    return Share(MonitorShot(left), [colour](const std::uint8_t* p) {
      return p[0] == (colour >> 16 & 0xFF) && p[1] == (colour >> 8 & 0xFF) && p[2] == (colour & 0xFF);
    });
  }
  std::vector<int> Geometry(const char* title) {
    Display* d = x_.display();
    const Window window = FindWindowTitled(d, title);
    int wx = -1, wy = -1;
    Window child = None;
    XWindowAttributes attributes{};
    if (window != None && XGetWindowAttributes(d, window, &attributes))
      XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &wx, &wy, &child);
    return std::vector<int>{wx, wy, attributes.width, attributes.height};
  }
  bool Exists(const char* title) { return FindWindowTitled(x_.display(), title) != None; }

  testing::XvfbServer x_{2048, 768};
  const std::string program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-two-monitors-" + Name());

 private:
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
};

// The windows and the snapshot are the primary's, at its place.
TEST_F(ScreensaverOnTwoMonitors, TheWindowsAndTheSnapshotAreThePrimaryMonitors) {
  testing::Process saver(program_, {"/s"});
  const std::vector<int> primary{1024, 0, 1024, 768};
  // The title is set when a window is made; it is placed before it is shown.
  EXPECT_TRUE(testing::Eventually([&] { return Geometry("Veloria_Main1") == primary; }, 10s)) << "the host window";
  // Until the scene covers it, the host shows the snapshot of the primary monitor: never the left one's colour.
  while (!Exists("Veloria_Main2") && saver.Running()) EXPECT_EQ(MonitorShare(1024, kLeftColour), 0.0);
  EXPECT_TRUE(testing::Eventually([&] { return Geometry("Veloria_Main2") == primary; }, 10s)) << "the scene window";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(5s), 0);
}

// While the screensaver runs, from the host window on, the other monitor is black, also over a
// window mapped there later, and the lights show on the primary; however the program ends, the
// other monitor shows the desktop again.
TEST_F(ScreensaverOnTwoMonitors, TheOtherMonitorIsBlackWhileItRunsAndShowsTheDesktopAfterwards) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::function<void(testing::Process&)> end;
    int status;
  };
  const Case cases[] = {
      {"/s, a key", {"/s"}, [&](testing::Process&) {
         const KeyCode space = XKeysymToKeycode(x_.display(), XK_space);
         XTestFakeKeyEvent(x_.display(), space, True, CurrentTime);
         XTestFakeKeyEvent(x_.display(), space, False, CurrentTime);
         XSync(x_.display(), False);
       }, 0},
      {"empty command line, SIGTERM", {}, [](testing::Process& saver) { saver.Signal(SIGTERM); }, 0},
      {"/s, killed", {"/s"}, [](testing::Process& saver) { saver.Signal(SIGKILL); }, 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Process saver(program_, c.arguments);
    ASSERT_TRUE(testing::Eventually([&] { return Exists("Veloria_Main1"); }, 10s));
    EXPECT_TRUE(testing::Eventually([&] { return MonitorShare(0, 0) == 1.0; }, 5s)) << "black from the host window on";
    ASSERT_TRUE(testing::Eventually([&] { return Exists("Veloria_Main2") && HasLight(MonitorShot(1024)); }, 20s))
        << "the lights on the primary";
    EXPECT_EQ(MonitorShare(0, 0), 1.0) << "the other monitor is black while the scene runs";
    // Another program's window mapped over the other monitor is covered again.
    Display* d = x_.display();
    const Window intruder = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1024, 768, 0, 0, kRightColour);
    XMapRaised(d, intruder);
    EXPECT_TRUE(testing::Eventually([&] { return MonitorShare(0, 0) == 1.0; }, 2s)) << "covered over another window";
    XDestroyWindow(d, intruder);
    c.end(saver);
    EXPECT_EQ(saver.WaitForExit(5s), c.status);
    EXPECT_TRUE(testing::Eventually([&] { return MonitorShare(0, kLeftColour) == 1.0; }, 5s)) << "the desktop again";
  }
}

TEST_F(Screensaver, KeysDuringTheIntroAndMovingTheMouseDoNotEndIt) {
  testing::Process saver(program_, {"/s"});
  ASSERT_TRUE(WaitForWindow("Veloria_Main1"));
  PressKey();
  ASSERT_TRUE(WaitForWindow("Veloria_Main2"));
  for (int dx : {5, 10, 15, 20}) {
    MovePointerBy(dx);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_FALSE(saver.WaitForExit(1s)) << "only keys and buttons in the scene window end it";
  PressButton();
  EXPECT_EQ(saver.WaitForExit(5s), 0);
}

TEST_F(Screensaver, HidesTheCursorInModeSAndLeavesItAloneWithAnEmptyCommandLine) {
  WriteLightCount(-1);  // no trail drawn: the scene stays black around the pointer
  for (const bool modeS : {true, false}) {
    SCOPED_TRACE(modeS ? "/s" : "empty command line");
    testing::Process saver(program_, modeS ? std::vector<std::string>{"/s"} : std::vector<std::string>{});
    ASSERT_TRUE(WaitForWindow("Veloria_Main2"));
    std::this_thread::sleep_for(500ms);
    MovePointerBy(1);
    std::this_thread::sleep_for(300ms);
    if (modeS)
      EXPECT_EQ(CursorPixels(false), 0) << "hidden while the screensaver runs";
    else  // the software cursor is drawn again some time after the scene window covers it
      EXPECT_TRUE(testing::Eventually(
          [&, dx = 1]() mutable {
            MovePointerBy(dx = -dx);
            return CursorPixels(false) > 0;
          },
          3s))
          << "shown while the screensaver runs";
    EXPECT_TRUE(fs::exists(sprite_));

    PressButton();
    EXPECT_EQ(saver.WaitForExit(5s), 0);
    EXPECT_FALSE(fs::exists(sprite_));
    MovePointerBy(0);
    EXPECT_TRUE(testing::Eventually([&] { return CursorPixels(true) > 0; }, 2s)) << "shown again afterwards";
  }
}

TEST_F(Screensaver, TerminationSignalsEndItAsClosingTheWindowDoes) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    testing::Process saver(program_, {"/s"});
    ASSERT_TRUE(WaitForWindow("Veloria_Main2"));
    ASSERT_TRUE(testing::Eventually([&] { return fs::exists(sprite_); }, 5s));
    saver.Signal(signal);
    EXPECT_EQ(saver.WaitForExit(5s), 0) << "the loop's teardown ends it, not the signal";
    EXPECT_FALSE(fs::exists(sprite_));
    EXPECT_FALSE(WindowExists("Veloria_Main1"));
  }
}

// The X server going away ends the program too, and what can be undone without it is: the sprite
// file is deleted.
TEST_F(Screensaver, LosingTheXServerLeavesNoSpriteFile) {
  testing::Process saver(program_, {"/s"});
  ASSERT_TRUE(WaitForWindow("Veloria_Main2"));
  ASSERT_TRUE(testing::Eventually([&] { return HasLight(Screenshot()); }, 10s)) << "the scene runs";
  ASSERT_TRUE(fs::exists(sprite_));
  x_.Kill(SIGKILL);
  const std::optional<int> status = saver.WaitForExit(10s);
  ASSERT_TRUE(status) << "the program ends with its display";
  EXPECT_EQ(*status, 1) << "as a failure, not by a signal";
  EXPECT_FALSE(fs::exists(sprite_));
}

TEST_F(Screensaver, ASecondStartWhileItRunsEndsAtOnce) {
  testing::Process first(program_, {"/s"});
  ASSERT_TRUE(WaitForWindow("Veloria_Main1"));
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"/s"}, {}, {"/p", "1234"}}) {
    testing::Process second(program_, arguments);
    EXPECT_EQ(second.WaitForExit(10s), 0) << (arguments.empty() ? "empty command line" : arguments[0]);
  }
  EXPECT_TRUE(first.Running());
  ASSERT_TRUE(WaitForWindow("Veloria_Main2"));
  PressKey();
  EXPECT_EQ(first.WaitForExit(5s), 0);
}

// With the sound server hung (SIGSTOP), music of either kind leaves the screensaver as it is: the
// intro plays, the lights show, and a key or SIGTERM ends it within a second.
TEST_F(Screensaver, AHungSoundServerHoldsNothingUp) {
  testing::PulseServer pulse;
  ASSERT_TRUE(pulse.running()) << "pulseaudio did not start";
  const fs::path folder = fs::path(program_).parent_path();
  const std::string wav = (folder / "tone.wav").string(), mp3 = (folder / "tone.mp3").string();
  ASSERT_EQ(std::system(("sox -V0 -n -r 44100 -c 2 -b 16 '" + wav + "' synth 3 sine 440").c_str()), 0);
  ASSERT_EQ(std::system(("lame --quiet '" + wav + "' '" + mp3 + "'").c_str()), 0);
  const auto choose = [&](const std::string& file) {
    std::ofstream ini(folder / ini::kFileName, std::ios::binary);
    ini << "[" << ini::kSection << "]\r\n" << ini::kBgmKind << "=2\r\n" << ini::kBgmFile << "=" << file << "\r\n";
  };
  {
    // While the server answers, the program's music reaches it.
    testing::SinkRecording recording(pulse);
    choose(mp3);
    testing::Process saver(program_, {"/s"});
    EXPECT_TRUE(testing::Eventually(
        [&] {
          const std::vector<std::int16_t> samples = recording.Samples();
          return std::any_of(samples.begin(), samples.end(), [](std::int16_t v) { return std::abs(v) > 1000; });
        },
        10s))
        << "the music is heard";
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitForExit(5s), 0);
  }
  pulse.Stop();
  for (const std::string& file : {mp3, wav}) {
    for (const int end : {0, SIGTERM}) {
      SCOPED_TRACE(file + (end ? ", SIGTERM" : ", a key"));
      choose(file);
      testing::Process saver(program_, {"/s"});
      ASSERT_TRUE(WaitForWindow("Veloria_Main1"));
      int slideFrames = 0;
      const auto giveUp = std::chrono::steady_clock::now() + 20s;
      while (!WindowExists("Veloria_Main2") && std::chrono::steady_clock::now() < giveUp)
        slideFrames += IsSlideFrame(Screenshot(kHeight / 2 - 32, 64));
      ASSERT_TRUE(WindowExists("Veloria_Main2"));
      EXPECT_GT(slideFrames, 0) << "the intro";
      ASSERT_TRUE(testing::Eventually([&] { return HasLight(Screenshot()); }, 10s)) << "the lights";
      const auto asked = std::chrono::steady_clock::now();
      if (end)
        saver.Signal(end);
      else
        PressKey();
      EXPECT_EQ(saver.WaitForExit(1s), 0);
      std::printf("%s: ended %lld ms after %s\n", fs::path(file).filename().c_str(),
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - asked)
                                             .count()),
                  end ? "SIGTERM" : "a key");
    }
  }
}

}  // namespace
}  // namespace veloria
