#pragma once

#include "app/modes.h"
#include "platform/x11/x_connection.h"

namespace veloria {

// The modes' windows on Linux.
class LinuxModes final : public Modes {
 public:
  explicit LinuxModes(XConnection& x) : x_(x) {}
  void ShowPreview(std::int32_t hostHandle) override;
  void ShowSettingsDialog(Settings& settings) override;
  void LoadHostWindow(Settings& settings, const std::string& modeLetter) override;
  // Delivers events and timer ticks while a window of the program is loaded.
  void RunEventLoop();

 private:
  XConnection& x_;
};

}  // namespace veloria
