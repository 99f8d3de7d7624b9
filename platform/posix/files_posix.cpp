#include "platform/posix/files_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/replace_file.h"

namespace veloria {

std::string PosixFiles::ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  path.resize(static_cast<size_t>(length));
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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

}  // namespace veloria
