#include "platform/win32/user_win32.h"

#include <windows.h>

namespace veloria {

bool Win32User::WindowTitledExists(const std::vector<std::string>& captions) {
  for (const std::string& caption : captions)
    if (FindWindowA(nullptr, caption.c_str())) return true;
  return false;
}

bool Win32User::ClaimSingleInstance() {
  // The handle stays open until the process ends; the system then drops the mutex.
  const HANDLE claim = CreateMutexW(nullptr, FALSE, L"Veloria_Running");
  return claim && GetLastError() != ERROR_ALREADY_EXISTS;
}

void Win32User::ShowCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

}  // namespace veloria
