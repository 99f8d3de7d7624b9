#pragma once

#include "platform/user.h"
#include "platform/x11/x_connection.h"

namespace veloria {

// The selection whose owner is the running copy of screensaver or settings mode.
inline constexpr char kInstanceSelection[] = "_VELORIA_RUNNING";

// Window lookup by title, the single-instance claim as an X selection, and the cursor through
// XFixes (hidden while this client is connected).
class X11User final : public User {
 public:
  explicit X11User(XConnection& x) : x_(x) {}
  bool WindowTitledExists(const std::vector<std::string>& captions) override;
  bool ClaimSingleInstance() override;
  void ShowCursor(bool show) override;

 private:
  XConnection& x_;
};

}  // namespace veloria
