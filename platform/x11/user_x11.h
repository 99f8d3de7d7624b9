#pragma once

#include "platform/user.h"
#include "platform/x11/x_connection.h"

namespace veloria {

// Window lookup by title, and the cursor through XFixes (hidden while this client is connected).
class X11User final : public User {
 public:
  explicit X11User(XConnection& x) : x_(x) {}
  bool WindowTitledExists(const std::string& caption) override;
  void ShowCursor(bool show) override;

 private:
  XConnection& x_;
};

}  // namespace veloria
