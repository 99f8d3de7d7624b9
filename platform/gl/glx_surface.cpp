/*
 * Makes a GL 3.3 core context for an X visual and ties it to a window, either at once through
 * CreateGlxSurface or later through SetWindow. SetWindow only records the window; the next
 * MakeCurrent binds it and chooses its swap interval. The display is borrowed, while the context
 * belongs to the object and goes with it.
 */
#include "platform/gl/glx_surface.h"

#include <epoxy/glx.h>

namespace veloria::gl {
namespace {

class GlxContext final : public GlxSurface {
 public:
  GlxContext(Display* display, int screen, GLXContext context) : display_(display), screen_(screen), context_(context) {}
  ~GlxContext() override {
    // GLX puts off destroying a context that is still current, so it is released first, but only
    // when it is this one: another context current on the thread stays so.
    if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display_, None, None, nullptr);
    glXDestroyContext(display_, context_);
  }
  void SetWindow(Window window) override {
    window_ = window;
    // The interval chosen for the previous window doesn't count for this one; the next MakeCurrent
    // chooses again.
    swapIntervalSet_ = false;
  }
  void ReleaseCurrent() override { glXMakeContextCurrent(display_, None, None, nullptr); }
  bool MakeCurrent() override {
    if (glXMakeContextCurrent(display_, window_, window_, context_) != True) return false;
    // Chosen once per SetWindow, from the map state at that moment: a window mapped afterwards
    // keeps interval 0 until SetWindow names it again.
    if (window_ != None && !swapIntervalSet_) {
      // A shown window presents at the vertical blank, one frame a refresh without tearing, as
      // the frame loop draws them; a window never shown (the warm-up's) has no refresh to wait for.
      XWindowAttributes attributes{};
      const int interval =
          XGetWindowAttributes(display_, window_, &attributes) && attributes.map_state == IsViewable ? 1 : 0;
      // The EXT call names the drawable, the MESA call acts on the current context, so both come
      // after the context is made current. With neither extension the driver's default stays.
      if (epoxy_has_glx_extension(display_, screen_, "GLX_EXT_swap_control"))
        glXSwapIntervalEXT(display_, window_, interval);
      else if (epoxy_has_glx_extension(display_, screen_, "GLX_MESA_swap_control"))
        glXSwapIntervalMESA(static_cast<unsigned>(interval));
      swapIntervalSet_ = true;
    }
    return true;
  }
  void DrawableSize(int& width, int& height) override {
    XWindowAttributes attributes{};
    if (window_ == None || !XGetWindowAttributes(display_, window_, &attributes)) {
      width = height = 0;
      return;
    }
    width = attributes.width;
    height = attributes.height;
  }
  void SwapBuffers() override {
    if (window_ != None) glXSwapBuffers(display_, window_);
  }

 private:
  Display* display_;
  int screen_;
  GLXContext context_;
  Window window_ = None;
  bool swapIntervalSet_ = false;
};

// A failed context creation is reported through the X error handler: keep it from ending the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::unique_ptr<GlxSurface> CreateGlxContext(Display* display, int screen, VisualID visual) {
  if (!display) return nullptr;
  int major = 0, minor = 0;
  if (!glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3)) return nullptr;
  if (!epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context_profile")) return nullptr;

  // The configuration that matches the visual.
  const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
  GLXFBConfig chosen = nullptr;
  // Stops at the first configuration whose visual ID matches, since the window's visual is already
  // fixed.
  for (int i = 0; configs && i < count && !chosen; ++i) {
    int id = 0;
    if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) == Success && static_cast<VisualID>(id) == visual)
      chosen = configs[i];
  }
  // Frees only the array; the chosen handle stays usable.
  if (configs) XFree(configs);
  if (!chosen) return nullptr;

  const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                   GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
  // X errors arrive asynchronously. This sync delivers those of earlier requests to the previous
  // handler; the one after the creation brings in its errors while IgnoreError is still installed.
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
  GLXContext context = glXCreateContextAttribsARB(display, chosen, nullptr, True, contextAttributes);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!context) return nullptr;
  return std::make_unique<GlxContext>(display, screen, context);
}

std::unique_ptr<GlSurface> CreateGlxSurface(Display* display, Window window) {
  if (!display || !window) return nullptr;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return nullptr;
  auto surface =
      CreateGlxContext(display, XScreenNumberOfScreen(attributes.screen), XVisualIDFromVisual(attributes.visual));
  if (!surface) return nullptr;
  surface->SetWindow(window);
  // On failure the unique_ptr destroys the context again, so the caller gets either a current
  // surface or null.
  if (!surface->MakeCurrent()) return nullptr;
  return surface;
}

}  // namespace veloria::gl
