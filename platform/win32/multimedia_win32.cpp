/*
 * Passes MCI commands, wave device queries and sound requests to winmm, converting texts to the
 * ANSI code page on the way in and back on the way out.
 */
#include "platform/win32/multimedia_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <vector>

#include "platform/text_encoding.h"

namespace veloria {

MciOutcome Win32Multimedia::SendMciString(const std::string& command, std::size_t replyCapacity) {
  // One byte more than the system is told of, so the reply ends in a null; with no capacity it
  // gets no buffer and the reply is empty.
  std::vector<char> reply(replyCapacity + 1, '\0');
  const MCIERROR code = mciSendStringA(ToAnsi(command).c_str(), replyCapacity ? reply.data() : nullptr,
                                       static_cast<UINT>(replyCapacity), nullptr);
  return {static_cast<std::uint32_t>(code), FromAnsi(reply.data())};
}

std::optional<std::string> Win32Multimedia::MciErrorString(std::uint32_t code, std::size_t capacity) {
  std::vector<char> text(capacity + 1, '\0');
  if (!mciGetErrorStringA(code, text.data(), static_cast<UINT>(capacity))) return std::nullopt;
  return FromAnsi(text.data());
}

std::uint32_t Win32Multimedia::WaveOutDeviceCount() { return waveOutGetNumDevs(); }

bool Win32Multimedia::PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) {
  const std::string ansi = name ? ToAnsi(*name) : std::string();
  // A missing name becomes a null pointer, which stops the sound that is playing.
  return PlaySoundA(name ? ansi.c_str() : nullptr, nullptr, flags) != FALSE;
}

}  // namespace veloria
