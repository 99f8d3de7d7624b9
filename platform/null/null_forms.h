// The null platform's full-screen forms: each keeps its place, whether it is shown, its canvas
// (a NullSurface of its size) and the frames the scene's device presented on it; a test presses a
// key on it. The desktop is one colour. Every step is written to the log, in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/image.h"
#include "platform/forms.h"
#include "platform/null/null_surface.h"

namespace veloria {

class NullForm final : public Form {
 public:
  NullForm(std::string title, WindowId handle, std::vector<std::string>& log);

  std::string caption;
  int x = -1, y = -1;
  std::unique_ptr<NullSurface> canvas = std::make_unique<NullSurface>(0, 0);
  const Surface* background = nullptr;
  std::function<void()> onKeyOrButton;
  bool shown = false;
  int framesShown = 0;  // frames that a device presented on the form

  WindowId Handle() const override { return handle_; }
  void Place(int left, int top, int width, int height) override;
  void Show() override;
  Surface& Canvas() override { return *canvas; }
  void SetBackgroundPicture(const Surface& picture) override { background = &picture; }
  void OnKeyOrButtonDown(std::function<void()> handler) override { onKeyOrButton = std::move(handler); }

  // A presented frame, stretched over the canvas as the platforms show it.
  void ShowFrame(const Image& frame);
  // The user presses a key on the form: its handler runs, if it has one.
  void PressKey();

 private:
  WindowId handle_;
  std::vector<std::string>& log_;
};

class NullForms final : public Forms {
 public:
  ScreenArea screen{0, 0, 1024, 768};
  int refreshRate = 0;
  Colour desktopColour = 0x3366CC;
  std::vector<std::string> log;  // what was done, in order
  std::vector<NullForm*> forms;  // every form made, in order; each lives as long as its owner keeps it
  std::vector<NullSurface*> pictures;

  ScreenArea PrimaryScreen() override { return screen; }
  int RefreshRate() override { return refreshRate; }
  std::unique_ptr<Form> CreateForm(const std::string& caption) override;
  std::unique_ptr<Surface> CreatePicture(int width, int height) override;
  void CopyDesktop(Surface& picture, int left, int top, int width, int height) override;

  // The last form made with that caption; null when there is none.
  NullForm* Find(const std::string& caption) const;
};

// Ending at once, as far as a process that goes on can: the end is counted and logged.
class NullProgram final : public Program {
 public:
  std::vector<std::string>* log = nullptr;
  int ends = 0;
  void EndNow() override;
};

}  // namespace veloria
