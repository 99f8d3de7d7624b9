#include "platform/posix/files_posix.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/replace_file.h"

namespace veloria {
namespace {

// The program's folder under one of the user's XDG base folders: $variable/veloria, else
// ~/fallback/veloria (a relative value is to be ignored); empty when there is no home either.
std::string XdgProgramFolder(const char* variable, const char* fallback) {
  if (const char* base = std::getenv(variable); base && base[0] == '/') return std::string(base) + "/veloria";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/" + fallback + "/veloria";
}

}  // namespace

bool IsOwnPrivateFolder(const std::string& folder) {
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string PosixFiles::ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  path.resize(static_cast<size_t>(length));
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PosixFiles::CacheFolder() {
  const std::string folder = XdgProgramFolder("XDG_CACHE_HOME", ".cache");
  return !folder.empty() && MakeFolders(folder) ? folder : std::string();
}

bool PosixFiles::CanOpenForReading(const std::string& path) {
  // O_NONBLOCK: a FIFO must not hang start-up; only a regular file counts.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

std::optional<FileIdentity> PosixFiles::WriteWholeFile(const std::string& path, std::string_view bytes) {
  return ReplaceFile(path, bytes);
}

bool PosixFiles::DeleteIfSame(const std::string& path, const FileIdentity& written) {
  return RegularFileAt(path) == written && unlink(path.c_str()) == 0;
}

// access() also tells a folder on a read-only file system.
bool PosixFiles::CanWriteInFolder(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

std::string PosixFiles::UserSettingsFolder() { return XdgProgramFolder("XDG_CONFIG_HOME", ".config"); }

bool PosixFiles::MakeFolders(const std::string& folder) {
  // Private to the user, as XDG base folders are meant to be.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  return IsOwnPrivateFolder(folder);
}

}  // namespace veloria
