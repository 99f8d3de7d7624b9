// The user-interface calls that start-up and the host window make.
#pragma once

#include <string>

namespace veloria {

class User {
 public:
  virtual ~User() = default;
  // FindWindowA(none, caption) != 0: a top-level window whose title is exactly the caption.
  virtual bool WindowTitledExists(const std::string& caption) = 0;
  // ShowCursor: moves the system's cursor show counter one step up (true) or down (false).
  virtual void ShowCursor(bool show) = 0;
};

}  // namespace veloria
