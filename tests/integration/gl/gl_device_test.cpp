/*
 * Draws fixed scenes through the software device and through a GL device behind the same DirectX8
 * interface, then bounds how many pixels may disagree. The software frame is the reference. The GL
 * frame comes back through the present callback of a headless device or, for a window, as pixels
 * read from the X server. Both sides get the same Scene, so a difference points to the rendering
 * path.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "platform/gl/egl_surface.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "tests/support/device_frames.h"
#include "tests/support/xvfb_server.h"
#include "tools/render/frame_difference.h"
#include "tools/render/light_frames.h"

namespace veloria {
namespace {

const std::string kSprite = VELORIA_SOURCE_DIR "/assets/glow-sprite.bmp";

using testing::kEdgePixels;
using testing::Scene;

Image SoftFrame(const Scene& s) { return testing::SoftFrame(kSprite, s); }

// The caller passes as presented the image that the root's callback writes: it is filled while
// testing::Run draws and copied out only afterwards. With a root that has no callback it stays as
// it was.
Image DeviceFrame(d3d::DirectX8& root, d3d::WindowHandle window, const Image& presented, const Scene& s) {
  LightFrames frames(root, window, kSprite, s.seed, s.clock);
  EXPECT_FALSE(frames.NoDevice());
  testing::Run(frames, s);
  return presented;
}

TEST(GlDeviceTest, HeadlessFramesAgreeWithTheSoftwareDevice) {
  Image presented;
  // The callback holds a reference to presented, so the image is declared before root and outlives
  // it. This one root then serves all three scenes in turn.
  auto root = gl::CreateGlDirectX8(gl::CreateHeadlessSurface(), [&](const Image& frame) { presented = frame; });
  ASSERT_NE(root, nullptr) << "no headless GL 3.3 core context";
  for (const Scene& s : {Scene{1, 43200, 2, 0}, Scene{2, 3600.5, 14, 29}, Scene{3, 86399, 0, 119}}) {
    const Image expected = SoftFrame(s);
    const Image got = DeviceFrame(*root, 0, presented, s);
    const FrameDifference d = CompareFrames(expected, got, testing::kDeviceTolerance);
    EXPECT_LE(d.pixelsUnmatched, kEdgePixels) << "seed " << s.seed << ": " << d.Describe();
    RecordProperty("difference_seed_" + std::to_string(static_cast<int>(s.seed)), d.Describe());
    EXPECT_GT(LitPixels(expected), 640 * 480 / 10) << "the comparison is about a picture, not a black frame";
  }
}

// Mesa forced onto the CPU names its rasteriser; hardware renderers, even those that compile their
// shaders with LLVM, are not taken for it.
TEST(GlDeviceTest, MesasRasteriserOnTheCpuIsKnownAsSoftware) {
  // Set before the context is made, because Mesa reads the variable when it picks its driver.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  auto root = gl::CreateGlDirectX8(gl::CreateHeadlessSurface());
  ASSERT_NE(root, nullptr);
  const std::string renderer = gl::Renderer(*root);
  EXPECT_TRUE(gl::IsSoftwareRenderer(renderer)) << renderer;
  for (const char* hardware : {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
                               "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"})
    EXPECT_FALSE(gl::IsSoftwareRenderer(hardware)) << hardware;
}

TEST(GlDeviceTest, WithoutASurfaceThereIsNoGlDevice) {
  EXPECT_EQ(gl::CreateGlDirectX8(nullptr), nullptr);
  testing::XvfbServer x(320, 240);
  ASSERT_TRUE(x.running());
  // Each call has one bad argument: window 0 on a live display, then a nonzero window without a
  // display. Both give null, which CreateGlDirectX8 takes, so one check on root covers either
  // failure.
  EXPECT_EQ(gl::CreateGlxSurface(x.display(), 0), nullptr);
  EXPECT_EQ(gl::CreateGlxSurface(nullptr, 1), nullptr);
}

// On a window, Present stretches the 640 x 480 frame over the window: at the same size what X shows
// is the software device's frame; at twice the size every second pixel is.
TEST(GlDeviceTest, AWindowShowsThePresentedFrame) {
  // The screen must hold the doubled window of 1280 x 960, since XGetImage fails for parts that
  // lie off the screen.
  testing::XvfbServer x(1400, 1000);
  ASSERT_TRUE(x.running());
  Display* display = x.display();
  const Scene scene{4, 50000, 2, 9};
  const Image expected = SoftFrame(scene);
  for (const int scale : {1, 2}) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640 * scale, 480 * scale, 0,
                                              0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    auto root = gl::CreateGlDirectX8(gl::CreateGlxSurface(display, window));
    ASSERT_NE(root, nullptr) << "no GLX 3.3 core context";
    const Image none;
    DeviceFrame(*root, window, none, scene);
    // Ends the device and its surface while the window still exists; the window is destroyed only
    // after its pixels are read.
    root.reset();
    XImage* shot = XGetImage(display, window, 0, 0, 640 * static_cast<unsigned>(scale),
                             480 * static_cast<unsigned>(scale), AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    Image shown(640, 480);
    for (int y = 0; y < 480; ++y) {
      for (int xx = 0; xx < 640; ++xx) {
        // At scale 2 the last sample is (1278, 958), still inside 1280 x 960. The casts keep the
        // low byte of each shift, so 0x3366CC becomes 0x33, 0x66, 0xCC.
        const unsigned long pixel = XGetPixel(shot, xx * scale, y * scale);
        std::uint8_t* p = shown.at(xx, y);
        p[0] = static_cast<std::uint8_t>(pixel >> 16);
        p[1] = static_cast<std::uint8_t>(pixel >> 8);
        p[2] = static_cast<std::uint8_t>(pixel);
      }
    }
    XDestroyImage(shot);
    XDestroyWindow(display, window);
    const FrameDifference d = CompareFrames(expected, shown, testing::kDeviceTolerance);
    RecordProperty("difference_window_x" + std::to_string(scale), d.Describe());
    EXPECT_LE(d.pixelsUnmatched, kEdgePixels) << d.Describe();
    // Linear stretching blends neighbours: the same picture, its edges a little softer.
    EXPECT_LT(d.mean, scale == 1 ? 0.05 : 1.0) << d.Describe();
  }
}

}  // namespace
}  // namespace veloria
