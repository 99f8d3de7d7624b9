// UTF-8 to and from the system's ANSI code page, for the "A" calls and the settings file.
#include "platform/text_encoding.h"

#include <windows.h>

#include "platform/win32/utf16.h"

namespace veloria {
namespace {

std::string Convert(std::string_view text, UINT from, UINT to) {
  if (text.empty()) return {};
  const int wide = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return std::string(text);
  std::wstring utf16(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), utf16.data(), wide);
  const int bytes = WideCharToMultiByte(to, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string(text);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, utf16.data(), wide, out.data(), bytes, nullptr, nullptr);
  return out;
}

// The text in the ANSI code page when it comes back unchanged from there: a character the code
// page lacks would become "?" or a look-alike ("best fit") and name another file, or none.
std::optional<std::string> LosslessAnsi(const std::wstring& utf16) {
  if (utf16.empty()) return std::string();
  const int length = static_cast<int>(utf16.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string ansi(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, utf16.data(), length, ansi.data(), bytes, nullptr, nullptr);
  const int back = MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
  std::wstring again(static_cast<size_t>(back > 0 ? back : 0), L'\0');
  if (back > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, again.data(), back);
  return again == utf16 ? std::optional(ansi) : std::nullopt;
}

}  // namespace

std::optional<std::string> AnsiPath(std::string_view utf8Path) {
  const std::wstring path = Utf16(utf8Path);
  if (std::optional<std::string> whole = LosslessAnsi(path)) return whole;
  const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring shortPath(needed, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), needed);
  if (length == 0 || length >= needed) return std::nullopt;
  shortPath.resize(length);
  return LosslessAnsi(shortPath);
}

std::string ToAnsi(std::string_view utf8) { return Convert(utf8, CP_UTF8, CP_ACP); }
std::string FromAnsi(std::string_view ansi) { return Convert(ansi, CP_ACP, CP_UTF8); }

}  // namespace veloria
