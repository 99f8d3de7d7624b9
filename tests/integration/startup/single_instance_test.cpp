// The single-instance test for real: windows on a virtual X server, the real program started.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/x11/window_lookup.h"
#include "tests/support/process.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;

// Checks, on a virtual X server owned by the fixture, that windows are found by exact title and
// that such a window decides whether a newly started program goes on or ends. The tests either
// create the marked windows themselves, over the fixture's connection, or let the program show its
// own and look for it there. Since the program uses another connection, each change to a window is
// synchronised before anything is started or looked up.
class SingleInstance : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a server.
  void SetUp() override { ASSERT_TRUE(x_.running()) << "Xvfb did not start"; }

  Window MakeWindow(Window parent = None) {
    Display* d = x_.display();
    const Window w = XCreateSimpleWindow(d, parent == None ? DefaultRootWindow(d) : parent, 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(d, w);
    // Xlib buffers requests; this waits until the server has handled them, so that other clients
    // see the window too.
    XSync(d, False);
    return w;
  }
  // XStoreName sets the WM_NAME property only, so the lookup is tested on each of the two title
  // properties separately.
  void SetWmName(Window w, const std::string& title) {
    XStoreName(x_.display(), w, title.c_str());
    XSync(x_.display(), False);
  }
  void SetNetWmName(Window w, const std::string& title) {
    Display* d = x_.display();
    // Format 8 makes the length a count of bytes, without a terminating zero.
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XSync(d, False);
  }

  testing::XvfbServer x_;
};

TEST_F(SingleInstance, FindsWindowsByTheirExactTitle) {
  Display* d = x_.display();
  const Window dialog = MakeWindow();
  SetWmName(dialog, "<Veloria>");
  const Window scene = MakeWindow();
  SetNetWmName(scene, "Veloria_Main2");
  const Window frame = MakeWindow();  // a window manager's frame around a client
  // Not a direct child of the root window, so a lookup that stops at the top level would miss it.
  const Window host = MakeWindow(frame);
  SetWmName(host, "Veloria_Main1");
  // Differs from the host's title in case and by a trailing space; a lookup that ignored either
  // could return the wrong window.
  SetWmName(MakeWindow(), "veloria_main1 ");

  EXPECT_EQ(FindWindowTitled(d, "<Veloria>"), dialog);
  EXPECT_EQ(FindWindowTitled(d, "Veloria_Main2"), scene);
  EXPECT_EQ(FindWindowTitled(d, "Veloria_Main1"), host);
  // None is the plain constant 0L; the cast gives both sides of the comparison the same unsigned
  // type.
  EXPECT_EQ(FindWindowTitled(d, "<veloria>"), static_cast<Window>(None));
  // The beginning of an existing title must not count as a match.
  EXPECT_EQ(FindWindowTitled(d, "Veloria"), static_cast<Window>(None));

  XDestroyWindow(d, dialog);
  XSync(d, False);
  EXPECT_EQ(FindWindowTitled(d, "<Veloria>"), static_cast<Window>(None));
}

TEST_F(SingleInstance, EveryStartEndsAtOnceWhileAMarkedWindowExists) {
  for (const char* caption : {"<Veloria>", "Veloria_Main1", "Veloria_Main2"}) {
    const Window marker = MakeWindow();
    SetWmName(marker, caption);
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"/s"}, {}, {"/c"}, {"/p", "1234"}, {"/a"}}) {
      testing::Process program(VELORIA_PROGRAM, arguments);
      // An empty status, meaning the program still runs after 5 s, is unequal to 0 and fails as
      // well.
      EXPECT_EQ(program.WaitForExit(5s), 0) << caption << " with " << (arguments.empty() ? "" : arguments[0]);
    }
    // Removed before the next round, so that each caption has to stop the starts by itself.
    XDestroyWindow(x_.display(), marker);
    XSync(x_.display(), False);
  }
}

TEST_F(SingleInstance, WithoutAMarkedWindowTheScreensaverKeepsRunning) {
  const std::string program = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-single-instance");
  testing::Process saver(program, {"/s"});
  // Here the empty status is the wanted result: after 2 s the program has not ended.
  EXPECT_FALSE(saver.WaitForExit(2s)) << "no marked window: the screensaver runs";
  EXPECT_NE(FindWindowTitled(x_.display(), "Veloria_Main1"), static_cast<Window>(None));
  saver.Signal(SIGTERM);
  // Status 0 shows that the program handles SIGTERM and ends normally instead of being killed by
  // it.
  EXPECT_EQ(saver.WaitForExit(5s), 0);
  std::filesystem::remove_all(std::filesystem::path(program).parent_path());
}

// Copies started together all find no marked window yet; the claim lets exactly one of them on.
TEST_F(SingleInstance, OfTwentyCopiesStartedAtOnceExactlyOneRuns) {
  const std::string program = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-twenty-copies");
  struct Case {
    const char* mode;
    const char* caption;  // the window that the copy that runs shows
  };
  for (const Case& c : {Case{"/s", "Veloria_Main1"}, Case{"/c", "<Veloria>"}}) {
    SCOPED_TRACE(c.mode);
    std::vector<std::unique_ptr<testing::Process>> copies;
    // All twenty are started before any is waited for, so that they compete with each other.
    for (int i = 0; i < 20; ++i) copies.push_back(std::make_unique<testing::Process>(program, std::vector<std::string>{c.mode}));
    auto running = [&] {
      int count = 0;
      for (auto& copy : copies) count += copy->Running() ? 1 : 0;
      return count;
    };
    // Waits for the losers to leave, from up to 20 running copies down to one; zero also ends this
    // wait and is caught by the checks below.
    EXPECT_TRUE(testing::Eventually([&] { return running() <= 1; }, 30s)) << running() << " copies run";
    ASSERT_TRUE(testing::Eventually([&] { return FindWindowTitled(x_.display(), c.caption) != None; }, 20s));
    // Counted again once the window is up, which shows that the remaining copy is still alive.
    EXPECT_EQ(running(), 1);
    for (auto& copy : copies)
      if (copy->Running()) {
        copy->Signal(SIGTERM);
        EXPECT_EQ(copy->WaitForExit(10s), 0);
      }
    // The window must be gone before the next mode starts, or its caption would make every new
    // copy end at once and none would run.
    ASSERT_TRUE(testing::Eventually([&] { return FindWindowTitled(x_.display(), c.caption) == None; }, 10s));
  }
  std::filesystem::remove_all(std::filesystem::path(program).parent_path());
}

}  // namespace
}  // namespace veloria
