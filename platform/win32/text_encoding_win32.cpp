// UTF-8 to and from the system's ANSI code page, for the "A" calls and the settings file.
#include "platform/text_encoding.h"

#include <windows.h>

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

}  // namespace

std::string ToAnsi(std::string_view utf8) { return Convert(utf8, CP_UTF8, CP_ACP); }
std::string FromAnsi(std::string_view ansi) { return Convert(ansi, CP_ACP, CP_UTF8); }

}  // namespace veloria
