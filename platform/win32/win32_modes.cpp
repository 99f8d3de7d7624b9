#include "platform/win32/win32_modes.h"

#include <windows.h>

namespace veloria {

// Until a mode has its window, choosing it ends the program at once.
void Win32Modes::ShowPreview(std::int32_t) { ExitProcess(0); }
void Win32Modes::ShowSettingsDialog(Settings&) { ExitProcess(0); }
void Win32Modes::LoadHostWindow(Settings&, const std::string&) { ExitProcess(0); }
void Win32Modes::RunEventLoop() {}

}  // namespace veloria
