/*
 * Puts a skinned button on screen as a child window. Drawing calls such as Clear, GradientFill and
 * CopySkin change the memory image, which reaches the window at the next WM_PAINT. The label is
 * kept apart as text, font, colour and place, and Paint draws it over the image, so a label change
 * needs a repaint but no new image. Window messages come in through Procedure, and Handle turns
 * them into ButtonEvents calls with mouse positions in twips. Places and sizes are converted
 * between twips and pixels at the screen's resolution, while skin sources use a fixed scale.
 */
#include "platform/win32/button_face_win32.h"

#include <cmath>

#include "platform/win32/screen_win32.h"

namespace veloria {
namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kSkinTwipsPerPixel = 15;  // the skin pictures are drawn for 96 dots per inch
constexpr int kSkinWidth = 64, kSkinHeight = 25;

// CopySkin uses the Skin value as an index into the pictures loaded in this order, so the order
// must match that enum.
constexpr const char* kSkinNames[] = {"skin-normal.bmp",   "skin-highlight.bmp", "skin-highlight-select.bmp",
                                      "skin-selected.bmp", "skin-pressed.bmp",   "skin-disable.bmp"};


// The persistent image cleared to the control's background colour.
std::unique_ptr<Win32Picture> BlankFace(int width, int height) {
  auto image = std::make_unique<Win32Picture>(width, height);
  Fill(*image, GetSysColor(COLOR_BTNFACE));
  return image;
}

// The static's initializer runs once per process; registering the same class name again would
// fail. DefWindowProcW serves the window until the constructor installs Procedure.
void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    type.lpszClassName = Win32ButtonFace::kClassName;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

}  // namespace

Win32Skins::Win32Skins() {
  for (size_t i = 0; i < pictures.size(); ++i) pictures[i] = AssetPicture(kSkinNames[i], kSkinWidth, kSkinHeight);
}

// The values are bits and add up: left and middle held together give 1 | 4 = 5.
int ToolkitButtons(WPARAM keyState) {
  return ((keyState & MK_LBUTTON) ? 1 : 0) | ((keyState & MK_RBUTTON) ? 2 : 0) | ((keyState & MK_MBUTTON) ? 4 : 0);
}

// A mouse message's key state has no bit for Alt, so Alt is read from GetKeyState, whose result is
// negative while the key is down.
int ToolkitShift(WPARAM keyState) {
  return ((keyState & MK_SHIFT) ? 1 : 0) | ((keyState & MK_CONTROL) ? 2 : 0) | (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

Win32ButtonFace::Win32ButtonFace(const Win32Skins& skins, HWND parent, int x, int y, int width, int height)
    : skins_(skins), twipsPerPixel_(static_cast<double>(kTwipsPerInch) / ScreenDpi()), image_(BlankFace(width, height)) {
  RegisterClassOnce();
  window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height, parent, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) return;
  // The object pointer goes in before the procedure is switched, because Procedure finds the
  // object through it.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

Win32ButtonFace::~Win32ButtonFace() {
  if (window_) {
    // DestroyWindow still sends messages, such as WM_KILLFOCUS; with the default procedure back in
    // place they no longer reach this object or its events.
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK Win32ButtonFace::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* face = reinterpret_cast<Win32ButtonFace*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return face ? face->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32ButtonFace::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The cast to short keeps the sign, since a captured mouse can be left of or above the window:
  // 0xFFFE is -2 pixels, or -30 twips at 96 dots per inch. For messages other than mouse ones the
  // value is unused.
  const auto x = static_cast<float>(static_cast<short>(LOWORD(lParam)) * twipsPerPixel_);
  const auto y = static_cast<float>(static_cast<short>(HIWORD(lParam)) * twipsPerPixel_);
  auto down = [&](int button) {
    if (GetFocus() != window_) SetFocus(window_);
    // Capture keeps moves and the release coming here when the pointer is dragged off the button.
    SetCapture(window_);
    if (events_) events_->MouseDown(button, ToolkitShift(wParam), x, y);
    return 0;
  };
  auto up = [&](int button) {
    // The key state of a release no longer holds the released button. If right is still held when
    // left goes up, the mask is 2 and the capture stays until the last button is up.
    if (!ToolkitButtons(wParam) && GetCapture() == window_) ReleaseCapture();
    if (events_) events_->MouseUp(button, ToolkitShift(wParam), x, y);
    return 0;
  };
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, which avoids a flash of background colour before Paint
      // covers the window.
      return 1;
    case WM_SETCURSOR:
      if (SetCursorFor(nullptr)) return TRUE;
      break;
    case WM_SETFOCUS:
      if (events_) events_->GotFocus();
      return 0;
    case WM_KILLFOCUS:
      if (events_) events_->LostFocus();
      return 0;
    case WM_LBUTTONDOWN:
      return down(1);
    case WM_RBUTTONDOWN:
      return down(2);
    case WM_MBUTTONDOWN:
      return down(4);
    case WM_LBUTTONUP:
      return up(1);
    case WM_RBUTTONUP:
      return up(2);
    case WM_MBUTTONUP:
      return up(4);
    case WM_MOUSEMOVE:
      if (events_) events_->MouseMove(ToolkitButtons(wParam), ToolkitShift(wParam), x, y);
      return 0;
    case WM_SIZE: {
      const int width = LOWORD(lParam), height = HIWORD(lParam);
      // An unchanged size keeps the drawn image. Otherwise a blank one replaces it before Resize
      // goes out, so drawing done in that handler lands in the new image.
      if (width == image_->Width() && height == image_->Height()) return 0;
      image_ = BlankFace(width, height);
      if (events_) events_->Resize();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

std::optional<Size2D> Win32ButtonFace::OuterSizeTwips() {
  RECT rect{};
  if (!window_ || !GetWindowRect(window_, &rect)) return std::nullopt;
  return Size2D{Twips(rect.right - rect.left), Twips(rect.bottom - rect.top)};
}

std::optional<Size2D> Win32ButtonFace::InnerSizePixels() {
  RECT rect{};
  if (!window_ || !GetClientRect(window_, &rect)) return std::nullopt;
  return Size2D{rect.right, rect.bottom};
}

void Win32ButtonFace::Clear() { Fill(*image_, GetSysColor(COLOR_BTNFACE)); }

// Takes the first two vertices and draws nothing when there are fewer, so the mesh may index just
// 0 and 1. The leading :: below picks the Windows function instead of this method.
void Win32ButtonFace::GradientFill(std::span<const GradientVertex> vertices, const GradientRect& mesh) {
  std::array<TRIVERTEX, 2> corners{};
  if (vertices.size() < corners.size() || !image_->dc()) return;
  for (size_t i = 0; i < corners.size(); ++i)
    corners[i] = TRIVERTEX{vertices[i].x, vertices[i].y, vertices[i].red, vertices[i].green, vertices[i].blue,
                           vertices[i].alpha};
  GRADIENT_RECT rect{mesh.upperLeft, mesh.lowerRight};
  ::GradientFill(image_->dc(), corners.data(), static_cast<ULONG>(corners.size()), &rect, 1, GRADIENT_FILL_RECT_V);
}

void Win32ButtonFace::CopySkin(Skin picture, const TwipRect& source, const TwipRect& destination) {
  const Win32Picture& skin = *skins_.pictures[static_cast<size_t>(picture)];
  if (!skin.dc() || !image_->dc()) return;
  const int sx = source.x / kSkinTwipsPerPixel, sy = source.y / kSkinTwipsPerPixel,
            sw = source.width / kSkinTwipsPerPixel, sh = source.height / kSkinTwipsPerPixel;
  const int dx = Pixels(destination.x), dy = Pixels(destination.y);
  // The size is the difference of the rounded edges, so adjoining pieces meet without a gap or
  // overlap. At 12 twips per pixel, x 30 and width 30 give edges 3 and 5, so 2 pixels, where
  // rounding the width alone would give 3.
  const int dw = Pixels(destination.x + destination.width) - dx, dh = Pixels(destination.y + destination.height) - dy;
  if (sw == dw && sh == dh) {
    BitBlt(image_->dc(), dx, dy, dw, dh, skin.dc(), sx, sy, SRCCOPY);
    return;
  }
  // COLORONCOLOR drops surplus rows and columns when shrinking; the default mode would combine
  // them with AND and darken the skin.
  SetStretchBltMode(image_->dc(), COLORONCOLOR);
  StretchBlt(image_->dc(), dx, dy, dw, dh, skin.dc(), sx, sy, sw, sh, SRCCOPY);
}

void Win32ButtonFace::Refresh() {
  if (!window_) return;
  InvalidateRect(window_, nullptr, FALSE);
  // Paints before returning, unlike Invalidate, which leaves the repaint to the message loop.
  UpdateWindow(window_);
}

void Win32ButtonFace::SetOpaque(bool opaque) {
  opaque_ = opaque;
  Invalidate();
}

void Win32ButtonFace::PlaceLabel(float topTwips, std::int32_t leftTwips, std::int32_t widthTwips) {
  labelTop_ = topTwips;
  labelLeft_ = leftTwips;
  labelWidth_ = widthTwips;
  Invalidate();
}

void Win32ButtonFace::SetLabelText(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}

void Win32ButtonFace::SetLabelFont(const Font& font) {
  font_ = CreateToolkitFont(font);
  Invalidate();
}

bool Win32ButtonFace::SetLabelColour(std::uint32_t colour) {
  colour_ = colour;
  Invalidate();
  return true;
}

void Win32ButtonFace::SetLabelEnabled(bool enabled) {
  labelEnabled_ = enabled;
  Invalidate();
}

WindowId Win32ButtonFace::OwnWindow() { return ToWindowId(window_); }

std::optional<WindowId> Win32ButtonFace::HostWindow() {
  HWND form = window_ ? GetAncestor(window_, GA_ROOT) : nullptr;
  if (!form) return std::nullopt;
  return ToWindowId(form);
}

// The height is rounded by itself, so it stays the same wherever the label sits: 195 twips are 13
// pixels at 96 dots per inch, and 19.5 rounded to 20 at 144.
RECT Win32ButtonFace::LabelBox() const {
  const int top = Pixels(labelTop_), left = Pixels(labelLeft_);
  return RECT{left, top, Pixels(labelLeft_ + labelWidth_), top + Pixels(kLabelHeightTwips)};
}

int Win32ButtonFace::Pixels(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixel_)); }

std::int32_t Win32ButtonFace::Twips(int pixels) const {
  return static_cast<std::int32_t>(std::lround(pixels * twipsPerPixel_));
}

void Win32ButtonFace::Invalidate() {
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void Win32ButtonFace::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (!dc) return;
  if (opaque_) {
    BitBlt(dc, 0, 0, image_->Width(), image_->Height(), image_->dc(), 0, 0, SRCCOPY);
  } else {
    // Transparent: the container draws its own image under the button.
    HWND parent = GetParent(window_);
    POINT origin{0, 0};
    // Gives the button's corner in the parent's coordinates. For a button at (40, 30) the window
    // origin becomes (40, 30), so what the parent draws there lands on the button's own (0, 0).
    MapWindowPoints(window_, parent, &origin, 1);
    POINT previous{};
    SetWindowOrgEx(dc, origin.x, origin.y, &previous);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // The label box is in the button's own pixels, so the origin must be back before DrawLabel.
    SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
  }
  // The toolkit's colour &H00BBGGRR is a COLORREF already.
  DrawLabel(dc, caption_, LabelBox(), LabelLook{font_.get(), static_cast<COLORREF>(colour_), DT_CENTER, labelEnabled_});
  EndPaint(window_, &paint);
}

}  // namespace veloria
