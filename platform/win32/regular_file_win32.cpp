#include <windows.h>

#include "platform/files.h"
#include "platform/win32/utf16.h"

namespace veloria {

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  // A folder does not open this way (that needs FILE_FLAG_BACKUP_SEMANTICS); devices and pipes
  // are refused by their file type.
  const HANDLE file = CreateFileW(Utf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> bytes;
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
      static_cast<std::uint64_t>(size.QuadPart) <= maxBytes) {
    // The file may grow while it is read: never take more than maxBytes.
    std::string content(static_cast<size_t>(size.QuadPart) + 1, '\0');
    DWORD got = 0;
    if (ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &got, nullptr) && got <= maxBytes) {
      content.resize(got);
      bytes = std::move(content);
    }
  }
  CloseHandle(file);
  return bytes;
}

}  // namespace veloria
