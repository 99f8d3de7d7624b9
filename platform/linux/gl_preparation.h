// The scene's GL context and device, made on a thread of their own while the intro plays, on an X
// connection of their own: the context, the device's program and a first draw with the scene's
// states, so that the scene's first light follows the intro at once. Only where DrawsWithGl says
// so (it asks its helper process on this thread, too); else no GL driver is loaded.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/d3d8.h"

namespace veloria {

namespace gl {
class GlxSurface;
}

class GlPreparation {
 public:
  // Starts at once; displayName is the X display's.
  explicit GlPreparation(std::string displayName);
  ~GlPreparation();
  GlPreparation(const GlPreparation&) = delete;
  GlPreparation& operator=(const GlPreparation&) = delete;

  // Waits for the thread. The DirectX 8 root whose device draws into the window (a window of the
  // screen's default visual), or null when DrawsWithGl says no or no GL context could be made.
  // Once only.
  std::shared_ptr<d3d::DirectX8> TakeFor(Window window);

 private:
  void Prepare();

  std::string displayName_;
  Display* display_ = nullptr;  // the context's own connection, closed last
  std::shared_ptr<gl::GlxSurface> surface_;
  std::shared_ptr<d3d::DirectX8> root_;
  std::thread thread_;
};

}  // namespace veloria
