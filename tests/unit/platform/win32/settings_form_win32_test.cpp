// The settings dialog's Windows form: every window at its pixel place, the scroll bar's inverted
// range, the choices, the buttons and the gradient, driven by real window messages.
#include <gtest/gtest.h>

#include <string>

#include "dialog/veloria_p.h"
#include "platform/null/null_files.h"
#include "platform/null/null_profile.h"
#include "platform/null/null_shell.h"
#include "platform/win32/screen_win32.h"
#include "platform/win32/settings_form_win32.h"
#include "platform/win32/utf16.h"
#include "settings/settings.h"
#include "tests/fakes/fake_event_loop.h"

namespace veloria {
namespace {

// The file of the module whose code handles the window's messages, in lower case.
std::wstring ModuleOf(HWND window) {
  HMODULE module = nullptr;
  // The window procedure's address identifies the module that holds it. The reference count stays
  // unchanged, so there is nothing to free afterwards.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(GetWindowLongPtrW(window, GWLP_WNDPROC)), &module);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  CharLowerW(path);
  return path;
}

// The dialog's design with the given credit and link captions.
SettingsFormDesign DesignWith(const std::string& credit, const std::string& link) {
  SettingsFormDesign design = Veloria_P::FormDesign();
  design.creditText = credit;
  design.linkText = link;
  return design;
}

// Runs the real Windows form with the dialog logic attached, while profile, files, shell and event
// loop are null or fake versions. Tests send messages to the form's windows and read the result
// from the form, the settings or the recorded profile writes.
class SettingsFormWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.LightCount = 2;  // a first start
    files_.programFolder = "C:\\veloria";
    // The form creates its window in its constructor, so the handle must be there before the
    // dialog is attached.
    ASSERT_TRUE(form_.Handle());
    dialog_.emplace(settings_, DialogServices{form_, screen_, shell_, loop_, profile_, files_});
    dialog_->Form_Load();
    form_.Show();
  }

  // The dialog refers to the form, the settings and the services, so it is dropped while they
  // still exist.
  void TearDown() override { dialog_.reset(); }

  HWND Form() { return ToHwnd(form_.Handle()); }

  // A left click of the mouse through the button window's own messages.
  void Press(DialogButton button) {
    // The point 10,10 lies inside each of the buttons, the smallest being 29x21. The move puts the
    // button into its hover state before the press.
    HWND window = form_.face(button).window();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  }

  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  Settings settings_;
  NullProfile profile_;
  NullFiles files_;
  NullShell shell_;
  testing::FakeEventLoop loop_;
  Win32Screen screen_;
  // Declared before dialog_, so that it outlives it.
  Win32SettingsForm form_{DesignWith("credit", "link")};
  std::optional<Veloria_P> dialog_;
};

TEST_F(SettingsFormWin32, IsAFixedWindowOfItsClientSizeAndCaption) {
  RECT client{};
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  GetClientRect(Form(), &client);
  EXPECT_EQ(client.right, 559);
  EXPECT_EQ(client.bottom, 274);
  wchar_t caption[32] = {};
  GetWindowTextW(Form(), caption, 32);
  EXPECT_STREQ(caption, L"<Veloria>");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(Form(), GWL_STYLE));
  // WS_CAPTION is made of two bits, so the masked value is compared as a whole and not just tested
  // for being nonzero.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), DWORD{WS_CAPTION | WS_SYSMENU});
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u)
      << "fixed single border, no minimise or maximise";
  EXPECT_TRUE(SendMessageW(Form(), WM_GETICON, ICON_BIG, 0)) << "its own icon";
  EXPECT_EQ(FindWindowA(nullptr, "<Veloria>"), Form()) << "a second copy finds the dialog";
}

TEST_F(SettingsFormWin32, EveryWindowSitsAtItsPixelPlace) {
  struct Case {
    const char* name;
    HWND window, container;
    RECT place;  // left, top, right, bottom in the container's client area
  };
  const Case cases[] = {
      {"Pic_C", form_.panel(), Form(), {12, 16, 12 + 537, 16 + 205}},
      {"Pic_D", form_.tap(), form_.panel(), {396, -4, 396 + 145, -4 + 208}},
      {"BGM_Repeat", form_.repeat(), form_.panel(), {112, 52, 112 + 41, 52 + 20}},
      {"VS_Num", form_.lights(), form_.panel(), {308, 52, 308 + 21, 52 + 25}},
      {"Cmd_File", form_.face(DialogButton::File).window(), form_.panel(), {40, 116, 40 + 29, 116 + 21}},
      {"Cmd_Set", form_.face(DialogButton::Set).window(), Form(), {384, 232, 384 + 81, 232 + 25}},
      {"Cmd_Can", form_.face(DialogButton::Cancel).window(), Form(), {468, 232, 468 + 81, 232 + 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetParent(c.window), c.container);
    RECT r{};
    GetWindowRect(c.window, &r);
    // Turns both corners from screen to container coordinates in one call, which is why the
    // rectangle is passed as two points.
    MapWindowPoints(nullptr, c.container, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, c.place.left);
    EXPECT_EQ(r.top, c.place.top);
    EXPECT_EQ(r.right, c.place.right);
    EXPECT_EQ(r.bottom, c.place.bottom);  // the closed combo box too, whatever font stands in
  }
  // The combo box is the common controls 6's (the program's manifest asks for them), as in Veloria.scr.
  EXPECT_NE(ModuleOf(form_.repeat()).find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos)
      << Utf8(ModuleOf(form_.repeat()));
  // The low two bits hold the kind of combo box; CBS_DROPDOWN is the one with an edit field, which
  // lets a number be typed.
  EXPECT_EQ(GetWindowLongPtrW(form_.repeat(), GWL_STYLE) & 3, CBS_DROPDOWN);
  EXPECT_EQ(GetWindowLongPtrW(form_.lights(), GWL_STYLE) & SBS_VERT, SBS_VERT);
  wchar_t type[32] = {};
  GetClassNameW(form_.face(DialogButton::Set).window(), type, 32);
  EXPECT_STREQ(type, L"Veloria.Command");
}

// However long the link's caption, it stops before the "設定" button.
TEST(SettingsFormWin32Link, ALongCaptionStopsBeforeTheButtons) {
  Win32SettingsForm form(DesignWith("credit", "https://example.org/" + std::string(200, 'x') + "/veloria-help.html"));
  RECT button{};
  GetWindowRect(form.face(DialogButton::Set).window(), &button);
  MapWindowPoints(nullptr, ToHwnd(form.Handle()), reinterpret_cast<POINT*>(&button), 2);
  // The button starts at 384 in the form's client area, so the link's right end has to lie between
  // 301 and 383. The lower bound rules out a caption cut far too short.
  EXPECT_LT(form.LinkBox().right, button.left);
  EXPECT_GT(form.LinkBox().right, 300);
}

// Values run from 0 to 8 and the caption shows the value plus one. The bar is turned over: a step
// up raises the value, a step down lowers it, and the ends hold.
TEST_F(SettingsFormWin32, TheScrollBarsUpperEndIsEight) {
  struct Case {
    std::int16_t from;
    WORD request;
    std::int16_t value;
    const char* caption;
  };
  const Case cases[] = {
      {2, SB_LINEUP, 3, "4"},   {2, SB_PAGEDOWN, 1, "2"}, {8, SB_LINEUP, 8, "9"},
      {0, SB_LINEDOWN, 0, "1"}, {5, SB_TOP, 8, "9"},      {5, SB_BOTTOM, 0, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " request " + std::to_string(c.request));
    form_.SetLightsValue(c.from);
    // A marker that no value produces, so an untouched caption can be told from a rewritten one.
    form_.SetLightsCaption("?");
    // A scroll bar control reports to its parent, with its own handle in the last parameter, so
    // the message goes to the panel.
    SendMessageW(form_.panel(), WM_VSCROLL, c.request, reinterpret_cast<LPARAM>(form_.lights()));
    EXPECT_EQ(form_.LightsValue(), c.value);
    // At the ends, such as 8 with SB_LINEUP, the value stays and so does the "?"; the table's
    // caption is not used there.
    EXPECT_EQ(form_.LightsCaption(), c.value == c.from ? "?" : c.caption) << "the change event only on a change";
  }
  form_.SetLightsValue(5);
  form_.SetLightsValue(9);
  EXPECT_EQ(form_.LightsValue(), 5) << "a value the bar cannot take leaves it";
  // Value 5 is position 3, because the position is 8 minus the value.
  EXPECT_EQ(GetScrollPos(form_.lights(), SB_CTL), 3) << "the bar's position counts from the top";
}

TEST_F(SettingsFormWin32, AnyMouseButtonOnAChoicePicksItsMusicKind) {
  // The default kind is 0, and the repeat box is enabled for kind 1 but not for 0 or 2.
  EXPECT_EQ(form_.MarkShown(0), Mark::Chosen);
  EXPECT_FALSE(IsWindowEnabled(form_.repeat()));

  // The choices are areas painted on the panel, not windows, so the click goes to the panel at the
  // caption's centre.
  const POINT cd = Centre(form_.MarkCaptionBox(1));
  SendMessageW(form_.panel(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cd.x, cd.y));
  EXPECT_EQ(settings_.BgmKind, 1);
  EXPECT_EQ(form_.MarkShown(1), Mark::Chosen);
  EXPECT_EQ(form_.MarkShown(0), Mark::Empty);
  EXPECT_TRUE(IsWindowEnabled(form_.repeat()));

  // The mark picture of "MP3、WAV" at (28, 96).
  SendMessageW(form_.panel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(28 + 6, 96 + 6));
  EXPECT_EQ(settings_.BgmKind, 2);
  EXPECT_FALSE(IsWindowEnabled(form_.repeat()));

  SendMessageW(form_.panel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 180));
  EXPECT_EQ(settings_.BgmKind, 2) << "elsewhere on the panel nothing is chosen";
}

TEST_F(SettingsFormWin32, SetWritesTheFourKeysAndCancelNothing) {
  struct Case {
    DialogButton button;
    std::vector<std::string> writes;
  };
  const std::string path = "C:\\veloria\\Veloria.ini";
  const Case cases[] = {
      {DialogButton::Set,
       {std::string("Section/") + ini::kBgmKind + "=1", std::string("Section/") + ini::kBgmRepeat + "=12",
        std::string("Section/") + ini::kBgmFile + "=", std::string("Section/") + ini::kLightCount + "=3"}},
      {DialogButton::Cancel, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button == DialogButton::Set ? "Set" : "Cancel");
    // Both rounds share one form, so the first dialog is dropped before the settings are replaced
    // and a new one is attached.
    TearDown();
    // Forgets earlier writes, so the comparison below sees this round's alone.
    profile_.writes.clear();
    settings_ = Settings{};
    settings_.LightCount = 2;
    dialog_.emplace(settings_, DialogServices{form_, screen_, shell_, loop_, profile_, files_});
    dialog_->Form_Load();
    form_.Show();

    const POINT cd = Centre(form_.MarkCaptionBox(1));
    SendMessageW(form_.panel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cd.x, cd.y));
    // Replaces the text in the box's edit field; it is stored as BgmRepeat=12.
    SetWindowTextW(form_.repeat(), L"12");
    // One step up from the starting 2 gives the LightCount=3 that Set writes.
    SendMessageW(form_.panel(), WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(form_.lights()));
    // Makes sure the closing seen below comes from the button.
    ASSERT_TRUE(form_.IsOpen());
    Press(c.button);
    // The writes are compared in order, and Cancel must leave the list empty although all three
    // inputs were changed.
    EXPECT_EQ(profile_.writes, c.writes);
    EXPECT_FALSE(form_.IsOpen()) << "the dialog unloads";
  }
}

// Blue is 0x1E above red at each point checked. Red climbs from 0 at row 0 to 220 at row 137 and
// is back at 0 on row 274. The climb is not a straight line: row 100 has 201, where an even ramp
// would give about 161.
TEST_F(SettingsFormWin32, TheResizePaintsTheGradientLineByLine) {
  const Win32Picture& image = form_.image();
  EXPECT_EQ(image.Pixel(0, 0), 0x00001Eu);
  EXPECT_EQ(image.Pixel(558, 137), 0xDCDCFAu) << "the middle row";
  EXPECT_EQ(image.Pixel(300, 100), 0xC9C9E7u);
  // The client area has rows 0 to 273, so this row exists in the image but is not seen in the
  // window.
  EXPECT_EQ(image.Pixel(0, 274), 0x00001Eu) << "the row just below the inner area";
}

}  // namespace
}  // namespace veloria
