// The screensaver's full-screen forms on Wayland: each form is a surface over the chosen output
// (the one $VELORIA_OUTPUT names, else the compositor's first), its contents a picture in memory
// or a device's frame, which go to the compositor after each pass of the event loop when they
// changed, at most one frame per frame callback. While a form is shown every other output, and
// each one added later, is covered with black; any key or button on any of these surfaces goes to
// the form shown last.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/image_stretch.h"
#include "platform/forms.h"
#include "platform/wayland/frame_damage.h"
#include "platform/wayland/memory_picture.h"
#include "platform/wayland/output_surface.h"

namespace veloria {

class WaylandConnection;
class WaylandEventLoop;
class WaylandForms;
struct WaylandOutput;

class WaylandForm final : public Form {
 public:
  WaylandForm(WaylandForms& forms, WaylandOutput& output, const std::string& caption);
  ~WaylandForm() override;

  WindowId Handle() const override { return reinterpret_cast<WindowId>(surface_.surface()); }
  // Only the size counts: the form covers its output.
  void Place(int x, int y, int width, int height) override;
  // Returns once the compositor has configured the surface and has its first frame.
  void Show() override;
  Surface& Canvas() override { return contents_; }
  void SetBackgroundPicture(const Surface& picture) override;
  void OnKeyOrButtonDown(std::function<void()> handler) override { onKeyOrButton_ = std::move(handler); }

  // A frame of a device that draws in memory, stretched to the form's size straight into the
  // buffer it goes to the compositor in (into the canvas while the compositor holds every buffer).
  void ShowFrame(const Image& frame);
  OutputSurface& surface() { return surface_; }
  // Hands what changed last, the canvas or a frame, to the compositor when a frame can go.
  void Present();
  bool HasPresented() const { return hasPresented_; }
  void KeyOrButtonDown();

 private:
  WaylandForms& forms_;
  OutputSurface surface_;
  MemoryPicture contents_;
  Stretcher stretcher_;
  FrameDamage damage_;
  std::uint64_t presented_ = 0;  // the canvas's change count handed over or covered by a frame
  bool frameWaiting_ = false;    // a frame is in its buffer, not yet committed
  bool hasPresented_ = false;
  std::function<void()> onKeyOrButton_;
};

class WaylandForms final : public Forms {
 public:
  WaylandForms(WaylandConnection& connection, WaylandEventLoop& loop);
  ~WaylandForms() override;

  ScreenArea PrimaryScreen() override;
  int RefreshRate() override;
  std::unique_ptr<Form> CreateForm(const std::string& caption) override;
  std::unique_ptr<Surface> CreatePicture(int width, int height) override;
  void CopyDesktop(Surface& picture, int x, int y, int width, int height) override;

  WaylandConnection& connection() { return connection_; }
  // Runs once when the compositor closes a shown form's surface (its output went, or a close was
  // asked of the window), as when the system closes the program's window.
  void OnClosedByCompositor(std::function<void()> handler) { onClosed_ = std::move(handler); }
  void Shown(WaylandForm& form);
  void Gone(WaylandForm& form);

 private:
  struct Cover {
    WaylandOutput* output;
    std::unique_ptr<OutputSurface> surface;
    MemoryPicture black{0, 0};
    bool shown = false;
  };
  WaylandOutput* Chosen();
  void Cover(WaylandOutput& output);
  void PresentAll();
  void KeyOrButtonDown();

  WaylandConnection& connection_;
  WaylandOutput* chosen_ = nullptr;
  std::vector<WaylandForm*> shown_;  // bottom to top
  std::vector<struct Cover> covers_;
  std::function<void()> onClosed_;
};

}  // namespace veloria
