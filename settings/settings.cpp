#include "settings/settings.h"

#include <optional>

#include "core/number_text.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text_encoding.h"

namespace veloria {
namespace {

// A stored number: empty gives the default; a text that is no number, or whose whole part does
// not fit 16 bits, leaves the field as it was.
void ReadNumber(std::int16_t& field, std::int16_t whenEmpty, const std::string& text) {
  if (text.empty()) {
    field = whenEmpty;
    return;
  }
  if (const std::optional<double> number = ParseNumber(text))
    if (const std::optional<std::int16_t> whole = FloorTo<std::int16_t>(*number)) field = *whole;
}

// The folder of the settings file (see IniPath).
std::string IniFolder(Files& files) {
  std::string folder = files.ProgramFolder();
  if (files.CanWriteInFolder(folder)) return folder;
  std::string user = files.UserSettingsFolder();
  return user.empty() ? folder : user;
}

}  // namespace

std::string IniPath(Files& files, PathStyle style) {
  return IniFolder(files) + PathSeparator(style) + ini::kFileName;
}

std::string IniPathForWriting(Files& files, PathStyle style) {
  const std::string folder = IniFolder(files);
  if (folder != files.ProgramFolder() && !files.MakeFolders(folder)) return {};
  return folder + PathSeparator(style) + ini::kFileName;
}

std::string ReadIniValue(Profile& profile, const std::string& section, const std::string& key,
                         const std::string& path) {
  return profile.ReadString(section, key, path);
}

void WriteIniValue(Profile& profile, const std::string& section, const std::string& key,
                   const std::string& value, const std::string& path) {
  // A line break would end the entry early and add lines, even sections, of its own to the file.
  if (value.find_first_of("\r\n") != std::string::npos) return;
  profile.WriteString(section, key, value, path);
}

void LoadSettings(Settings& settings, Profile& profile, Files& files, PathStyle style) {
  const std::string path = IniPath(files, style);
  auto read = [&](const char* key) { return ReadIniValue(profile, ini::kSection, key, path); };

  ReadNumber(settings.BgmKind, 0, read(ini::kBgmKind));
  ReadNumber(settings.BgmRepeat, 0, read(ini::kBgmRepeat));

  settings.BgmFile = FromAnsi(read(ini::kBgmFile));
  if (!settings.BgmFile.empty() && !FileExists(files, settings.BgmFile, style)) settings.BgmFile.clear();
  if (settings.BgmFile.empty() && settings.BgmKind == 2) settings.BgmKind = 0;

  settings.BgmFolder = settings.BgmFile.empty() ? files.ProgramFolder() : FolderOf(settings.BgmFile, style);

  ReadNumber(settings.LightCount, ini::kDefaultLightCount, read(ini::kLightCount));
}

bool FileExists(Files& files, std::string_view path, PathStyle style) {
  const std::string_view separator = PathSeparator(style);
  if (path.ends_with(separator)) path.remove_suffix(1);
  if (path.empty()) return false;
  return files.CanOpenForReading(std::string(path));
}

std::string FolderOf(std::string_view path, PathStyle style) {
  const size_t last = style == PathStyle::Windows ? path.find_last_of(":\\") : path.find_last_of('/');
  if (last == std::string_view::npos) return {};
  std::string folder(path.substr(0, last + 1));
  // On Linux the root folder stays "/": an empty folder would name no folder at all.
  if (folder.ends_with(PathSeparator(style)) && !(style == PathStyle::Posix && folder == "/")) folder.pop_back();
  return folder;
}

}  // namespace veloria
