// The settings dialog of either program as a virtual X server shows it: places in its client area,
// waiting until it is drawn, its pixels, real pointer clicks, and the look both programs share.
#pragma once

// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/image.h"
#include "tests/support/xvfb_server.h"

namespace veloria::testing {

struct Point {
  int x, y;
};

// The client area's size and places in it.
inline constexpr Point kDialogSize{559, 274};
inline constexpr int kPanelX = 12, kPanelY = 16;
inline constexpr Point kSetButton{384 + 40, 232 + 12};
inline constexpr Point kCancelButton{468 + 40, 232 + 12};

// A rectangle of the client area that holds one label's text.
struct LabelBox {
  int left, top, width, height;  // from the panel's corner
};

std::string ReadAll(const std::filesystem::path& path);
// A place or size of the design (96 dots per inch) at the given dots per inch.
int Scaled(int designPixels, int dpi);
int Brightness(const std::uint8_t* p);
bool Near(const std::uint8_t* p, int r, int g, int b, int tolerance = 3);

class SettingsDialogOnScreen : public ::testing::Test {
 protected:
  // Waits until the window "<Veloria>" shows at its size with its gradient, its panel and its
  // buttons drawn, laid out for the screen's dots per inch; its client area's origin on the screen
  // (size_ gets the area's size).
  std::optional<Point> WaitForDialog(std::chrono::milliseconds timeout, int dpi = 96);
  // The client area's pixels; black where it lies off the screen.
  Image Screenshot(Point origin, Point size = kDialogSize);
  void MoveTo(Point origin, Point at);
  // A real click: the pointer moves near the place, then onto it, then the button goes down and up.
  void Click(Point origin, Point at, unsigned button = 1);
  // A real mouse button going down or up where the pointer is.
  void PressMouse(unsigned button, bool down);
  // A real key press and release, to the window that has the keyboard; with Shift held.
  void Type(KeySym key);
  void TypeShifted(KeySym key);
  // The gradient around the black panel, "なし" chosen and "音楽CD" not, the labels drawn with real
  // glyphs, the skinned buttons and the tap picture.
  static void ExpectTheDesign(const Image& shot, const std::vector<LabelBox>& labels);

  // Clicks the button and waits for the program's file chooser "ﾌｧｲﾙを開く": its top-level window
  // once it is shown; None when it does not come.
  Window OpenFileChooser(Point origin, Point fileButton, std::chrono::milliseconds timeout);
  // The same, then moved off the screen so that the dialog behind it can be seen.
  Window OpenFileChooserAndMoveItAway(Point origin, Point fileButton, std::chrono::milliseconds timeout);
  // Moves a top-level window off the screen unless it is there already; whether it moved.
  bool MoveOffTheScreen(Window window);
  // Where a window is and whether it is shown, for a failure's message.
  std::string Placement(Window window);
  // Whether the tap picture (the rectangle of the client area) changes the given number of times
  // before the bound passes. A stopped animation never changes; a busy machine only takes longer.
  // keepAway: a window moved off the screen that its toolkit may move back (a late resize of
  // GTK's file chooser places it where GTK last put it); each time it is back on the screen it is
  // moved away again and the shots taken while it covered the picture do not count.
  bool PictureChanges(Point origin, const LabelBox& picture, int times, std::chrono::milliseconds bound,
                      Window keepAway = None);

  XvfbServer x_;
  Point size_{0, 0};
};

}  // namespace veloria::testing
