// The mark of the one running copy where there is no X display: a lock file of the user's own in
// $XDG_RUNTIME_DIR, looked at and taken in one step (flock), held until the process ends (the
// kernel drops it however the process ends).
#pragma once

#include <string>

namespace veloria {

enum class InstanceClaim {
  Taken,          // this process holds the mark now
  HeldByAnother,  // another copy holds it
  NoSafePlace,    // no folder, or one that is not the user's own alone, or something but a plain
                  // file of the user's where the lock belongs: nothing was followed or taken
};

// The lock file's name inside the folder.
inline constexpr char kInstanceLockName[] = "veloria.lock";

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the mark in the folder (an absolute path); once taken, later calls answer Taken.
  InstanceClaim Claim(const std::string& folder);

 private:
  int descriptor_ = -1;
};

// The folder for the lock: $XDG_RUNTIME_DIR, empty when it is unset or not an absolute path.
std::string RuntimeFolder();

}  // namespace veloria
