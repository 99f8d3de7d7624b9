#pragma once

#include "app/modes.h"

namespace veloria {

// The modes' windows on Windows.
class Win32Modes final : public Modes {
 public:
  void ShowPreview(std::int32_t hostHandle) override;
  void ShowSettingsDialog(Settings& settings) override;
  void LoadHostWindow(Settings& settings, const std::string& modeLetter) override;
  // The idle message loop: runs while a window of the program is loaded.
  void RunEventLoop();
};

}  // namespace veloria
