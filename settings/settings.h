// The settings record and the settings file Veloria.ini beside the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/path_style.h"

namespace veloria {

class Files;
class Profile;

// Filled once at start-up by LoadSettings; written to the file only by the settings dialog.
struct Settings {
  std::int16_t BgmKind = 0;     // 0 none, 1 audio CD, 2 sound file (MP3 or WAV)
  std::int16_t BgmRepeat = 0;   // 0, or the CD track to repeat
  std::string BgmFile;          // full path of the sound file (UTF-8); empty when none
  std::string BgmFolder;        // first folder of the open-file dialog; never stored
  std::int16_t LightCount = 0;  // index of the last light trail drawn
};

// The file's section and keys. The key names are the Shift_JIS bytes on every platform, so one
// file serves both builds.
namespace ini {
inline constexpr char kSection[] = "Section";
inline constexpr char kBgmKind[] = "BGM\x8B\xE6\x95\xAA";             // BGM区分
inline constexpr char kBgmRepeat[] = "BGM\xD8\xCB\xDF\xB0\xC4";       // BGMﾘﾋﾟｰﾄ
inline constexpr char kBgmFile[] = "BGM\xCC\xA7\xB2\xD9";             // BGMﾌｧｲﾙ
inline constexpr char kLightCount[] = "\xD7\xB2\xC4\x82\xCC\x90\x94";  // ﾗｲﾄの数
inline constexpr char kFileName[] = "Veloria.ini";
inline constexpr std::int16_t kDefaultLightCount = 2;
}  // namespace ini

// Where the settings file lives, decided afresh at every call: the program's own folder followed
// by the separator and "Veloria.ini" where this user can write in that folder (a portable copy);
// else the same name in the user's own settings folder (an installed copy), when there is one.
std::string IniPath(Files& files, PathStyle style = kNativePathStyle);

// IniPath for writing the file: a user's settings folder that is the place is made first. Empty
// when that folder cannot be made or is not one the program may keep its files in (on Linux a
// folder that another user may write in): then nothing is written.
std::string IniPathForWriting(Files& files, PathStyle style = kNativePathStyle);

// The key's value (file bytes), or empty when the file, the section or the key is missing.
std::string ReadIniValue(Profile& profile, const std::string& section, const std::string& key,
                         const std::string& path);

// Sets the key; a failure is silent and leaves the old file as it was. A value holding a carriage
// return or a line feed is never written.
void WriteIniValue(Profile& profile, const std::string& section, const std::string& key,
                   const std::string& value, const std::string& path);

// Fills the record from the settings file; a missing or damaged file gives the defaults.
void LoadSettings(Settings& settings, Profile& profile, Files& files, PathStyle style = kNativePathStyle);

// True when the path names a readable file; a trailing separator is dropped first.
bool FileExists(Files& files, std::string_view path, PathStyle style = kNativePathStyle);

// The folder part of a path, without a trailing separator.
std::string FolderOf(std::string_view path, PathStyle style = kNativePathStyle);

}  // namespace veloria
