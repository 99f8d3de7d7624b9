/*
 * Carries the program's UTF-8 requests to the system's file chooser and to its verb launcher, and
 * hands their results back. The chooser works in UTF-16 both ways, while the launcher gets ANSI
 * text. Neither call keeps any state for the other.
 */
#include "platform/win32/shell_win32.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include "platform/text_encoding.h"
#include "platform/win32/screen_win32.h"
#include "platform/win32/utf16.h"

namespace veloria {

std::wstring OpenFileFilter(const OpenFileRequest& request) {
  std::wstring filter = Utf16(request.filterName);
  // Appended as a single character, since a NUL inside a C string would end it: "Maps" and "*.map"
  // give Maps, NUL, *.map, NUL, NUL.
  filter += L'\0';
  filter += Utf16(request.filterPattern);
  filter.append(2, L'\0');
  return filter;
}

// The wide chooser, since the ANSI one turns a name that the code page cannot hold into "?"
// before the program ever sees it; the settings file then stores a name the code page holds.
OpenFileResult Win32Shell::OpenFileName(const OpenFileRequest& request) {
  // The record below holds bare pointers into these strings, so they must live until the chooser
  // returns.
  const std::wstring filter = OpenFileFilter(request);
  const std::wstring folder = Utf16(request.initialFolder);
  const std::wstring title = Utf16(request.title);
  // At least one character, so that the zeroed buffers can hold their ending NUL.
  const DWORD capacity = request.capacity == 0 ? 1 : static_cast<DWORD>(request.capacity);
  std::wstring file(capacity, L'\0'), fileTitle(capacity, L'\0');

  OPENFILENAMEW record{};
  record.lStructSize = sizeof(record);
  record.hwndOwner = ToHwnd(request.owner);
  record.hInstance = GetModuleHandleW(nullptr);
  record.lpstrFilter = filter.c_str();
  record.lpstrFile = file.data();
  record.nMaxFile = capacity;
  record.lpstrFileTitle = fileTitle.data();
  record.nMaxFileTitle = capacity;
  record.lpstrInitialDir = folder.c_str();
  record.lpstrTitle = title.c_str();

  OpenFileResult result;
  result.result = GetOpenFileNameW(&record);
  // The buffer keeps its full capacity, so the name is cut at its first NUL; on cancel or error
  // the file is left unset.
  if (result.result > 0) result.file = Utf8(file.substr(0, file.find(L'\0')));
  return result;
}

std::intptr_t Win32Shell::Execute(WindowId owner, const std::string& verb, const std::string& file,
                                  const std::string& parameters, const std::string& folder, int show) {
  const std::string ansiVerb = ToAnsi(verb), ansiFile = ToAnsi(file), ansiParameters = ToAnsi(parameters),
                    ansiFolder = ToAnsi(folder);
  // Not a real handle but a number: above 32 means success, anything lower is an error code.
  return reinterpret_cast<std::intptr_t>(ShellExecuteA(ToHwnd(owner), ansiVerb.c_str(), ansiFile.c_str(),
                                                       ansiParameters.c_str(), ansiFolder.c_str(), show));
}

}  // namespace veloria
