#include "platform/win32/win32_preview.h"

#include <algorithm>

#include "core/number_text.h"

namespace veloria {
namespace {

constexpr double kTwipsPerInch = 1440;

int TwipsToPixels(int twips, double twipsPerPixel) {
  return RoundHalfEvenTo<int>(twips / twipsPerPixel).value_or(0);
}

// The top-left width x height pixels of the image (fewer where it is smaller).
Image TopLeftPart(const Image& image, int width, int height) {
  Image part(std::clamp(width, 0, image.width), std::clamp(height, 0, image.height));
  for (int y = 0; y < part.height; ++y)
    std::copy_n(image.at(0, y), static_cast<size_t>(part.width) * 3, part.at(0, y));
  return part;
}

}  // namespace

double TwipsPerPixel(int dotsPerInch) { return kTwipsPerInch / (dotsPerInch > 0 ? dotsPerInch : 96); }

HWND HandleFromCommandLine(std::int32_t handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }

Win32PreviewForm::Win32PreviewForm(const std::string& caption, std::optional<Image> picture, double twipsPerPixelX,
                                   double twipsPerPixelY)
    : Win32Window(caption, false),
      picture_(std::move(picture)),
      twipsPerPixelX_(twipsPerPixelX),
      twipsPerPixelY_(twipsPerPixelY) {}

void Win32PreviewForm::MakeChildWindow() {
  const LONG style = GetWindowLongA(hwnd(), GWL_STYLE);
  SetWindowLongA(hwnd(), GWL_STYLE, style | WS_CHILD);
}

void Win32PreviewForm::SetParent(std::int32_t parentHandle) {
  const HWND parent = HandleFromCommandLine(parentHandle);
  parented_ = parent && IsWindow(parent) && ::SetParent(hwnd(), parent) != nullptr;
}

void Win32PreviewForm::PlaceTwips(int left, int top, int width, int height) {
  width_ = TwipsToPixels(width, twipsPerPixelX_);
  height_ = TwipsToPixels(height, twipsPerPixelY_);
  MoveWindow(hwnd(), TwipsToPixels(left, twipsPerPixelX_), TwipsToPixels(top, twipsPerPixelY_), width_, height_, TRUE);
}

void Win32PreviewForm::PlacePicture(int x, int y, int width, int height) { pictureBox_ = {x, y, x + width, y + height}; }

void Win32PreviewForm::Show() {
  // A form without a parent or without a size can never be seen: nothing keeps the program.
  if (!parented_ || width_ <= 0 || height_ <= 0) {
    Unload();
    return;
  }
  // The image box draws the picture at its own size and shows no more of it than fits the box.
  image_ = std::make_unique<Win32Picture>(width_, height_);
  if (picture_)
    DrawImage(image_->dc(),
              TopLeftPart(*picture_, pictureBox_.right - pictureBox_.left, pictureBox_.bottom - pictureBox_.top),
              pictureBox_.left, pictureBox_.top);
  ShowWindow(hwnd(), SW_SHOWNA);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

LRESULT Win32PreviewForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd(), &paint);
      if (image_) BitBlt(dc, 0, 0, image_->Width(), image_->Height(), image_->dc(), 0, 0, SRCCOPY);
      EndPaint(hwnd(), &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      if (image_) return 1;
      break;
    case WM_DESTROY:
      // The close handler: a close request to the form's own window; the owner is asked for and
      // not used. With the form gone, no window of the program is left.
      GetWindow(hwnd(), GW_OWNER);
      PostMessageA(hwnd(), WM_CLOSE, 0, 0);
      Unload();
      break;
    default:
      break;
  }
  return Win32Window::HandleMessage(message, wParam, lParam);
}

void Win32PreviewForm::Unload() {
  if (!onUnload_) return;
  const auto handler = std::move(onUnload_);
  onUnload_ = nullptr;
  handler();
}

Win32PreviewPlatform::Win32PreviewPlatform(std::optional<Image> picture) : picture_(std::move(picture)) {
  HDC screen = GetDC(nullptr);
  twipsPerPixelX_ = TwipsPerPixel(screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0);
  twipsPerPixelY_ = TwipsPerPixel(screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0);
  if (screen) ReleaseDC(nullptr, screen);
}

bool Win32PreviewPlatform::GetWindowRect(std::int32_t handle, ScreenRect& rect) {
  RECT bounds;
  if (!::GetWindowRect(HandleFromCommandLine(handle), &bounds)) return false;
  rect = {bounds.left, bounds.top, bounds.right, bounds.bottom};
  return true;
}

std::unique_ptr<PreviewForm> Win32PreviewPlatform::LoadPreviewForm(const std::string& caption) {
  return std::make_unique<Win32PreviewForm>(caption, picture_, twipsPerPixelX_, twipsPerPixelY_);
}

}  // namespace veloria
