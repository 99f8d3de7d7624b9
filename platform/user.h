// The user-interface calls that start-up and the host window make.
#pragma once

#include <string>
#include <vector>

namespace veloria {

class User {
 public:
  virtual ~User() = default;
  // FindWindowA(none, caption) != 0 for one of the captions: a top-level window whose title is
  // exactly that caption. One look at the windows answers for all of them.
  virtual bool WindowTitledExists(const std::vector<std::string>& captions) = 0;
  // Takes the mark of the one running copy, checked and taken in one step (an X selection, a
  // named mutex) and held until the process ends. False when another copy holds it already.
  virtual bool ClaimSingleInstance() = 0;
  // ShowCursor: moves the system's cursor show counter one step up (true) or down (false).
  virtual void ShowCursor(bool show) = 0;
};

}  // namespace veloria
