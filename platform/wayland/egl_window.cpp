/*
 * Builds an EGL display, config and context for Wayland and wraps them in one object that owns
 * them. CreateContext does the work common to both entry points; the windowed one then attaches a
 * wl_egl_window before making the context current, while the other makes it current with no
 * surface at all. A step that fails yields null, and once the wrapper exists its destructor
 * releases whatever was made up to then.
 */
#include "platform/wayland/egl_window.h"

#include <epoxy/egl.h>
#include <wayland-egl.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace veloria {
namespace {

// Owns the context and the display's initialisation, plus the window and EGL surface once Attach
// has made them; the wl_surface stays the caller's.
class WaylandGlSurface final : public gl::GlSurface {
 public:
  WaylandGlSurface(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~WaylandGlSurface() override {
    // Unbinding comes first, since EGL defers the destruction of a context or surface that is
    // still current. The EGL surface goes before the wl_egl_window it draws into, and the display
    // is terminated last.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (window_) wl_egl_window_destroy(window_);
    eglDestroyContext(display_, context_);
    eglTerminate(display_);
  }
  // Draws into the surface from now on; false when EGL refuses it.
  bool Attach(EGLConfig config, wl_surface* surface, int width, int height) {
    window_ = wl_egl_window_create(surface, width, height);
    if (!window_) return false;
    surface_ = eglCreatePlatformWindowSurfaceEXT(display_, config, window_, nullptr);
    width_ = width;
    height_ = height;
    return surface_ != EGL_NO_SURFACE;
  }
  bool MakeCurrent() override { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
  // The size given to Attach; 0 x 0 for a context without a surface.
  void DrawableSize(int& width, int& height) override {
    width = width_;
    height = height_;
  }
  void SwapBuffers() override {
    if (surface_ != EGL_NO_SURFACE) eglSwapBuffers(display_, surface_);
  }

 private:
  EGLDisplay display_;
  EGLContext context_;
  wl_egl_window* window_ = nullptr;
  EGLSurface surface_ = EGL_NO_SURFACE;
  int width_ = 0, height_ = 0;
};

// An opaque config (no alpha: the compositor would blend a frame's alpha with what lies below).
EGLConfig OpaqueConfig(EGLDisplay display, EGLint surfaceType) {
  // The colour sizes are minimums, and a surfaceType of 0 is a mask that rules out no config.
  const EGLint wanted[] = {EGL_SURFACE_TYPE,
                           surfaceType,
                           EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_GREEN_SIZE,
                           8,
                           EGL_BLUE_SIZE,
                           8,
                           EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return nullptr;
  std::vector<EGLConfig> configs(static_cast<size_t>(count));
  eglChooseConfig(display, wanted, configs.data(), count, &count);
  for (EGLConfig config : configs) {
    EGLint alpha = -1;
    // EGL_ALPHA_SIZE in the request would be a minimum too, so 0 there could not exclude configs
    // with alpha; each is asked instead.
    if (eglGetConfigAttrib(display, config, EGL_ALPHA_SIZE, &alpha) && alpha == 0) return config;
  }
  return nullptr;
}

// Compares whole names between spaces, so a longer name that starts with the wanted one does not
// count; a null list has none.
bool HasExtension(const char* list, std::string_view name) {
  for (std::string_view rest = list ? list : ""; !rest.empty();) {
    const size_t end = std::min(rest.find(' '), rest.size());
    if (rest.substr(0, end) == name) return true;
    // Skips the name and its space; the last name may have no space after it, so the step is held
    // to what remains.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

std::unique_ptr<WaylandGlSurface> CreateContext(wl_display* wayland, EGLint surfaceType, EGLConfig& config) {
  // Through EGL_EXT_platform_base, which every EGL of Wayland's time offers (libepoxy reaches
  // EGL 1.5's own entry points only through a display).
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_EXT_platform_base") ||
      (!HasExtension(clientExtensions, "EGL_EXT_platform_wayland") &&
       !HasExtension(clientExtensions, "EGL_KHR_platform_wayland")))
    return nullptr;
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_KHR, wayland, nullptr);
  if (display == EGL_NO_DISPLAY) return nullptr;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return nullptr;
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // The API is bound before eglCreateContext, which makes a context for whichever API is current;
  // without desktop GL, config is null and no context is tried.
  config = eglBindAPI(EGL_OPENGL_API) ? OpaqueConfig(display, surfaceType) : nullptr;
  EGLContext context = config ? eglCreateContext(display, config, EGL_NO_CONTEXT, attributes) : EGL_NO_CONTEXT;
  if (context == EGL_NO_CONTEXT) {
    eglTerminate(display);
    return nullptr;
  }
  return std::make_unique<WaylandGlSurface>(display, context);
}

}  // namespace

std::unique_ptr<gl::GlSurface> CreateWaylandGlSurface(wl_display* display, wl_surface* surface, int width, int height) {
  EGLConfig config = nullptr;
  auto context = CreateContext(display, EGL_WINDOW_BIT, config);
  // The order counts: MakeCurrent binds the surface that Attach made.
  if (!context || !context->Attach(config, surface, width, height) || !context->MakeCurrent()) return nullptr;
  return context;
}

std::unique_ptr<gl::GlSurface> CreateWaylandGlContext(wl_display* display) {
  EGLConfig config = nullptr;
  auto context = CreateContext(display, 0, config);
  // Without a surface: EGL_KHR_surfaceless_context, which Mesa offers on Wayland.
  if (!context || !context->MakeCurrent()) return nullptr;
  return context;
}

}  // namespace veloria
