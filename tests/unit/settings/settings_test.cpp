/*
 * Checks how settings travel between the ini file and the record, with the profile and the file
 * system held in memory. The path is settled first, from whether the program's folder can be
 * written; LoadSettings then reads that file, converts the numbers and drops a sound file that is
 * not there. Writing uses the same choice of path but may make a folder or refuse. The path style
 * is passed in, so Windows and Linux rules are both tested on either system.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "platform/null/null_files.h"
#include "platform/null/null_profile.h"

namespace veloria {
namespace {

constexpr char kFolder[] = "/opt/veloria";
// Must be kFolder plus the file name: LoadSettings works out the path itself and would find
// nothing under another one.
constexpr char kIni[] = "/opt/veloria/Veloria.ini";
constexpr char kSong[] = "/music/song.mp3";

struct Stored {  // the four values in the file; nothing means the key is missing
  // An empty string is a key without a value, which differs from a missing key; {} in a case
  // leaves the key out.
  std::optional<std::string> kind, repeat, file, lights;
};

struct Loaded {
  std::int16_t kind, repeat;
  std::string file, folder;
  std::int16_t lights;
};

struct LoadCase {
  std::string name;
  Stored stored;
  Loaded loaded;
};

class LoadSettingsTest : public ::testing::TestWithParam<LoadCase> {};

// The profile gets only the keys a case names, so the rest take the path for missing keys. One
// song alone is readable, which makes every other sound path count as gone.
TEST_P(LoadSettingsTest, FillsTheRecord) {
  NullProfile profile;
  NullFiles files;
  files.programFolder = kFolder;
  files.readable = {kSong};
  const Stored& s = GetParam().stored;
  auto& keys = profile.files[kIni][ini::kSection];
  if (s.kind) keys[ini::kBgmKind] = *s.kind;
  if (s.repeat) keys[ini::kBgmRepeat] = *s.repeat;
  if (s.file) keys[ini::kBgmFile] = *s.file;
  if (s.lights) keys[ini::kLightCount] = *s.lights;

  Settings settings;
  LoadSettings(settings, profile, files, PathStyle::Posix);
  const Loaded& want = GetParam().loaded;
  EXPECT_EQ(settings.BgmKind, want.kind);
  EXPECT_EQ(settings.BgmRepeat, want.repeat);
  EXPECT_EQ(settings.BgmFile, want.file);
  EXPECT_EQ(settings.BgmFolder, want.folder);
  EXPECT_EQ(settings.LightCount, want.lights);
}

// A missing or empty light count gives 2, but text that is no number, or 70000, which is beyond 16
// bits, leaves the field as it was, 0 in a new record. Fractions are cut, 3.9 to 3, and numbers
// outside the useful range are kept. A sound file that is missing is cleared and the folder falls
// back to the program's; kind 2 then becomes 0, while kind 1 stands.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadSettingsTest,
    ::testing::Values(LoadCase{"NoFile", {}, {0, 0, "", kFolder, 2}},
                      LoadCase{"AllSet", {"2", "7", kSong, "5"}, {2, 7, kSong, "/music", 5}},
                      LoadCase{"SoundFileMissing", {"2", "0", "/music/gone.mp3", "2"}, {0, 0, "", kFolder, 2}},
                      LoadCase{"SoundKindWithoutFile", {"2", "0", "", "2"}, {0, 0, "", kFolder, 2}},
                      LoadCase{"CdKindWithoutFile", {"1", "3", "", "2"}, {1, 3, "", kFolder, 2}},
                      LoadCase{"CdKindWithMissingFile", {"1", "3", "/music/gone.mp3", "2"}, {1, 3, "", kFolder, 2}},
                      LoadCase{"LightsNotANumber", {{}, {}, {}, "abc"}, {0, 0, "", kFolder, 0}},
                      LoadCase{"LightsFraction", {{}, {}, {}, "3.9"}, {0, 0, "", kFolder, 3}},
                      LoadCase{"LightsWithBlanks", {{}, {}, {}, " 4 "}, {0, 0, "", kFolder, 4}},
                      LoadCase{"LightsNegative", {{}, {}, {}, "-1"}, {0, 0, "", kFolder, -1}},
                      LoadCase{"LightsTooLarge", {{}, {}, {}, "70000"}, {0, 0, "", kFolder, 0}},
                      LoadCase{"LightsEmpty", {{}, {}, {}, ""}, {0, 0, "", kFolder, 2}},
                      LoadCase{"LightsForty", {{}, {}, {}, "40"}, {0, 0, "", kFolder, 40}},
                      LoadCase{"KindOutOfRangeStands", {"5", "-2", {}, {}}, {5, -2, "", kFolder, 2}},
                      LoadCase{"KindNotANumber", {"x", "y", {}, {}}, {0, 0, "", kFolder, 2}}),
    [](const auto& info) { return info.param.name; });

// Starting from 6 tells a kept value apart from both the 2 of a missing key and the 0 of a new
// record.
TEST(LoadSettingsTest, ANumberThatFailsKeepsTheValueTheFieldHad) {
  NullProfile profile;
  NullFiles files;
  files.programFolder = kFolder;
  profile.files[kIni][ini::kSection][ini::kLightCount] = "abc";
  Settings settings;
  settings.LightCount = 6;
  LoadSettings(settings, profile, files, PathStyle::Posix);
  EXPECT_EQ(settings.LightCount, 6);
}

// With no user folder known, the path stays beside the program even though nothing can be written
// there.
TEST(IniPathTest, IsBesideTheProgramWhereItsFolderCanBeWrittenElseInTheUsersSettingsFolder) {
  const struct {
    const char* programFolder;
    bool writable;
    const char* userFolder;
    PathStyle style;
    const char* path;
  } cases[] = {
      {"C:\\Windows", true, "C:\\Users\\u\\AppData\\Local\\Veloria", PathStyle::Windows, "C:\\Windows\\Veloria.ini"},
      {"C:\\Windows", false, "C:\\Users\\u\\AppData\\Local\\Veloria", PathStyle::Windows,
       "C:\\Users\\u\\AppData\\Local\\Veloria\\Veloria.ini"},
      {"/home/u/veloria", true, "/home/u/.config/veloria", PathStyle::Posix, "/home/u/veloria/Veloria.ini"},
      {"/usr/lib/veloria", false, "/home/u/.config/veloria", PathStyle::Posix, "/home/u/.config/veloria/Veloria.ini"},
      {"/usr/lib/veloria", false, "", PathStyle::Posix, "/usr/lib/veloria/Veloria.ini"},  // no user folder known
  };
  for (const auto& c : cases) {
    NullFiles files;
    files.programFolder = c.programFolder;
    files.userSettingsFolder = c.userFolder;
    if (!c.writable) files.unwritableFolders = {c.programFolder};
    EXPECT_EQ(IniPath(files, c.style), c.path) << c.programFolder << " " << c.writable;
    // Has to come before the call for writing, which may add to the same set.
    EXPECT_TRUE(files.madeFolders.empty()) << "reading makes no folder";
    EXPECT_EQ(IniPathForWriting(files, c.style), c.path);
    // Every string starts with the empty one, so the second test is needed to keep an unknown user
    // folder from counting as the place.
    const bool userPlace = std::string(c.path).starts_with(c.userFolder) && *c.userFolder;
    EXPECT_EQ(files.madeFolders, userPlace ? std::set<std::string>{c.userFolder} : std::set<std::string>{})
        << "writing makes the user's folder when it is the place";
  }
}

// A settings folder that others may change is refused for writing, and the empty path tells the
// caller so. Reading still gets the full path.
TEST(IniPathTest, ForWritingIsEmptyWhenTheUsersSettingsFolderMayBeChangedByOthers) {
  NullFiles files;
  files.unwritableFolders = {files.programFolder};
  files.sharedFolders = {files.userSettingsFolder};
  EXPECT_EQ(IniPathForWriting(files, PathStyle::Posix), "");
  EXPECT_EQ(IniPath(files, PathStyle::Posix), "/home/user/.config/veloria/Veloria.ini") << "it is still read";
}

// The same object gives two answers once the folder becomes writable, so the path must not be kept
// from an earlier call.
TEST(IniPathTest, IsDecidedAfreshAtEveryCall) {
  NullFiles files;
  files.programFolder = "/opt/veloria";
  files.unwritableFolders = {"/opt/veloria"};
  EXPECT_EQ(IniPath(files, PathStyle::Posix), "/home/user/.config/veloria/Veloria.ini");
  files.unwritableFolders.clear();  // the folder was made writable meanwhile
  EXPECT_EQ(IniPath(files, PathStyle::Posix), "/opt/veloria/Veloria.ini");
}

// Both files hold a light count, 7 and 4, so the result shows which one was read and that the
// program's own file is not used as well.
TEST(LoadSettingsTest, ReadsTheUsersSettingsFileWhenTheProgramsFolderCannotBeWritten) {
  NullProfile profile;
  NullFiles files;
  files.unwritableFolders = {files.programFolder};
  profile.files[files.programFolder + "/Veloria.ini"][ini::kSection][ini::kLightCount] = "7";
  profile.files[files.userSettingsFolder + "/Veloria.ini"][ini::kSection][ini::kLightCount] = "4";
  Settings settings;
  LoadSettings(settings, profile, files, PathStyle::Posix);
  EXPECT_EQ(settings.LightCount, 4);
}

// A line break in a value would end its entry early and add lines, even sections, to the file.
TEST(WriteIniValueTest, AValueWithALineBreakIsNeverWritten) {
  // The values cover a line feed alone, a carriage return alone, both together and a break with
  // nothing around it.
  NullProfile profile;
  for (const char* value : {"/music/a\nb.mp3", "/music/a\rb.mp3", "x\r\n[Other]\r\nkey=1", "\n"})
    WriteIniValue(profile, ini::kSection, ini::kBgmFile, value, kIni);
  EXPECT_TRUE(profile.writes.empty());
  WriteIniValue(profile, ini::kSection, ini::kBgmFile, kSong, kIni);
  // The plain path goes through, which shows that the empty list above came from refusing and not
  // from a profile that records nothing.
  EXPECT_EQ(profile.writes.size(), 1u);
}

// The expected bytes are written as escapes, so the check does not depend on the encoding of the
// source. A key with other bytes would not be found in files already stored.
TEST(IniKeysTest, AreTheShiftJisBytes) {
  EXPECT_EQ(std::string(ini::kBgmKind), "\x42\x47\x4D\x8B\xE6\x95\xAA");
  EXPECT_EQ(std::string(ini::kBgmRepeat), "\x42\x47\x4D\xD8\xCB\xDF\xB0\xC4");
  EXPECT_EQ(std::string(ini::kBgmFile), "\x42\x47\x4D\xCC\xA7\xB2\xD9");
  EXPECT_EQ(std::string(ini::kLightCount), "\xD7\xB2\xC4\x82\xCC\x90\x94");
}

// The cut is at the last backslash, which is dropped even after a drive: C:\song.mp3 gives C:.
// With no backslash a drive's colon ends the folder and is kept.
TEST(FolderOfTest, WindowsPaths) {
  const struct {
    std::string path, folder;
  } cases[] = {{"C:\\Music\\song.mp3", "C:\\Music"},
               {"C:\\song.mp3", "C:"},
               {"C:song.mp3", "C:"},
               {"song.mp3", ""},
               {"\\\\server\\share\\song.mp3", "\\\\server\\share"},
               {"C:\\Music\\", "C:\\Music"},
               {"\\song.mp3", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path, PathStyle::Windows), c.folder) << c.path;
}

// A colon is an ordinary character here, so C:song.mp3 has no folder. The root keeps its slash,
// because an empty result already means that the path names no folder.
TEST(FolderOfTest, LinuxPaths) {
  const struct {
    std::string path, folder;
  } cases[] = {{"/home/mio/Music/song.mp3", "/home/mio/Music"},
               {"/song.mp3", "/"},
               {"song.mp3", ""},
               {"/home/mio/Music/", "/home/mio/Music"},
               {"C:song.mp3", ""},
               {"music/a:b.mp3", "music"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path, PathStyle::Posix), c.folder) << c.path;
}

// One separator at the end is taken off before the lookup, so two leave a name with a slash still
// on it, which is not found. An empty path counts as no file.
TEST(FileExistsTest, DropsOneTrailingSeparatorAndAsksThePlatform) {
  NullFiles files;
  files.readable = {"/music/song.mp3", "C:\\song.mp3"};
  EXPECT_TRUE(FileExists(files, "/music/song.mp3", PathStyle::Posix));
  EXPECT_TRUE(FileExists(files, "/music/song.mp3/", PathStyle::Posix));
  EXPECT_FALSE(FileExists(files, "/music/song.mp3//", PathStyle::Posix));
  EXPECT_TRUE(FileExists(files, "C:\\song.mp3\\", PathStyle::Windows));
  EXPECT_FALSE(FileExists(files, "", PathStyle::Posix));
  EXPECT_FALSE(FileExists(files, "/music/other.mp3", PathStyle::Posix));
}

}  // namespace
}  // namespace veloria
