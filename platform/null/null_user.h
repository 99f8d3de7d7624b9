// The null platform's top-level windows and cursor: the captions of the windows that exist, the
// single-instance claim (held elsewhere or not), the cursor's show counter.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/user.h"

namespace veloria {

class NullUser final : public User {
 public:
  std::set<std::string> windows;  // titles of the top-level windows that exist
  std::vector<std::vector<std::string>> lookups;
  bool claimedElsewhere = false;  // another copy holds the single-instance claim
  int claims = 0;
  int cursorCounter = 0;  // ShowCursor's show counter: the cursor shows while it is >= 0

  bool WindowTitledExists(const std::vector<std::string>& captions) override {
    lookups.push_back(captions);
    for (const std::string& caption : captions)
      if (windows.count(caption)) return true;
    return false;
  }
  bool ClaimSingleInstance() override {
    ++claims;
    return !claimedElsewhere;
  }
  void ShowCursor(bool show) override { cursorCounter += show ? 1 : -1; }
};

}  // namespace veloria
