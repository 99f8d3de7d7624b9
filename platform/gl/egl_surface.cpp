/*
 * Opens an EGL display, makes a desktop OpenGL 3.3 core context on it and wraps both in a
 * GlSurface that has no window. CreateHeadlessSurface tries Mesa's surfaceless platform first and
 * the default display second, with TryDisplay doing the work for either. The surface it returns
 * already has its context current and owns display, context and pbuffer until it is destroyed.
 */
#include "platform/gl/egl_surface.h"

#include <epoxy/egl.h>

#include <cstring>

namespace veloria::gl {
namespace {

class EglSurface final : public GlSurface {
 public:
  EglSurface(EGLDisplay display, EGLContext context, EGLSurface surface)
      : display_(display), context_(context), surface_(surface) {}
  ~EglSurface() override {
    // Released first, because EGL merely marks a context for deletion while it is still current on
    // a thread.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    eglDestroyContext(display_, context_);
    eglTerminate(display_);
  }
  bool MakeCurrent() override { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
  // A size of 0 x 0 makes GlDevice's Present skip the blit and the swap.
  void DrawableSize(int& width, int& height) override { width = height = 0; }
  void SwapBuffers() override {}

 private:
  EGLDisplay display_;
  EGLContext context_;
  EGLSurface surface_;
};

bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    // Whole names count: EGL_KHR_image found inside EGL_KHR_image_base is followed by an
    // underscore, so the search goes on behind it.
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}

std::unique_ptr<GlSurface> TryDisplay(EGLDisplay display) {
  if (display == EGL_NO_DISPLAY) return nullptr;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return nullptr;
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = EGL_NO_CONTEXT;
  if (eglBindAPI(EGL_OPENGL_API) && eglChooseConfig(display, configAttributes, &config, 1, &count) && count == 1)
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  // No wrapper owns the display yet, so it has to be closed by hand here.
  if (context == EGL_NO_CONTEXT) {
    eglTerminate(display);
    return nullptr;
  }
  // Surfaceless where the display allows it; else a small pbuffer: the device draws into its own
  // framebuffer object either way.
  EGLSurface surface = EGL_NO_SURFACE;
  if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, pbuffer);
  }
  auto result = std::make_unique<EglSurface>(display, context, surface);
  // The wrapper owns everything by now, so on failure its destructor ends the context and the
  // display.
  if (!result->MakeCurrent()) return nullptr;
  return result;
}

}  // namespace

std::unique_ptr<GlSurface> CreateHeadlessSurface() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    if (auto surface = TryDisplay(eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)))
      return surface;
  }
  return TryDisplay(eglGetDisplay(EGL_DEFAULT_DISPLAY));
}

}  // namespace veloria::gl
