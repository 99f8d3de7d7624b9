#include "platform/win32/user_win32.h"

#include <windows.h>

namespace veloria {

bool Win32User::WindowTitledExists(const std::string& caption) { return FindWindowA(nullptr, caption.c_str()) != nullptr; }

void Win32User::ShowCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

}  // namespace veloria
