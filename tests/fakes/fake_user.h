#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/user.h"

namespace veloria::testing {

class FakeUser final : public User {
 public:
  std::set<std::string> windows;  // titles of the top-level windows that exist
  std::vector<std::string> lookups;
  int cursorCounter = 0;  // ShowCursor's show counter: the cursor shows while it is >= 0

  bool WindowTitledExists(const std::string& caption) override {
    lookups.push_back(caption);
    return windows.count(caption) > 0;
  }
  void ShowCursor(bool show) override { cursorCounter += show ? 1 : -1; }
};

}  // namespace veloria::testing
