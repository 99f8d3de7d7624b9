// Where the GL device draws: a GL 3.3 core context and, for a window, its default framebuffer.
#pragma once

namespace veloria::gl {

class GlSurface {
 public:
  virtual ~GlSurface() = default;
  // Makes the context current on this thread. False when that fails.
  virtual bool MakeCurrent() = 0;
  // The size of the default framebuffer in pixels; 0 x 0 when there is none (headless).
  virtual void DrawableSize(int& width, int& height) = 0;
  // Shows what was drawn into the default framebuffer, at the vertical blank where the window
  // is shown; nothing when headless.
  virtual void SwapBuffers() = 0;
};

}  // namespace veloria::gl
