/*
 * Walks the chunks of a WAV file held in memory, keeps the first format and the first data chunk,
 * and copies out the samples if they are plain PCM. The kind records how far this got: NotWav
 * until both chunks are found, then Coded, and Pcm only after the channel, rate and frame size
 * checks.
 */
#include "platform/gst/wav_file.h"

#include <cstring>

namespace veloria::gst {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr int kMostChannels = 64;

// Little-endian, read from the last byte down: 44 AC 00 00 gives 0xAC44, or 44100. The caller
// keeps the bytes in range.
std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

bool Id(std::span<const std::uint8_t> bytes, std::size_t at, const char* id) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}

const char* SampleFormat(int bytes) {
  switch (bytes) {
    case 1: return "U8";
    case 2: return "S16LE";
    case 3: return "S24LE";
    case 4: return "S32LE";
    default: return nullptr;
  }
}

}  // namespace

WavFile ReadWav(std::span<const std::uint8_t> file) {
  WavFile wav;
  if (file.size() < 12 || !Id(file, 0, "RIFF") || !Id(file, 8, "WAVE")) return wav;
  std::optional<std::span<const std::uint8_t>> format, data;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::size_t size = Le(file, at + 4, 4);
    const std::size_t start = at + 8;
    const std::span<const std::uint8_t> body = file.subspan(start, std::min(size, file.size() - start));
    if (Id(file, at, "fmt ") && !format) format = body;
    if (Id(file, at, "data") && !data) data = body;
    // Ending here also keeps the sum below from passing the end of the file.
    if (size >= file.size() - start) break;
    at = start + size + (size & 1);
  }
  if (!format || format->size() < 16 || !data) return wav;
  std::uint32_t tag = Le(*format, 0, 2);
  if (tag == kExtensible && format->size() >= 26) tag = Le(*format, 24, 2);  // the sub-format's first two bytes
  wav.kind = WavKind::Coded;
  if (tag != kPcm) return wav;

  const int channels = static_cast<int>(Le(*format, 2, 2));
  const int rate = static_cast<int>(Le(*format, 4, 4) & 0x7FFFFFFF);
  const int frameBytes = static_cast<int>(Le(*format, 12, 2));
  // A frame size of zero passes this test, but SampleFormat has no name for samples of zero bytes,
  // so the division further down never sees it.
  if (channels < 1 || channels > kMostChannels || rate < 1 || frameBytes % channels != 0) return wav;
  const char* sampleFormat = SampleFormat(frameBytes / channels);
  if (!sampleFormat) return wav;
  wav.kind = WavKind::Pcm;
  wav.pcm.format = PcmFormat{sampleFormat, rate, channels, frameBytes};
  // Drops a partial last frame: 10 bytes in frames of 4 keep 8.
  const std::size_t bytes = data->size() / static_cast<std::size_t>(frameBytes) * static_cast<std::size_t>(frameBytes);
  wav.pcm.frames.assign(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(bytes));
  return wav;
}

}  // namespace veloria::gst
