// Settings mode on a headless sway with no X display: "veloria /c" through GTK's Wayland backend,
// driven by the virtual pointer of the tests' input client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/process.h"
#include "tests/support/settings_dialog_screen.h"
#include "tests/support/sway_session.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::Point;

constexpr char kDialogCaption[] = "<Veloria>";
constexpr Point kOffTheButtons{testing::kPanelX + 200, testing::kPanelY + 195};
// The cancel button's left edge, away from the software cursor that the screenshots show.
constexpr int kCancelLeft = testing::kCancelButton.x - 40, kCancelTop = testing::kCancelButton.y - 12;

// Where the dialog's client area is on the layout, and its size, from sway's tree.
struct Placement {
  Point origin{0, 0}, size{0, 0};
};

class SettingsDialogOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sway_.ready()) << sway_.failure();
    // The program's folder, where the settings file goes, is the user's that sway runs as.
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-wayland");
    folder_ = fs::path(program_).parent_path();
    ASSERT_EQ(chown(folder_.c_str(), sway_.user(), sway_.user()), 0);
    ASSERT_EQ(chown(program_.c_str(), sway_.user(), sway_.user()), 0);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::unique_ptr<testing::Process> StartDialog(const std::string& log = {}) {
    return sway_.Start(program_, {"/c"}, {}, log.empty() ? std::string{} : (folder_ / log).string());
  }

  std::optional<Placement> DialogPlacement() {
    std::istringstream text(
        sway_.Query(std::string("[.. | objects | select(.name? == \"") + kDialogCaption +
                    "\" and .pid?)] | first | \"\\(.rect.x + .window_rect.x) "
                    "\\(.rect.y + .window_rect.y) \\(.window_rect.width) \\(.window_rect.height)\""));
    Placement placement;
    if (!(text >> placement.origin.x >> placement.origin.y >> placement.size.x >> placement.size.y))
      return std::nullopt;
    return placement;
  }

  // The client area's pixels on the output; nothing while it cannot be read.
  std::optional<Image> ClientArea(const Placement& at) {
    const std::optional<Image> shot = sway_.Screenshot();
    if (!shot || at.origin.x < 0 || at.origin.y < 0 || at.origin.x + at.size.x > shot->width ||
        at.origin.y + at.size.y > shot->height)
      return std::nullopt;
    Image area(at.size.x, at.size.y);
    for (int y = 0; y < at.size.y; ++y)
      for (int x = 0; x < at.size.x; ++x) std::copy_n(shot->at(at.origin.x + x, at.origin.y + y), 3, area.at(x, y));
    return area;
  }

  // Waits until the dialog is in the tree and drawn: its gradient's brightest row at the left edge.
  std::optional<Placement> WaitForDialog() {
    std::optional<Placement> placement;
    const bool drawn = testing::Eventually(
        [&] {
          placement = DialogPlacement();
          if (!placement) return false;
          const std::optional<Image> area = ClientArea(*placement);
          return area && area->height > 137 && testing::Near(area->at(2, 137), 220, 220, 250, 8);
        },
        15s);
    return drawn ? placement : std::nullopt;
  }

  bool MoveTo(const Placement& at, Point inside) {
    return input_.MoveTo(at.origin.x + inside.x, at.origin.y + inside.y);
  }
  // As a hand clicks: the pointer comes near, moves onto the place, then the button goes down and up.
  bool ClickAt(const Placement& at, Point inside) {
    return MoveTo(at, {inside.x - 3, inside.y - 2}) && MoveTo(at, inside) && input_.Click();
  }

  int DialogsInTheTree() {
    return std::stoi("0" + sway_.Query(std::string("[.. | objects | select(.name? == \"") + kDialogCaption +
                                       "\" and .pid?)] | length"));
  }

  testing::SwaySession sway_{{.background = 0x203040, .width = 1024, .height = 768}};
  testing::WaylandInput input_{sway_};
  std::string program_;
  fs::path folder_;
};

TEST_F(SettingsDialogOnSway, ShowsAtItsSizeAloneAndSetWritesTheFile) {
  const std::unique_ptr<testing::WindowEvents> windows = sway_.WatchWindows();
  ASSERT_TRUE(windows->subscribed());
  const std::unique_ptr<testing::Process> dialog = StartDialog();
  const std::optional<Placement> placement = WaitForDialog();
  ASSERT_TRUE(placement) << "no dialog with its gradient; tree: " << sway_.Tree();
  EXPECT_EQ(placement->size.x, testing::kDialogSize.x);
  EXPECT_EQ(placement->size.y, testing::kDialogSize.y);

  ASSERT_TRUE(input_.ready());
  ASSERT_TRUE(ClickAt(*placement, testing::kSetButton));
  ASSERT_EQ(dialog->WaitForExit(10s), 0);
  EXPECT_EQ(testing::ReadAll(folder_ / "Veloria.ini"),
            "[Section]\r\n"
            "BGM\x8B\xE6\x95\xAA=0\r\n"
            "BGM\xD8\xCB\xDF\xB0\xC4=0\r\n"
            "BGM\xCC\xA7\xB2\xD9=\r\n"
            "\xD7\xB2\xC4\x82\xCC\x90\x94=2\r\n");

  // The compositor tells its subscribers of every window it maps, however briefly: once the
  // dialog's own closing is told, any window made while it opened or closed has been told too.
  std::vector<testing::WindowEvent> events;
  ASSERT_TRUE(testing::Eventually(
      [&] {
        events = windows->Events();
        return std::any_of(events.begin(), events.end(), [](const auto& e) { return e.change == "close"; });
      },
      10s));
  // Each window by the name it last bore (a window is new before it has its title).
  std::map<long, std::string> windowsSeen;
  for (const testing::WindowEvent& event : events)
    if (!event.name.empty() || !windowsSeen.count(event.id)) windowsSeen[event.id] = event.name;
  ASSERT_EQ(windowsSeen.size(), 1u) << "only the dialog appears while it opens and closes";
  EXPECT_EQ(windowsSeen.begin()->second, kDialogCaption);
}

TEST_F(SettingsDialogOnSway, TheHoverLookEndsWhenThePointerLeavesTheDialog) {
  // A window of another program behind the dialog, for the pointer to go to.
  ASSERT_TRUE(input_.OpenWitness(0x000000));
  const std::unique_ptr<testing::Process> dialog = StartDialog();
  const std::optional<Placement> placement = WaitForDialog();
  ASSERT_TRUE(placement);
  // The dialog has the keyboard: a key goes nowhere else.
  ASSERT_TRUE(input_.Key("Tab"));
  const std::optional<std::string> received = input_.WitnessReceived();
  ASSERT_TRUE(received);
  EXPECT_EQ(received->find("key:"), std::string::npos) << *received;
  const auto cancelEdge = [&]() -> std::optional<std::vector<std::uint8_t>> {
    const std::optional<Image> area = ClientArea(*placement);
    if (!area) return std::nullopt;
    std::vector<std::uint8_t> edge;
    for (int y = kCancelTop; y < kCancelTop + 25; ++y)
      for (int x = kCancelLeft; x < kCancelLeft + 6; ++x) edge.insert(edge.end(), area->at(x, y), area->at(x, y) + 3);
    return edge;
  };

  ASSERT_TRUE(MoveTo(*placement, kOffTheButtons));
  const std::optional<std::vector<std::uint8_t>> normal = cancelEdge();
  ASSERT_TRUE(normal);
  ASSERT_TRUE(MoveTo(*placement, testing::kCancelButton));
  ASSERT_TRUE(testing::Eventually([&] { return cancelEdge() != normal; }, 10s)) << "no hover look";
  // Out of the dialog onto the other window, away from its edge.
  ASSERT_TRUE(input_.MoveTo(20, 20));
  EXPECT_TRUE(testing::Eventually([&] { return cancelEdge() == normal; }, 10s)) << "the hover look stays";
  dialog->Signal(SIGTERM);
  EXPECT_EQ(dialog->WaitForExit(10s), 0);
}

TEST_F(SettingsDialogOnSway, ASecondCopyEndsAtOnce) {
  const std::unique_ptr<testing::Process> first = StartDialog();
  ASSERT_TRUE(WaitForDialog());
  const std::unique_ptr<testing::Process> second = StartDialog();
  EXPECT_EQ(second->WaitForExit(10s), 0);
  EXPECT_EQ(DialogsInTheTree(), 1);
  EXPECT_TRUE(first->Running());
  first->Signal(SIGTERM);
  ASSERT_EQ(first->WaitForExit(10s), 0);
  // The mark went with the first copy: the next one opens its dialog.
  const std::unique_ptr<testing::Process> third = StartDialog();
  EXPECT_TRUE(WaitForDialog());
}

TEST_F(SettingsDialogOnSway, OfCopiesStartedTogetherOneRuns) {
  std::vector<std::unique_ptr<testing::Process>> copies;
  for (int i = 0; i < 4; ++i) copies.push_back(StartDialog());
  ASSERT_TRUE(WaitForDialog());
  // All but the one that shows its dialog end by themselves, with status 0.
  const auto endedWell = [&] {
    return std::count_if(copies.begin(), copies.end(),
                         [](const auto& copy) { return copy->WaitForExit(0ms) == std::optional<int>(0); });
  };
  EXPECT_TRUE(testing::Eventually([&] { return endedWell() == 3; }, 10s)) << endedWell() << " ended";
  EXPECT_EQ(DialogsInTheTree(), 1);
}

// The modes that draw into other programs' X windows, asked on Wayland alone.
TEST_F(SettingsDialogOnSway, XOnlyModesSayWhyAndFail) {
  for (const auto& [arguments, why] :
       {std::pair<std::vector<std::string>, std::string>{{"/p", "1234"}, "the preview (/p)"},
        {{"-root"}, "hack mode"},
        {{"-window-id", "0x400001"}, "hack mode"}}) {
    const std::string log = (folder_ / "x-only.log").string();
    const std::unique_ptr<testing::Process> run = sway_.Start(program_, arguments, {}, log);
    EXPECT_EQ(run->WaitForExit(10s), 1) << why;
    const std::string said = testing::ReadAll(log);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("veloria: " + why, 0), 0u) << said;
    EXPECT_NE(said.find("needs an X display, but DISPLAY is not set"), std::string::npos) << said;
    EXPECT_NE(said.find("Wayland"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace veloria
