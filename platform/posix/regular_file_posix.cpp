/*
 * Reads a whole regular file into memory, or returns nothing and leaves the reason in errno. Type
 * and size are checked on the open descriptor, so they belong to the very file that is read, even
 * if the name changes meanwhile.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

namespace veloria {

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  int error = 0;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    error = EFBIG;
  } else {
    // The file may grow while it is read: never take more than maxBytes.
    std::string content(maxBytes < 4096 ? maxBytes + 1 : static_cast<size_t>(info.st_size) + 1, '\0');
    size_t got = 0;
    for (;;) {
      // The buffer has at least one spare byte, so a file that keeps its size meets end of file
      // without growing it.
      if (got == content.size()) {
        // A full buffer of maxBytes + 1 proves the file too long; it is reported as EFBIG below.
        if (content.size() > maxBytes) break;
        content.resize(std::min(content.size() * 2, maxBytes + 1));
      }
      const ssize_t n = read(fd, content.data() + got, content.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (error == 0 && got > maxBytes) error = EFBIG;
    if (error == 0) {
      content.resize(got);
      bytes = std::move(content);
    }
  }
  close(fd);
  // Set last, because close may overwrite errno.
  if (!bytes) errno = error;
  return bytes;
}

}  // namespace veloria
