// The user-interface calls of start-up where there is no X display (Wayland, or no display at all):
// no window of another copy can be looked up by its title, so the lock in $XDG_RUNTIME_DIR is the
// only mark; there is no cursor of ours to hide.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/posix/instance_lock.h"
#include "platform/user.h"

namespace veloria {

class PosixUser final : public User {
 public:
  // The lock goes into folder (normally RuntimeFolder()).
  explicit PosixUser(std::string folder) : folder_(std::move(folder)) {}
  bool WindowTitledExists(const std::vector<std::string>&) override { return false; }
  // False only while another copy holds the lock. Where no lock can be kept safely the copy runs:
  // two dialogs at once lose nothing, while refusing would let a damaged or foreign folder keep the
  // user from the screensaver and the settings for good.
  bool ClaimSingleInstance() override { return lock_.Claim(folder_) != InstanceClaim::HeldByAnother; }
  void ShowCursor(bool) override {}

 private:
  std::string folder_;
  InstanceLock lock_;
};

}  // namespace veloria
