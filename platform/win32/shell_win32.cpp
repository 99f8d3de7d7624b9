/*
 * Shows the modal open-file dialog and passes files to the system's shell, turning the UTF-8 texts
 * of the request into ANSI first and the chosen path back into UTF-8. The converted strings are
 * named locals because the system calls get bare pointers into them.
 */
#include "platform/win32/shell_win32.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include "platform/text_encoding.h"
#include "platform/win32/screen_win32.h"

namespace veloria {

std::string OpenFileFilter(const OpenFileRequest& request) {
  std::string filter = ToAnsi(request.filterName);
  filter += '\0';
  filter += ToAnsi(request.filterPattern);
  // Name "Pictures" with pattern "*.jpg" gives 8 + 1 + 5 + 2 = 16 bytes; the explicit length of
  // append keeps the NULs inside the string.
  filter.append(2, '\0');
  return filter;
}

OpenFileResult Win32Shell::OpenFileName(const OpenFileRequest& request) {
  const std::string filter = OpenFileFilter(request);
  const std::string folder = ToAnsi(request.initialFolder);
  const std::string title = ToAnsi(request.title);
  // The capacity counts ANSI bytes including the final NUL; at least 1 keeps room for that NUL.
  const DWORD capacity = request.capacity == 0 ? 1 : static_cast<DWORD>(request.capacity);
  std::string file(capacity, '\0'), fileTitle(capacity, '\0');

  OPENFILENAMEA record{};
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
  result.result = GetOpenFileNameA(&record);
  // The buffer keeps its full capacity, so the path is cut at the first NUL. Cancelling or failing
  // returns 0 and leaves the file unset.
  if (result.result > 0) result.file = FromAnsi(file.substr(0, file.find('\0')));
  return result;
}

std::intptr_t Win32Shell::Execute(WindowId owner, const std::string& verb, const std::string& file,
                                  const std::string& parameters, const std::string& folder, int show) {
  const std::string ansiVerb = ToAnsi(verb), ansiFile = ToAnsi(file), ansiParameters = ToAnsi(parameters),
                    ansiFolder = ToAnsi(folder);
  // The returned handle is really a number: above 32 means success.
  return reinterpret_cast<std::intptr_t>(ShellExecuteA(ToHwnd(owner), ansiVerb.c_str(), ansiFile.c_str(),
                                                       ansiParameters.c_str(), ansiFolder.c_str(), show));
}

}  // namespace veloria
