// The settings file as the program reads and rewrites it: any bytes as the file's text, start-up's
// reading of the four keys from it, and any key set in it by the writer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/posix/profile_text.h"
#include "platform/profile.h"
#include "settings/settings.h"

namespace {

using namespace veloria;

// The one file's text in memory, as the Linux settings file reads and writes it.
class TextProfile final : public Profile {
 public:
  explicit TextProfile(std::string text) : text_(std::move(text)) {}
  std::string ReadString(const std::string& section, const std::string& key, const std::string&) override {
    return ProfileValue(text_, section, key);
  }
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string&) override {
    text_ = WithProfileValue(text_, section, key, value);
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class NoFiles final : public Files {
 public:
  explicit NoFiles(bool soundFileReadable) : readable_(soundFileReadable) {}
  std::string ProgramFolder() override { return "/opt/veloria"; }
  std::string CacheFolder() override { return {}; }
  bool CanOpenForReading(const std::string&) override { return readable_; }
  std::optional<FileIdentity> WriteWholeFile(const std::string&, std::string_view) override { return std::nullopt; }
  bool DeleteIfSame(const std::string&, const FileIdentity&) override { return false; }
  bool CanWriteInFolder(const std::string&) override { return true; }
  std::string UserSettingsFolder() override { return {}; }
  bool MakeFolders(const std::string&) override { return false; }

 private:
  bool readable_;
};

// Names that the text format keeps as they are: letters and digits only.
bool PlainName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool soundFileReadable = input.ConsumeBool();
  const std::string section = input.ConsumeRandomLengthString(16);
  const std::string key = input.ConsumeRandomLengthString(16);
  const std::string value = input.ConsumeRandomLengthString(300);
  TextProfile profile(input.ConsumeRemainingBytesAsString());

  Settings settings;
  NoFiles files(soundFileReadable);
  LoadSettings(settings, profile, files);
  if (settings.BgmKind == 2 && settings.BgmFile.empty()) std::abort();  // a sound file kind needs its file
  if (settings.BgmFile.size() > 255) std::abort();

  const std::string before = profile.text();
  WriteIniValue(profile, section, key, value, IniPath(files));
  const std::string written = profile.text();
  const bool lineBreak = value.find_first_of("\r\n") != std::string::npos;
  if (lineBreak && written != before) std::abort();  // a value with a line break is never written
  if (PlainName(section) && PlainName(key) && !lineBreak) {
    // The value reads back as written (trimmed, unquoted, cut), and writing it again changes nothing.
    const std::string read = ProfileValue(written, section, key);
    if (read.size() > 255 || value.find(read) == std::string::npos) std::abort();
    WriteIniValue(profile, section, key, value, IniPath(files));
    if (profile.text() != written) std::abort();
  }
  return 0;
}
