// Paths for the ANSI calls on a Western system (code page 1252), with real files under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/text_encoding.h"
#include "platform/win32/utf16.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;

TEST(AnsiPathTest, APathTheCodePageCannotHoldBecomesTheFilesShortPath) {
  ASSERT_EQ(GetACP(), 1252u) << "these cases are for a Western system";
  // The process number keeps test runs at the same time out of each other's folders.
  const fs::path folder = fs::temp_directory_path() / ("veloria-ansi-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  const std::string base = Utf8(folder.wstring()) + "\\";
  struct Case {
    const char* name;
    // Whether the file exists when AnsiPath is asked; a short name belongs to a file on disk.
    bool made;
    bool wholePath;  // stored as it is, else as its short path
  };
  for (const Case& c :
       {Case{"song.wav", true, true}, Case{"caf\xC3\xA9 \xC3\xA0 l'\xC3\xA9t\xC3\xA9.wav", true, true},
        Case{"\xE6\x9B\xB2\xE3\x81\x82.wav", true, false}, Case{"\xE9\x9F\xB3\xE6\xA5\xBD.mp3", false, false},
        Case{"\xC4\x81.wav", false, false}}) {  // "ā": 1252 would store the look-alike "a"
    SCOPED_TRACE(c.name);
    const std::string path = base + c.name;
    // The stream is a temporary that closes at the end of the statement, so the file is on disk
    // before AnsiPath looks for it.
    if (c.made) std::ofstream(fs::path(Utf16(path)), std::ios::binary) << "RIFF";
    const std::optional<std::string> ansi = AnsiPath(path);
    if (c.wholePath) {
      EXPECT_EQ(ansi, ToAnsi(path));
    } else if (!c.made) {
      EXPECT_EQ(ansi, std::nullopt) << "no file, no short name: nothing that would name the file";
    } else {
      ASSERT_TRUE(ansi);
      EXPECT_EQ(ansi->find('?'), std::string::npos) << *ansi;
      EXPECT_NE(GetFileAttributesA(ansi->c_str()), INVALID_FILE_ATTRIBUTES) << "the ANSI calls find the file by it";
      wchar_t full[MAX_PATH] = {};
      ASSERT_GT(GetLongPathNameW(Utf16(*ansi).c_str(), full, MAX_PATH), 0u);
      // Expanding the short path must give the long path back, which shows that it names this very
      // file.
      EXPECT_EQ(Utf8(full), path);
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace veloria
