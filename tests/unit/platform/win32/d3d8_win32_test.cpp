#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/win32/d3d8_device.h"
#include "tests/support/device_frames.h"
#include "tools/render/frame_difference.h"
#include "tools/render/light_frames.h"

namespace veloria {
namespace {

// Direct3D 8 under Wine draws through the same kind of GL as the GL device: the same allowance
// against the software device.
using testing::kEdgePixels;
using testing::Scene;

Image SoftFrame(const Scene& s) { return testing::SoftFrame(VELORIA_GLOW_SPRITE, s); }

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// What the screen shows where the window's client area is: under Wine, GDI reads the X server's
// picture (GetFrontBuffer would give black).
Image Screenshot(HWND window) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 640;
  info.bmiHeader.biHeight = -480;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, 640, 480, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  Image shot(640, 480);
  const auto* bgrx = static_cast<const std::uint8_t*>(bits);
  for (int i = 0; i < 640 * 480; ++i) {
    shot.rgb[3 * i] = bgrx[4 * i + 2];
    shot.rgb[3 * i + 1] = bgrx[4 * i + 1];
    shot.rgb[3 * i + 2] = bgrx[4 * i];
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

// Presents the scene's frame until the screen shows it: two screenshots in a row, each after a
// Present of the same frame, that agree and differ from what the screen showed before (at most
// 100 presents).
Image PresentUntilShown(LightFrames& frames, int lastLight, HWND window) {
  const Image before = Screenshot(window);
  Image previous = before;
  for (int presents = 0; presents < 100; ++presents) {
    EXPECT_FALSE(d3d::Failed(frames.Draw(lastLight)));
    PumpMessages();
    Image shot = Screenshot(window);
    if (shot.rgb == previous.rgb && shot.rgb != before.rgb) return shot;
    previous = std::move(shot);
  }
  ADD_FAILURE() << "the screen never settled on the presented frame";
  return previous;
}

HWND MakeWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = L"VeloriaD3D8Test";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Veloria D3D8 test", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                                480, nullptr, nullptr, windowClass.hInstance, nullptr);
  PumpMessages();
  return window;
}

TEST(Win32DeviceTest, TheScreenShowsWhatTheSoftwareDeviceDraws) {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  auto root = win32::CreateWin32DirectX8();
  // One device per window: under Wine a second device on the same window presents black.
  LightFrames frames(*root, reinterpret_cast<d3d::WindowHandle>(window), VELORIA_GLOW_SPRITE, 4, 50000);
  ASSERT_FALSE(frames.NoDevice()) << "no Direct3D 8 device";
  int steps = 0;
  for (const Scene& s : {Scene{4, 50000, 2, 10}, Scene{4, 50000, 14, 25}}) {
    for (; steps < s.steps; ++steps) frames.Generate();
    const Image shown = PresentUntilShown(frames, s.lastLight, window);
    const Image expected = SoftFrame(s);
    const FrameDifference d = CompareFrames(expected, shown, testing::kDeviceTolerance);
    RecordProperty("difference_" + std::to_string(s.lastLight + 1) + "_trails", d.Describe());
    EXPECT_LE(d.pixelsUnmatched, kEdgePixels) << d.Describe();
    EXPECT_LT(d.mean, 0.5) << d.Describe();
    EXPECT_GT(LitPixels(expected), 640 * 480 / 4);  // the comparison is about a picture, not a black frame
  }
  DestroyWindow(window);
}

TEST(Win32DeviceTest, TheSpriteTextureHasAFullChain) {
  HWND window = MakeWindow();
  auto root = win32::CreateWin32DirectX8();
  LightFrames frames(*root, reinterpret_cast<d3d::WindowHandle>(window), VELORIA_GLOW_SPRITE, 1, 0);
  ASSERT_FALSE(frames.NoDevice());
  std::shared_ptr<d3d::Texture> texture;
  ASSERT_FALSE(d3d::Failed(root->CreateD3DX()->CreateTextureFromFileEx(
      *frames.Device(), VELORIA_GLOW_SPRITE, 256, 256, 0, 0, d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_DEFAULT,
      d3d::D3DX_FILTER_TRIANGLE, d3d::D3DX_FILTER_TRIANGLE, 0, texture)));
  EXPECT_EQ(texture->GetLevelCount(), 9u);
  std::shared_ptr<d3d::Texture> missing;
  EXPECT_TRUE(d3d::Failed(root->CreateD3DX()->CreateTextureFromFileEx(
      *frames.Device(), "Z:/nonexistent/Veloria.bmp", 256, 256, 0, 0, d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_DEFAULT,
      d3d::D3DX_FILTER_TRIANGLE, d3d::D3DX_FILTER_TRIANGLE, 0, missing)));
  EXPECT_EQ(missing, nullptr);
  DestroyWindow(window);
}

}  // namespace
}  // namespace veloria
