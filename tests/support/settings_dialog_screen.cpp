/*
 * Operates the settings dialog on an X screen as a user would and checks what it shows.
 * WaitForDialog() gives the dialog's origin in screen coordinates, and the mouse and screenshot
 * methods take it together with positions relative to the dialog. Input is sent through XTest,
 * with XSync and short sleeps so that the programs can react before the next step. Pictures are
 * cut out of the whole screen, so a window lying over the dialog shows in them too; the file
 * chooser can therefore be moved out of the way.
 */
#include "tests/support/settings_dialog_screen.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/x11/window_lookup.h"
#include "tests/support/glyph_check.h"
#include "tests/support/process.h"
#include "tests/support/screen_capture.h"

namespace veloria::testing {

using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int Brightness(const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

bool Near(const std::uint8_t* p, int r, int g, int b, int tolerance) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// Adding 48, half of 96, rounds to the nearest pixel: 10 at 120 dots per inch is 12.5 and gives
// 13, while at 96 a size stays as it is.
int Scaled(int designPixels, int dpi) { return (designPixels * dpi + 48) / 96; }

// Polls until the dialog is viewable, has the size expected at this dpi and is painted. The origin
// is noted as soon as a viewable dialog is found, so an empty result means that none was seen in
// the time.
std::optional<Point> SettingsDialogOnScreen::WaitForDialog(std::chrono::milliseconds timeout, int dpi) {
  auto at = [dpi](int designPixels) { return Scaled(designPixels, dpi); };
  Display* d = x_.display();
  std::optional<Point> origin;
  Eventually(
      [&] {
        const Window dialog = FindWindowTitled(d, "<Veloria>");
        if (dialog == None) return false;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, dialog, &attributes) || attributes.map_state != IsViewable) return false;
        size_ = {attributes.width, attributes.height};
        int x = 0, y = 0;
        Window child;
        // The position in the attributes is relative to the parent, which may be a window
        // manager's frame, so the dialog's corner is translated to the root window instead.
        XTranslateCoordinates(d, dialog, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        origin = Point{x, y};
        // Checked before any pixel is read, as the sample points below assume a dialog of this
        // size.
        if (size_.x != at(kDialogSize.x) || size_.y != at(kDialogSize.y)) return false;
        const Image shot = Screenshot(*origin, size_);
        bool outline = false;  // the button's dark blue outline, one pixel in at 96 dots per inch
        // Looks at a few neighbouring columns, because rounding may shift the thin outline at
        // other scales.
        for (int x = at(kCancelButton.x - 40); x <= at(kCancelButton.x - 40 + 2); ++x)
          outline = outline || Near(shot.at(x, at(kCancelButton.y)), 0x00, 0x3C, 0x74, 12);
        // Background, black panel and button outline must all be there at once; a dialog that is
        // only partly painted is polled again.
        return Near(shot.at(3, size_.y / 2), 220, 220, 250) && Brightness(shot.at(at(kPanelX + 10), at(kPanelY + 190))) == 0 &&
               outline;
      },
      timeout);
  return origin;
}

// Reads the whole screen and copies the part under the dialog, since XGetImage refuses a rectangle
// that reaches beyond the screen. Pixels off the screen, or all of them when the capture fails,
// stay as the new Image has them.
Image SettingsDialogOnScreen::Screenshot(Point origin, Point size) {
  Display* d = x_.display();
  const int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
  const std::optional<Image> screen = Capture(d, DefaultRootWindow(d), width, height);
  Image image(size.x, size.y);
  if (!screen) return image;
  // With origin.x at -5 the copy starts at column 5 of the picture, which is column 0 of the
  // screen.
  for (int y = std::max(0, -origin.y); y < size.y && origin.y + y < height; ++y)
    for (int x = std::max(0, -origin.x); x < size.x && origin.x + x < width; ++x) {
      const std::uint8_t* from = screen->at(origin.x + x, origin.y + y);
      std::copy(from, from + 3, image.at(x, y));
    }
  return image;
}

// Goes to a point 3 left and 2 above first, so that the second event is a real movement even if
// the pointer already rested on the target.
void SettingsDialogOnScreen::MoveTo(Point origin, Point at) {
  Display* d = x_.display();
  XTestFakeMotionEvent(d, -1, origin.x + at.x - 3, origin.y + at.y - 2, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(60ms);
  XTestFakeMotionEvent(d, -1, origin.x + at.x, origin.y + at.y, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(60ms);
}

// The pointer has to arrive first: a button event carries no position and acts wherever the
// pointer is.
void SettingsDialogOnScreen::Click(Point origin, Point at, unsigned button) {
  MoveTo(origin, at);
  PressMouse(button, true);
  PressMouse(button, false);
  std::this_thread::sleep_for(90ms);
}

void SettingsDialogOnScreen::PressMouse(unsigned button, bool down) {
  Display* d = x_.display();
  XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(60ms);
}

Window SettingsDialogOnScreen::OpenFileChooser(Point origin, Point fileButton, std::chrono::milliseconds timeout) {
  Click(origin, fileButton);
  Display* d = x_.display();
  Window chooser = None;
  Eventually(
      [&] {
        chooser = FindWindowTitled(d, "ﾌｧｲﾙを開く");
        XWindowAttributes attributes;
        return chooser != None && XGetWindowAttributes(d, chooser, &attributes) && attributes.map_state == IsViewable;
      },
      timeout);
  if (chooser == None) return None;
  // The toplevel that holds it (Wine puts a window of its own around a client's).
  for (Window w = chooser;;) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    // The window directly below the root is the one whose position counts on the screen, so the
    // climb ends there. If a query fails, the chooser found by its title is kept.
    if (parent == root || parent == None) {
      chooser = w;
      break;
    }
    w = parent;
  }
  return chooser;
}

Window SettingsDialogOnScreen::OpenFileChooserAndMoveItAway(Point origin, Point fileButton,
                                                           std::chrono::milliseconds timeout) {
  const Window chooser = OpenFileChooser(origin, fileButton, timeout);
  if (chooser != None) MoveOffTheScreen(chooser);
  return chooser;
}

// True means that the window had to be moved now, false that it was already to the right of the
// screen; PictureChanges() relies on the difference. On a screen 1024 wide it goes to x = 1074.
// The position is compared with the screen's width, so this needs a toplevel, as OpenFileChooser()
// returns.
bool SettingsDialogOnScreen::MoveOffTheScreen(Window window) {
  Display* d = x_.display();
  const int width = DisplayWidth(d, DefaultScreen(d));
  XWindowAttributes attributes;
  if (XGetWindowAttributes(d, window, &attributes) && attributes.x >= width) return false;
  XMoveWindow(d, window, width + 50, 0);
  XSync(d, False);
  return true;
}

std::string SettingsDialogOnScreen::Placement(Window window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(x_.display(), window, &a)) return "window gone";
  return "window at " + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.width) + " x " +
         std::to_string(a.height) + (a.map_state == IsViewable ? ", shown" : ", not shown");
}

// Counts how often two samples, at least 50 ms apart, differ within the box, and stops early once
// there are enough. Changes that fall between two samples count as one, so the result is a lower
// bound.
bool SettingsDialogOnScreen::PictureChanges(Point origin, const LabelBox& picture, int times,
                                            std::chrono::milliseconds bound, Window keepAway) {
  auto pixels = [&] {
    const Image shot = Screenshot(origin);
    std::vector<std::uint8_t> bytes;
    for (int y = picture.top; y < picture.top + picture.height; ++y)
      for (int x = picture.left; x < picture.left + picture.width; ++x) bytes.insert(bytes.end(), shot.at(x, y), shot.at(x, y) + 3);
    return bytes;
  };
  int changes = 0;
  std::vector<std::uint8_t> last = pixels();
  const auto end = std::chrono::steady_clock::now() + bound;
  while (changes < times && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    // Done before the sample is taken. If the window had come back, the difference may come from
    // it and not from the picture, so it isn't counted; the sample still becomes the base of the
    // next comparison.
    const bool wasBack = keepAway != None && MoveOffTheScreen(keepAway);
    std::vector<std::uint8_t> now = pixels();
    if (now != last && !wasBack) ++changes;
    last = std::move(now);
  }
  return changes >= times;
}

// XTest sends key codes, not symbols, and no modifier is added here: a symbol that sits on the
// shifted level needs TypeShifted().
void SettingsDialogOnScreen::Type(KeySym key) {
  Display* d = x_.display();
  const KeyCode code = XKeysymToKeycode(d, key);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(40ms);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(60ms);
}

void SettingsDialogOnScreen::TypeShifted(KeySym key) {
  Display* d = x_.display();
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  // Shift has to go down before the key and up after it; the XSync in Type() sends this event
  // along with the key's.
  XTestFakeKeyEvent(d, shift, True, CurrentTime);
  Type(key);
  XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XSync(d, False);
}

// Expects a picture of the dialog at 96 dots per inch, as none of the positions go through
// Scaled(). The checks are EXPECTs, so one run reports every mismatch.
void SettingsDialogOnScreen::ExpectTheDesign(const Image& shot, const std::vector<LabelBox>& labels) {
  // The gradient around the panel, the black panel.
  EXPECT_TRUE(Near(shot.at(300, 0), 0, 0, 30));
  EXPECT_TRUE(Near(shot.at(3, 100), 201, 201, 231));
  EXPECT_TRUE(Near(shot.at(555, 250), 60, 60, 90));
  EXPECT_TRUE(Near(shot.at(kPanelX + 200, kPanelY + 195), 0, 0, 0, 0));
  // The marks: "なし" chosen (blue), "音楽CD" not (grey).
  const std::uint8_t* none = shot.at(kPanelX + 28 + 6, kPanelY + 76 + 6);
  const std::uint8_t* cd = shot.at(kPanelX + 28 + 6, kPanelY + 56 + 6);
  EXPECT_GT(none[2], none[0] + 60) << "chosen mark blue";
  EXPECT_LT(std::abs(cd[0] - cd[2]), 20) << "empty mark grey";
  // The bare black panel would pass the grey test as well (0 - 0 is under 20), so the mark must
  // also be brighter than 40.
  EXPECT_GT(Brightness(cd), 40);
  for (const auto& [left, top, width, height] : labels) {
    // Label boxes are relative to the panel, hence the offsets.
    const GlyphCheck glyphs = CheckGlyphs(shot, kPanelX + left, kPanelY + top, width, height);
    EXPECT_GE(glyphs.glyphs, 2) << "text at " << left << "," << top;
    EXPECT_EQ(glyphs.boxes, 0) << "boxes in place of glyphs at " << left << "," << top;
  }
  // The skinned buttons: the dark blue outline one pixel in, the face white on top, lavender below.
  for (const Point button : {kSetButton, kCancelButton}) {
    // The button points are centres: the left edge lies 40 pixels to the left and the top 12
    // above, so top + 12 is halfway down.
    const int left = button.x - 40, top = button.y - 12;
    EXPECT_TRUE(Near(shot.at(left + 1, top + 12), 0x00, 0x3C, 0x74, 12)) << left;
    EXPECT_GT(Brightness(shot.at(left + 6, top + 4)), 235) << left;
    const std::uint8_t* low = shot.at(left + 6, top + 19);
    EXPECT_GT(low[2], low[0] + 5) << "lavender towards the bottom at " << left;
  }
  // The tap picture on the right of the panel.
  int lit = 0;
  // The area is 141 x 100 pixels, so the 200 asked for are about 1.4 % of it: enough to tell a
  // picture from an empty panel, whichever frame is showing.
  for (int y = kPanelY; y < kPanelY + 100; ++y)
    for (int x = kPanelX + 396; x < kPanelX + 537; ++x) lit += Brightness(shot.at(x, y)) > 60;
  EXPECT_GT(lit, 200);
}

}  // namespace veloria::testing
