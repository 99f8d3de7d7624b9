#include "platform/posix/profile_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/files.h"
#include "platform/posix/files_posix.h"
#include "platform/posix/profile_text.h"
#include "platform/posix/replace_file.h"

namespace veloria {
namespace {

constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
constexpr int kMaxLinks = 8;

// The folder that holds the name, with every link on the way resolved; empty when it is gone.
std::string RealFolderOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  char real[PATH_MAX];
  return realpath(folder.c_str(), real) ? std::string(real) : std::string();
}

// Where a link leads, relative to the folder that holds it.
std::optional<std::string> LinkTarget(const std::string& link) {
  char target[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return std::nullopt;
  const std::string text(target, static_cast<size_t>(length));
  if (text.front() == '/') return text;
  const size_t slash = link.find_last_of('/');
  return slash == std::string::npos ? text : link.substr(0, slash + 1) + text;
}

// What a write replaces and whether it starts from that file's content.
struct WriteTarget {
  std::string file;
  bool keepsContent = true;
};

// A link at the name to a regular file is followed (people keep their settings in a repository
// of dotfiles and link them in), but only through folders of this user's own that nobody else may
// write in: a link that another user could have planted is replaced by the new file, never written
// through or read, and a chain of the user's links that leads through such a folder is not
// written at all. A missing target is not made: the link itself is replaced.
std::optional<WriteTarget> TargetOfWrite(const std::string& path) {
  std::string name = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info {};
    // Nothing there: a new file, or the link replaced by one (never read through: a file could
    // appear at the target meanwhile).
    if (lstat(name.c_str(), &info) != 0) return errno == ENOENT ? std::optional(WriteTarget{path, hop == 0}) : std::nullopt;
    if (hop == 0 && !S_ISLNK(info.st_mode)) return WriteTarget{path};
    const bool trusted = IsOwnPrivateFolder(RealFolderOf(name));
    if (!S_ISLNK(info.st_mode)) return trusted && S_ISREG(info.st_mode) ? std::optional(WriteTarget{name}) : std::nullopt;
    if (!trusted) return hop == 0 ? std::optional(WriteTarget{path, false}) : std::nullopt;
    const std::optional<std::string> target = LinkTarget(name);
    if (!target) return std::nullopt;
    name = *target;
  }
  return std::nullopt;
}

}  // namespace

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                                 const std::string& path) {
  const std::optional<std::string> text = ReadRegularFile(path, kMaxFileBytes);
  return text ? ProfileValue(*text, section, key) : std::string();
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& path) {
  const std::optional<WriteTarget> target = TargetOfWrite(path);
  if (!target) return false;
  std::optional<std::string> text = target->keepsContent ? ReadRegularFile(target->file, kMaxFileBytes) : std::string();
  if (!text) {
    if (errno != ENOENT) return false;  // there but not readable as settings: never replace it
    text.emplace();
  }
  return ReplaceFile(target->file, WithProfileValue(*text, section, key, value)).has_value();
}

}  // namespace veloria
