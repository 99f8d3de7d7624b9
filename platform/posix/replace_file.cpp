#include "platform/posix/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace veloria {
namespace {

constexpr size_t kTemporarySuffix = 6;  // mkstemp's XXXXXX

struct SplitPath {
  std::string folder;  // with its trailing slash; empty for the current folder
  std::string name;
};

// "/a/b.ini" gives "/a/" and "b.ini"; joining the two gives the path back.
SplitPath Split(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The change time tells a file from a later one that reuses its inode number.
FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(info.st_ctim.tv_nsec)};
}

// Removes the regular files named ".<name>.XXXXXX" in the folder: what an interrupted write left.
void RemoveStaleTemporaries(const SplitPath& target) {
  // Failing to open the folder only skips the cleanup; the write itself goes on.
  DIR* folder = opendir(target.folder.empty() ? "." : target.folder.c_str());
  if (!folder) return;
  const std::string prefix = "." + target.name + ".";
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    // For "b.ini" the prefix ".b.ini." has 7 characters, so only names of exactly 13 match.
    if (name.size() != prefix.size() + kTemporarySuffix || !name.starts_with(prefix)) continue;
    const std::string path = target.folder + std::string(name);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(folder);
}

// write may take only part of the bytes, so the loop goes on from where it stopped. Empty input
// succeeds at once.
bool WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Renaming over a file needs only the folder's write permission: the file's own is asked here, so
// that a read-only file stays as it is.
bool MayWrite(const std::string& path, const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

std::optional<FileIdentity> ReplaceFile(const std::string& path, std::string_view bytes) {
  struct stat old {};
  const bool replacesFile = lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacesFile && !MayWrite(path, old)) return std::nullopt;
  const SplitPath target = Split(path);
  RemoveStaleTemporaries(target);
  std::string temp = target.folder + "." + target.name + "." + std::string(kTemporarySuffix, 'X');
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  fchmod(fd, replacesFile ? (old.st_mode & 07777) : 0644);
  struct stat made {};
  const bool ok = WriteAll(fd, bytes) && fsync(fd) == 0 && fstat(fd, &made) == 0;
  if (close(fd) != 0 || !ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return std::nullopt;
  }
  // The rename changed the file's change time: take it as the name shows the file now.
  const std::optional<FileIdentity> renamed = RegularFileAt(path);
  const FileIdentity written = IdentityOf(made);
  if (!renamed || renamed->volume != written.volume || renamed->index != written.index) return std::nullopt;
  return renamed;
}

std::optional<FileIdentity> RegularFileAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace veloria
