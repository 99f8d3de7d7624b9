// "Veloria.scr /c" on a Western system (code page 1252): a sound file with a Japanese name is
// chosen in the file chooser and set, and the next start plays it. The settings file holds only
// that code page, so it names the file by its short name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/text_encoding.h"
#include "platform/win32/utf16.h"
#include "settings/settings.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

// A real click at a place of the window's client area: the pointer moves near it, then onto it.
void ClickAt(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  RunUnix("/usr/bin/xdotool mousemove " + std::to_string(at.x - 4) + " " + std::to_string(at.y - 4) + " mousemove " +
          std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
}

// The file chooser that the dialog opened: a dialog window that it owns.
HWND ChooserOf(HWND owner) {
  struct Search {
    HWND owner, found;
  } search{owner, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (GetWindow(window, GW_OWNER) != s->owner || std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Types the path into the chooser's file name field, as a user would, and presses its open button.
void ChooseInChooser(HWND chooser, const std::wstring& path) {
  HWND field = GetDlgItem(chooser, 0x47C);  // the file name's combo box (cmb13)
  if (field) {
    if (HWND edit = FindWindowExW(field, nullptr, L"Edit", nullptr)) field = edit;
  } else {
    field = GetDlgItem(chooser, 0x480);  // the older field (edt1)
  }
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK)));
}

std::string StoredFile(const ProgramFolder& folder) {
  char value[256] = {};
  GetPrivateProfileStringA(ini::kSection, ini::kBgmFile, "", value, sizeof value, folder.File(ini::kFileName).c_str());
  return value;
}

// "設定" after choosing the file in the chooser; false when the dialog or its chooser never came.
bool ChooseAndSet(const ProgramFolder& folder, const std::wstring& file) {
  ScrProcess dialog(folder.Program(), "/c");
  HWND window = nullptr;
  if (!Eventually([&] { return (window = FindTopLevel("<Veloria>")) != nullptr && IsWindowVisible(window); }, 60s)) return false;
  HWND chooser = nullptr;
  // The "..." button; pressed again should the first click come before the dialog takes input.
  if (!Eventually(
          [&] {
            ClickAt(window, 12 + 40 + 14, 16 + 116 + 10);
            return Eventually([&] { return (chooser = ChooserOf(window)) != nullptr; }, 2s);
          },
          20s))
    return false;
  ChooseInChooser(chooser, file);
  if (!Eventually([&] { return !IsWindow(chooser); }, 10s)) return false;
  ClickAt(window, 384 + 40, 232 + 12);
  return dialog.WaitForExit(20s) == std::optional<DWORD>(0);
}

TEST(WesternCodePageTest, ASoundFileWithAJapaneseNameIsStoredByItsShortNameAndPlaysAtTheNextStart) {
  ASSERT_EQ(GetACP(), 1252u) << "a Western system";
  ProgramFolder folder("western");
  const std::string old = folder.File("old.wav");
  folder.Write("old.wav", ToneWav());
  const std::wstring song = Utf16(folder.path()) + L"\\\x66F2\x3042.wav";  // 曲あ.wav
  std::ofstream(std::filesystem::path(song), std::ios::binary) << ToneWav();
  // The old value in quotes, which the reader drops and a write of the key would not put back.
  const std::string oldLine = std::string(ini::kBgmFile) + "=\"" + old + "\"\r\n";
  folder.Write(ini::kFileName, std::string("[") + ini::kSection + "]\r\n" + ini::kBgmKind + "=2\r\n" + oldLine);

  // A name that no file has: the chooser takes it, and no short name exists; what was stored stays.
  ASSERT_TRUE(ChooseAndSet(folder, Utf16(folder.path()) + L"\\\x97F3.wav")) << "dialog, chooser or \"設定\"";
  EXPECT_NE(ReadAll(folder.File(ini::kFileName)).find(oldLine), std::string::npos) << "the key left as it was";
  EXPECT_EQ(StoredFile(folder), old);

  ASSERT_TRUE(ChooseAndSet(folder, song)) << "dialog, chooser or \"設定\"";
  const std::string stored = StoredFile(folder);
  ASSERT_EQ(stored.find('?'), std::string::npos) << stored;
  wchar_t named[MAX_PATH] = {};
  ASSERT_GT(GetLongPathNameW(Utf16(FromAnsi(stored)).c_str(), named, MAX_PATH), 0u) << stored << " names no file";
  EXPECT_EQ(std::wstring(named), song);

  // The next start plays it: PlaySoundA with the stored name opens the wave device.
  const std::string log = folder.File("winmm.log");
  UnixProcess saver("WINEDEBUG=+winmm /usr/bin/wine '" + UnixPath(folder.Program()) + "' /s 2>'" + UnixPath(log) + "'");
  ASSERT_TRUE(Eventually([] { return FindTopLevel("Veloria_Main2") != nullptr; }, 60s));
  const std::string playing = "SoundName=L\"" + AsTraced(stored) + "\"";
  EXPECT_TRUE(Eventually([&] { return ReadAll(log).find(playing) != std::string::npos; }, 10s)) << playing;
  EXPECT_TRUE(Eventually([&] { return ReadAll(log).find("waveOutOpen", ReadAll(log).find(playing)) != std::string::npos; }, 10s));
  PressKey("space");
  EXPECT_EQ(saver.WaitForExit(15s), std::optional<int>(0));
}

}  // namespace
}  // namespace veloria::wine
