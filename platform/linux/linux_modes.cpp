#include "platform/linux/linux_modes.h"

#include <cstdlib>

namespace veloria {

// Until a mode has its window, choosing it ends the program at once.
void LinuxModes::ShowPreview(std::int32_t) { std::_Exit(0); }
void LinuxModes::ShowSettingsDialog(Settings&) { std::_Exit(0); }
void LinuxModes::LoadHostWindow(Settings&, const std::string&) { std::_Exit(0); }
void LinuxModes::RunEventLoop() {}

}  // namespace veloria
