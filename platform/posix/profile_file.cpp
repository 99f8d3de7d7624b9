#include "platform/posix/profile_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/files.h"
#include "platform/posix/profile_text.h"
#include "platform/posix/replace_file.h"

namespace veloria {
namespace {

constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// The file that a write replaces: the target of a link to a regular file (people keep their
// settings in a repository of dotfiles and link them in), else the name itself.
std::string FileToReplace(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char target[PATH_MAX];
  if (!realpath(path.c_str(), target)) return path;
  return stat(target, &info) == 0 && S_ISREG(info.st_mode) ? std::string(target) : path;
}

}  // namespace

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                                 const std::string& path) {
  const std::optional<std::string> text = ReadRegularFile(path, kMaxFileBytes);
  return text ? ProfileValue(*text, section, key) : std::string();
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& path) {
  const std::string file = FileToReplace(path);
  std::optional<std::string> text = ReadRegularFile(file, kMaxFileBytes);
  if (!text) {
    if (errno != ENOENT) return false;  // there but not readable as settings: never replace it
    text.emplace();
  }
  return ReplaceFile(file, WithProfileValue(*text, section, key, value)).has_value();
}

}  // namespace veloria
