#include "platform/posix/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace veloria {
namespace {

// The user's own and nobody else's to write in: what another user placed there cannot be trusted.
bool OwnAndPrivate(const struct stat& status) {
  return status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The lock file opened in the folder, never through a link and never blocking on a FIFO; -1 when
// what is there is not a plain file of the user's own.
int OpenLockFile(const std::string& folder) {
  const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return -1;
  struct stat status {};
  int file = -1;
  if (fstat(directory, &status) == 0 && OwnAndPrivate(status))
    file =
        openat(directory, kInstanceLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  close(directory);
  if (file >= 0 && (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid())) {
    close(file);
    file = -1;
  }
  return file;
}

}  // namespace

InstanceLock::~InstanceLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

InstanceClaim InstanceLock::Claim(const std::string& folder) {
  if (descriptor_ >= 0) return InstanceClaim::Taken;
  if (folder.empty() || folder.front() != '/') return InstanceClaim::NoSafePlace;
  const int file = OpenLockFile(folder);
  if (file < 0) return InstanceClaim::NoSafePlace;
  int result = 0;
  do result = flock(file, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(file);
    return held ? InstanceClaim::HeldByAnother : InstanceClaim::NoSafePlace;
  }
  descriptor_ = file;
  return InstanceClaim::Taken;
}

std::string RuntimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  return folder && folder[0] == '/' ? folder : "";
}

}  // namespace veloria
