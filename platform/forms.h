// The screensaver's full-screen windows (forms without a border), their pictures and the desktop
// snapshot, as the host and scene windows use them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/screen.h"
#include "platform/surface.h"

namespace veloria {

// A rectangle of the desktop in pixels: where the primary screen lies and how large it is.
struct ScreenArea {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenArea&) const = default;
};

class Form {
 public:
  virtual ~Form() = default;
  virtual WindowId Handle() const = 0;  // an HWND on Windows, an X window id on Linux
  // Outer position and size in pixels; without a border the inner size is the same.
  virtual void Place(int x, int y, int width, int height) = 0;
  // Shows the form modeless above every other window; its input goes to the form.
  virtual void Show() = 0;
  // Draws straight onto the window: what is drawn is gone at the next repaint.
  virtual Surface& Canvas() = 0;
  // The picture a repaint shows from the top-left corner; it must outlive the form.
  virtual void SetBackgroundPicture(const Surface& picture) = 0;
  // Runs on the loop's thread for every key press and every mouse button press in the form.
  // Moving the mouse does nothing.
  virtual void OnKeyOrButtonDown(std::function<void()> handler) = 0;
};

class Forms {
 public:
  virtual ~Forms() = default;
  // The primary screen's place and size in pixels; on Windows its corner is the desktop's origin.
  virtual ScreenArea PrimaryScreen() = 0;
  // The refresh rate of the display's current mode in Hz; 0 when the display reports none.
  virtual int RefreshRate() = 0;
  // A hidden form with a black background and the caption as its title.
  virtual std::unique_ptr<Form> CreateForm(const std::string& caption) = 0;
  // A picture with a persistent image, all black.
  virtual std::unique_ptr<Surface> CreatePicture(int width, int height) = 0;
  // The desktop's width x height pixels from (x, y) (the other programs' windows included) into
  // the picture at (0, 0).
  virtual void CopyDesktop(Surface& picture, int x, int y, int width, int height) = 0;
};

// Ending the program at once: every window closes without its closing handlers, timers stop.
class Program {
 public:
  virtual ~Program() = default;
  virtual void EndNow() = 0;  // does not return in the program; a test's fake returns
};

}  // namespace veloria
