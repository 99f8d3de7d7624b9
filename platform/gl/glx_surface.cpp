#include "platform/gl/glx_surface.h"

#include <epoxy/glx.h>

namespace veloria::gl {
namespace {

class GlxSurface final : public GlSurface {
 public:
  GlxSurface(Display* display, Window window, GLXContext context)
      : display_(display), window_(window), context_(context) {}
  ~GlxSurface() override {
    if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display_, 0, 0, nullptr);
    glXDestroyContext(display_, context_);
  }
  bool MakeCurrent() override { return glXMakeContextCurrent(display_, window_, window_, context_) == True; }
  void DrawableSize(int& width, int& height) override {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window_, &attributes)) {
      width = height = 0;
      return;
    }
    width = attributes.width;
    height = attributes.height;
  }
  void SwapBuffers() override { glXSwapBuffers(display_, window_); }

 private:
  Display* display_;
  Window window_;
  GLXContext context_;
};

// A failed context creation is reported through the X error handler: keep it from ending the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::unique_ptr<GlSurface> CreateGlxSurface(Display* display, Window window) {
  if (!display || !window) return nullptr;
  int major = 0, minor = 0;
  if (!glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3)) return nullptr;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return nullptr;
  const int screen = XScreenNumberOfScreen(attributes.screen);
  if (!epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context_profile")) return nullptr;

  // The configuration that matches the window's own visual.
  const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
  GLXFBConfig chosen = nullptr;
  const VisualID visual = XVisualIDFromVisual(attributes.visual);
  for (int i = 0; configs && i < count && !chosen; ++i) {
    int id = 0;
    if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) == Success && static_cast<VisualID>(id) == visual)
      chosen = configs[i];
  }
  if (configs) XFree(configs);
  if (!chosen) return nullptr;

  const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                   GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
  GLXContext context = glXCreateContextAttribsARB(display, chosen, nullptr, True, contextAttributes);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!context) return nullptr;

  auto surface = std::make_unique<GlxSurface>(display, window, context);
  if (!surface->MakeCurrent()) return nullptr;
  // Presenting never waits for the vertical blank, as a windowed Direct3D 8 Present: the frame
  // loop's own pace (a frame per generation pass) must not be cut to the screen's refresh.
  if (epoxy_has_glx_extension(display, screen, "GLX_EXT_swap_control"))
    glXSwapIntervalEXT(display, window, 0);
  else if (epoxy_has_glx_extension(display, screen, "GLX_MESA_swap_control"))
    glXSwapIntervalMESA(0);
  return surface;
}

}  // namespace veloria::gl
