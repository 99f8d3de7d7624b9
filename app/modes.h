// The three modes' windows, as start-up reaches them. Each platform's program supplies them.
#pragma once

#include <cstdint>
#include <string>

namespace veloria {

struct Settings;

class Modes {
 public:
  virtual ~Modes() = default;
  // Embeds the preview form into the given window and shows it modeless; returns at once.
  virtual void ShowPreview(std::int32_t hostHandle) = 0;
  // Shows the settings dialog modally; returns when it has been closed.
  virtual void ShowSettingsDialog(Settings& settings) = 0;
  // Loads the host window of screensaver mode; its load handler shows it. The mode letter is
  // what the host reads again when it closes ("S" shows the cursor again).
  virtual void LoadHostWindow(Settings& settings, const std::string& modeLetter) = 0;
};

}  // namespace veloria
