/*
 * Builds the settings window from a design in 96-dpi pixels and reports clicks on marks, captions
 * and link, scrolling and close requests to a SettingsFormEvents. Labels, marks and the tap
 * picture's frames are plain state: a setter stores the value and invalidates, and the next
 * WM_PAINT draws it. The form, the panel and the tap picture share one window procedure, which
 * finds the object through GWLP_USERDATA; Build sets that last and the destructor clears the
 * form's first. The combo box and the scroll bar hold their own values, which the getters read
 * back. Closing only hides the window; the destructor destroys it.
 */
#include "platform/win32/settings_form_win32.h"

#include <algorithm>

#include "platform/win32/resource_ids.h"
#include "platform/win32/screen_win32.h"
#include "platform/win32/utf16.h"

namespace veloria {
namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kDesignDpi = 96;  // the design's pixel places are for 96 dots per inch
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Without a sizing frame or a maximize box the user cannot resize the form, which suits a layout
// computed once in Build. WS_CLIPCHILDREN keeps the parent's painting off the child windows.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The static's initializer runs on the first call only, so later forms reuse the classes and the
// procedure given then. If the form's class is not registered, Build gets no window and window_
// stays null.
void RegisterClassesOnce(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = procedure;
    type.hInstance = Instance();
    type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    type.lpszClassName = Win32SettingsForm::kPictureClass;
    const bool picture = RegisterClassExW(&type) != 0;
    type.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(IDI_VELORIA));
    type.lpszClassName = Win32SettingsForm::kFormClass;
    return RegisterClassExW(&type) != 0 && picture;
  }();
  (void)registered;
}

RECT PlaceRect(const FormPlace& p) { return RECT{p.x, p.y, p.x + p.width, p.y + p.height}; }

// The gap the link label keeps to the "設定" button.
constexpr int kLinkGap = 8;

// The right and bottom edges lie outside, so adjoining boxes never both claim a pixel.
bool Inside(const RECT& box, int x, int y) { return x >= box.left && x < box.right && y >= box.top && y < box.bottom; }

// The button as the mouse events carry it: left 1, right 2, middle 4. Any other message counts as
// left.
int ToolkitButton(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN: return 2;
    case WM_MBUTTONDOWN: return 4;
    default: return 1;
  }
}


// The place is in screen-resolution pixels, already scaled by At, and relative to the parent's
// client area.
HWND Child(const wchar_t* type, DWORD style, const FormPlace& p, HWND parent) {
  return CreateWindowExW(0, type, L"", style, p.x, p.y, p.width, p.height, parent, nullptr, Instance(), nullptr);
}

}  // namespace

// Px reads d_ and dpi_, so both must be declared ahead of formImage_. The fonts and the window
// classes have to be ready before Build, which measures font_ and creates windows of those
// classes.
Win32SettingsForm::Win32SettingsForm(const SettingsFormDesign& design)
    : d_(design),
      dpi_(ScreenDpi()),
      markPictures_{AssetPicture("mark-empty.bmp", 12, 12), AssetPicture("mark-chosen.bmp", 12, 12)},
      formImage_(std::make_unique<Win32Picture>(Px(d_.clientWidth), Px(d_.clientHeight) + 1)) {
  for (int i = 0; i < d_.tapFrames; ++i) {
    // The two digits are written over the zeros: frame 7 becomes "tap-07.bmp" and frame 12
    // "tap-12.bmp". The scheme holds for at most 100 frames.
    char name[] = "tap-00.bmp";
    name[4] = static_cast<char>('0' + i / 10);
    name[5] = static_cast<char>('0' + i % 10);
    tapFrames_.push_back(AssetPicture(name, d_.tap.width, d_.tap.height));
  }
  // The form's background before the gradient: light grey.
  Fill(*formImage_, RGB(0xC0, 0xC0, 0xC0));
  font_ = CreateToolkitFont(d_.font);
  Font underlined = d_.font;
  underlined.underline = true;
  linkFont_ = CreateToolkitFont(underlined);
  linkCursor_ = LoadCursorW(Instance(), MAKEINTRESOURCEW(IDC_LINK));
  RegisterClassesOnce(&Procedure);
  Build();
}

// DestroyWindow sends messages before it returns. With the form's pointer cleared they go to
// DefWindowProcW, and with events_ null the child windows, which still point here, can report
// nothing to a listener.
Win32SettingsForm::~Win32SettingsForm() {
  events_ = nullptr;
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Win32SettingsForm::Build() {
  // Starts as the wanted client area and is widened by the frame and caption. Left and top become
  // negative, so the outer size is right minus left and bottom minus top.
  RECT outer{0, 0, Px(d_.clientWidth), Px(d_.clientHeight)};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
  window_ = CreateWindowExW(0, kFormClass, Utf16(d_.caption).c_str(), kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, Instance(), nullptr);
  // Handle() then returns a null id, by which ShowSettingsDialogWin32 knows to give up.
  if (!window_) return;
  icon_ = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(IDI_VELORIA), IMAGE_ICON, 32, 32, 0));
  smallIcon_ = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(IDI_VELORIA), IMAGE_ICON, 16, 16, 0));
  if (icon_) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  if (smallIcon_) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

  // The panel passes Tab on to the controls inside it. The controls that take the focus are made
  // in the design's order, which is the order Tab visits them: BGM_Repeat, Cmd_File, VS_Num,
  // Cmd_Set, Cmd_Can.
  const FormPlace panel = At(d_.panel), tap = At(d_.tap);
  panel_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPictureClass, L"", kChildStyle, panel.x, panel.y, panel.width,
                           panel.height, window_, nullptr, Instance(), nullptr);
  tap_ = Child(kPictureClass, kChildStyle, tap, panel_);

  // BGM_Repeat: a combo box with an edit field; its window includes the open list below it.
  const FormPlace repeat = At(d_.repeat);
  repeat_ = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                            repeat.x, repeat.y, repeat.width, repeat.height, panel_, nullptr, Instance(), nullptr);
  // The closed box keeps the design's height whatever the font: the list's rows take the font's
  // cell height, and the selection field what the design's height leaves, larger or smaller. The
  // open list's size is set first: Wine's combo box fits its field to the font again when resized.
  SendMessageW(repeat_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // Index 0 stands for all rows of the list, which share one height; index -1, used below, stands
  // for the selection field.
  SendMessageW(repeat_, CB_SETITEMHEIGHT, 0, static_cast<LPARAM>(TextHeight(font_.get())));
  const auto entry = static_cast<int>(SendMessageW(repeat_, CB_GETITEMHEIGHT, 0, 0));
  SetWindowPos(repeat_, nullptr, 0, 0, repeat.width, repeat.height + d_.repeatListRows * entry + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto field = static_cast<LONG>(SendMessageW(repeat_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  // Measured again after each change: Wine reports its field with a padding that it adds when set.
  for (int tries = 0; tries < 3; ++tries) {
    RECT closed{};
    GetWindowRect(repeat_, &closed);
    // If the closed box measures 24 where 20 is wanted, the excess is 4 and a field of 18 becomes
    // 14; a box that is too low gives a negative excess and the field grows. The loop stops before
    // the field would fall below 1.
    const LONG excess = closed.bottom - closed.top - repeat.height;
    if (excess == 0 || field - excess < 1) break;
    field -= excess;
    SendMessageW(repeat_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }

  const std::array<FormPlace, 3> buttonPlaces{At(d_.fileButton), At(d_.setButton), At(d_.cancelButton)};
  // Makes one button at a time, so that the scroll bar can be created between the file button and
  // the other two and take its place in the Tab order. The indexes in faces_ are 0 file, 1 set and
  // 2 cancel.
  auto makeButton = [&](size_t i, HWND parent) {
    const FormPlace& p = buttonPlaces[i];
    faces_[i] = std::make_unique<Win32ButtonFace>(skins_, parent, p.x, p.y, p.width, p.height);
  };
  makeButton(0, panel_);

  // VS_Num: the bar's positions run from 0 at the top; the value is the top end's minus the position,
  // so the upper arrow raises it.
  lights_ = Child(L"SCROLLBAR", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT, At(d_.lights), panel_);
  // With values from 1 to 10, for example, the positions run from 0 to 9: value 10 is position 0
  // and value 1 is position 9.
  SetScrollRange(lights_, SB_CTL, 0, d_.lightsTop - d_.lightsBottom, FALSE);
  SetScrollPos(lights_, SB_CTL, d_.lightsTop - d_.lightsStart, TRUE);

  makeButton(1, window_);
  makeButton(2, window_);

  // Done last: messages sent while the windows are being created find no object and get the
  // default handling, so Handle does not run on a half-built form.
  for (HWND window : {window_, panel_, tap_}) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The listener is not owned and may be null; it is tested before each event.
void Win32SettingsForm::SetEvents(SettingsFormEvents* events) { events_ = events; }

void Win32SettingsForm::Show() {
  if (!window_) return;
  if (!resized_ && events_) {
    // Set before the call, so that FormResize is reported once however often the form is shown. It
    // comes before the window appears, so lines the listener draws in answer are in the first
    // painting.
    resized_ = true;
    events_->FormResize();
  }
  open_ = true;
  ShowWindow(window_, SW_SHOWNORMAL);
  // The search for the focus comes after ShowWindow because IsWindowVisible also requires visible
  // parents. A disabled control, as the combo box can be through SetRepeatEnabled, is passed over.
  SetForegroundWindow(window_);
  // The focus on the first control that takes it.
  for (HWND control : {repeat_, faces_[0]->window(), lights_, faces_[1]->window(), faces_[2]->window()})
    if (IsWindowEnabled(control) && IsWindowVisible(control)) {
      SetFocus(control);
      break;
    }
  UpdateWindow(window_);
}

// A twip is 1/1440 inch, so 10 pixels are 150 twips at 96 dots per inch and 100 at 144.
float Win32SettingsForm::Twips(int pixels) const {
  return static_cast<float>(pixels) * kTwipsPerInch / static_cast<float>(dpi_);
}

// MulDiv rounds to the nearest pixel: 13 design pixels at 120 dots per inch are 16.25, hence 16.
int Win32SettingsForm::Px(int designPixels) const { return MulDiv(designPixels, dpi_, kDesignDpi); }

// Position and size are rounded separately, so a right edge can differ by a pixel from the scaled
// design edge: at 120 dots per inch x 1 and width 1 end at 2, while Px(2) is 3.
FormPlace Win32SettingsForm::At(const FormPlace& p) const { return {Px(p.x), Px(p.y), Px(p.width), Px(p.height)}; }

// The window and its controls live on hidden, so their values can still be read. Closing a form
// that is not open does nothing.
void Win32SettingsForm::Close() {
  if (!open_) return;
  open_ = false;
  ShowWindow(window_, SW_HIDE);
}

WindowId Win32SettingsForm::Handle() { return ToWindowId(window_); }

std::optional<Size2D> Win32SettingsForm::OuterSize() {
  RECT rect{};
  if (!window_ || !GetWindowRect(window_, &rect)) return std::nullopt;
  return Size2D{rect.right - rect.left, rect.bottom - rect.top};
}

void Win32SettingsForm::Move(std::int32_t left, std::int32_t top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<Size2D> Win32SettingsForm::InnerSizePixels() {
  RECT rect{};
  if (!window_ || !GetClientRect(window_, &rect)) return std::nullopt;
  // A client rectangle starts at (0, 0), so right and bottom are the width and height.
  return Size2D{rect.right, rect.bottom};
}

void Win32SettingsForm::DrawLine(std::int32_t y, std::int32_t width, Rgb colour) {
  // From (0, y) to (width, y): the toolkit's line leaves out its end point.
  if (width <= 0) return;
  // The line goes into the stored background, so it survives repaints. Red is in the high byte
  // here, the reverse of COLORREF: pure red is 0xFF0000. The coordinates are not scaled.
  formImage_->DrawLine(0, y, width - 1, y, (Colour{colour.red} << 16) | (Colour{colour.green} << 8) | colour.blue);
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void Win32SettingsForm::SetPanelBackground(Rgb colour) {
  panelColour_ = RGB(colour.red, colour.green, colour.blue);
  InvalidatePanel();
}

void Win32SettingsForm::SetRepeatEnabled(bool enabled) { EnableWindow(repeat_, enabled); }

void Win32SettingsForm::SetRepeatText(const std::string& text) { SetWindowTextW(repeat_, Utf16(text).c_str()); }

std::string Win32SettingsForm::RepeatText() {
  const int length = GetWindowTextLengthW(repeat_);
  // One character more than the text, for the terminator that GetWindowTextW writes; the string is
  // then cut to the count copied, which is 0 for an empty field.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(repeat_, text.data(), length + 1)));
  return Utf8(text);
}

void Win32SettingsForm::AddRepeatEntry(const std::string& text) {
  SendMessageW(repeat_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16(text).c_str()));
}

void Win32SettingsForm::SetMark(int index, Mark picture) {
  // Other indexes are ignored, since the value indexes arrays of three. Only the mark's own square
  // is repainted.
  if (index < 0 || index >= 3) return;
  marks_[static_cast<size_t>(index)] = picture;
  const RECT box = PlaceRect(At(d_.marks[static_cast<size_t>(index)]));
  InvalidateRect(panel_, &box, FALSE);
}

void Win32SettingsForm::SetFileCaption(const std::string& path) {
  fileCaption_ = path;
  InvalidatePanel();
}

// Values outside the design's range are ignored. SetScrollPos sends no WM_VSCROLL, so setting the
// value here does not raise LightsChange.
void Win32SettingsForm::SetLightsValue(std::int16_t value) {
  if (value < d_.lightsBottom || value > d_.lightsTop) return;
  SetScrollPos(lights_, SB_CTL, d_.lightsTop - value, TRUE);
}

std::int16_t Win32SettingsForm::LightsValue() {
  return static_cast<std::int16_t>(d_.lightsTop - GetScrollPos(lights_, SB_CTL));
}

void Win32SettingsForm::SetLightsCaption(const std::string& text) {
  lightsCaption_ = text;
  InvalidatePanel();
}

void Win32SettingsForm::ShowTapFrame(int index) {
  // PaintTap uses tapFrame_ as an index unchecked, so only an index that has a picture is stored.
  if (index < 0 || static_cast<size_t>(index) >= tapFrames_.size()) return;
  tapFrame_ = index;
  InvalidateRect(tap_, nullptr, FALSE);
}

// Measured on the window's own device context, so that painting and hit testing, which both come
// here, get the same box. The position must already be scaled.
RECT Win32SettingsForm::TextBox(const std::string& text, HFONT font, int x, int y) const {
  HDC dc = GetDC(window_);
  const RECT box = LabelExtent(dc, text, font, x, y);
  ReleaseDC(window_, dc);
  return box;
}

RECT Win32SettingsForm::LinkBox() const {
  // Sized to its text, but never reaching the buttons: a longer address is cut with an ellipsis.
  RECT box = TextBox(d_.linkText, linkFont_.get(), Px(d_.link.x), Px(d_.link.y));
  // This limit is also the clickable area's. The ellipsis itself comes from DT_END_ELLIPSIS in
  // PaintForm.
  box.right = std::min<LONG>(box.right, Px(d_.setButton.x - kLinkGap));
  return box;
}

RECT Win32SettingsForm::MarkCaptionBox(int index) const {
  const FormPlace& p = d_.markLabels[static_cast<size_t>(index)];
  return TextBox(d_.markTexts[static_cast<size_t>(index)], font_.get(), Px(p.x), Px(p.y));
}

UINT Win32SettingsForm::TextHeight(HFONT font) const {
  HDC dc = GetDC(window_);
  const HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(window_, dc);
  // At least 1, even when the metrics cannot be read, so the combo box is never given a row height
  // of 0.
  return static_cast<UINT>(std::max<LONG>(metrics.tmHeight, 1));
}

void Win32SettingsForm::InvalidatePanel() const {
  if (panel_) InvalidateRect(panel_, nullptr, FALSE);
}

void Win32SettingsForm::PaintForm(HDC dc) const {
  // The background goes first because the labels are drawn transparently over it.
  BitBlt(dc, 0, 0, formImage_->Width(), formImage_->Height(), formImage_->dc(), 0, 0, SRCCOPY);
  const LabelLook look{font_.get(), kWhite, DT_LEFT | DT_SINGLELINE | DT_NOCLIP, true};
  DrawLabel(dc, d_.creditText, TextBox(d_.creditText, font_.get(), Px(d_.credit.x), Px(d_.credit.y)), look);
  DrawLabel(dc, d_.linkText, LinkBox(), LabelLook{linkFont_.get(), kWhite, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS, true});
}

void Win32SettingsForm::PaintPanel(HDC dc) const {
  HBRUSH background = CreateSolidBrush(panelColour_);
  // The panel's own client area, hence the origin at 0. Filling all of it is what removes the old
  // captions, as WM_ERASEBKGND erases nothing.
  const RECT all = PlaceRect(At({0, 0, d_.panel.width, d_.panel.height}));
  FillRect(dc, &all, background);
  DeleteObject(background);

  // Shape3(3) and Shape3(0): white outlines around the two headings.
  HBRUSH white = CreateSolidBrush(kWhite);
  for (const FormPlace& frame : {d_.bgmFrame, d_.lightsFrame}) {
    const RECT box = PlaceRect(At(frame));
    FrameRect(dc, &box, white);
  }
  DeleteObject(white);

  const LabelLook centred{font_.get(), kWhite, DT_CENTER | DT_SINGLELINE | DT_NOCLIP, true};
  const LabelLook sized{font_.get(), kWhite, DT_LEFT | DT_SINGLELINE | DT_NOCLIP, true};
  DrawLabel(dc, d_.bgmHeadingText, PlaceRect(At(d_.bgmHeading)), centred);
  DrawLabel(dc, d_.lightsHeadingText, PlaceRect(At(d_.lightsHeading)), centred);
  SetStretchBltMode(dc, COLORONCOLOR);
  for (size_t i = 0; i < d_.marks.size(); ++i) {
    const FormPlace mark = At(d_.marks[i]);
    // The Mark's value is the index into markPictures_, so the enumeration must keep empty first
    // and chosen second. The 12-pixel picture is stretched to the scaled size, 18 pixels at 144
    // dots per inch.
    StretchBlt(dc, mark.x, mark.y, Px(12), Px(12), markPictures_[static_cast<size_t>(marks_[i])]->dc(), 0, 0, 12, 12,
               SRCCOPY);
    DrawLabel(dc, d_.markTexts[i], MarkCaptionBox(static_cast<int>(i)), sized);
  }
  DrawLabel(dc, d_.repeatLabelText, TextBox(d_.repeatLabelText, font_.get(), Px(d_.repeatLabel.x), Px(d_.repeatLabel.y)), sized);
  DrawLabel(dc, lightsCaption_, TextBox(lightsCaption_, font_.get(), Px(d_.lightsNumber.x), Px(d_.lightsNumber.y)), sized);

  // lbl_Fname: a single-line border around the path, which wraps inside the label.
  RECT file = PlaceRect(At(d_.fileName));
  DrawEdge(dc, &file, BDR_SUNKENOUTER, BF_RECT);
  // Keeps the text off the border, and the clip region made from this smaller box cuts whatever of
  // a long path does not fit.
  InflateRect(&file, -2, -1);
  const HRGN clip = CreateRectRgnIndirect(&file);
  SelectClipRgn(dc, clip);
  DrawLabel(dc, fileCaption_, file, LabelLook{font_.get(), kWhite, DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL, true});
  // SelectClipRgn works on a copy of the region, so the original still has to be deleted. The null
  // region lifts the clipping again.
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

void Win32SettingsForm::PaintTap(HDC dc) const {
  const FormPlace tap = At(d_.tap);
  // At the design's resolution the frame is copied pixel for pixel; at others HALFTONE averages
  // the source pixels for a smoother picture.
  if (tap.width == d_.tap.width && tap.height == d_.tap.height) {
    BitBlt(dc, 0, 0, d_.tap.width, d_.tap.height, tapFrames_[static_cast<size_t>(tapFrame_)]->dc(), 0, 0, SRCCOPY);
    return;
  }
  SetStretchBltMode(dc, HALFTONE);
  StretchBlt(dc, 0, 0, tap.width, tap.height, tapFrames_[static_cast<size_t>(tapFrame_)]->dc(), 0, 0, d_.tap.width,
             d_.tap.height, SRCCOPY);
}

// Takes panel coordinates and reports the first mark or caption hit, with the position measured
// from that box's corner in twips: 5 pixels into a mark are 75 at 96 dots per inch. False means
// that no event was raised.
bool Win32SettingsForm::ChoiceDown(int x, int y, int button, WPARAM keyState) {
  if (!events_) return false;
  const int shift = ToolkitShift(keyState);
  for (int i = 0; i < 3; ++i) {
    const RECT mark = PlaceRect(At(d_.marks[static_cast<size_t>(i)]));
    if (Inside(mark, x, y)) {
      events_->MarkMouseDown(i, button, shift, Twips(x - mark.left), Twips(y - mark.top));
      return true;
    }
    const RECT caption = MarkCaptionBox(i);
    if (Inside(caption, x, y)) {
      events_->MarkCaptionMouseDown(i, button, shift, Twips(x - caption.left), Twips(y - caption.top));
      return true;
    }
  }
  return false;
}

// A scroll bar control does not move its own thumb, so the new position is set here. Arrows and
// page clicks both move by 1. Tracking messages fall to the default case, so a drag counts only
// when the thumb is released.
void Win32SettingsForm::LightsScrolled(WPARAM request) {
  const int position = GetScrollPos(lights_, SB_CTL);
  int next = position;
  switch (LOWORD(request)) {
    case SB_LINEUP:
    case SB_PAGEUP: next = position - 1; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: next = position + 1; break;
    case SB_THUMBPOSITION: next = static_cast<short>(HIWORD(request)); break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = d_.lightsTop - d_.lightsBottom; break;
    default: return;
  }
  next = std::clamp(next, 0, d_.lightsTop - d_.lightsBottom);
  if (next == position) return;
  // The bar moves before the event, so a listener that calls LightsValue gets the new value. A
  // request that changes nothing, such as an arrow at the end of the range, has returned above.
  SetScrollPos(lights_, SB_CTL, next, TRUE);
  if (events_) events_->LightsChange();
}

LRESULT CALLBACK Win32SettingsForm::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<Win32SettingsForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return form ? form->Handle(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32SettingsForm::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign: while the mouse is captured it can be left of or above the
  // window, and 0xFFFB has to read as -5.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  auto paint = [&](HDC dc) {
    if (window == window_) PaintForm(dc);
    else if (window == panel_) PaintPanel(dc);
    else PaintTap(dc);
  };
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
      if (HDC dc = BeginPaint(window, &ps)) paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // Draws into the sender's device context, so there is no BeginPaint here.
      paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, as painting covers it itself; a separate erase would
      // flicker.
      return 1;
    case WM_SETCURSOR: {
      // The message's lParam carries a hit-test code instead of a position, so the cursor is
      // asked. Child windows pass WM_SETCURSOR up to their parent; wParam then names the child,
      // and the link's pointer is not used.
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(window_, &at);
      const bool overLink = window == window_ && reinterpret_cast<HWND>(wParam) == window_ &&
                            LOWORD(lParam) == HTCLIENT && Inside(LinkBox(), at.x, at.y);
      if (SetCursorFor(overLink ? linkCursor_ : nullptr)) return TRUE;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (window == panel_ && ChoiceDown(x, y, ToolkitButton(message), wParam)) return 0;
      if (window == window_ && message == WM_LBUTTONDOWN && Inside(LinkBox(), x, y)) {
        linkDown_ = true;
        // The capture brings the release here even when it happens outside the window. A click
        // counts only if both press and release fall on the link.
        SetCapture(window_);
      }
      return 0;
    case WM_LBUTTONUP:
      if (window == window_ && linkDown_) {
        linkDown_ = false;
        ReleaseCapture();
        if (events_ && Inside(LinkBox(), x, y)) events_->LinkClick();
      }
      return 0;
    case WM_VSCROLL:
      // A scroll bar control notifies its parent, the panel, and lParam tells which bar it was.
      if (window == panel_ && reinterpret_cast<HWND>(lParam) == lights_) LightsScrolled(wParam);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      // The combo box's field and list: white.
      SetBkColor(reinterpret_cast<HDC>(wParam), kWhite);
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_CLOSE:
      if (window != window_) break;
      // The listener decides whether the form closes and calls Close itself if so. Returning 0
      // keeps DefWindowProcW from destroying the window, which the object still uses.
      if (events_)
        events_->CloseRequest();
      else
        Close();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace veloria
