// A disc's table of contents and the cdaudio position texts: the first bytes make the tracks
// (length and kind of each), the rest is a position text. Every position read back lies in an
// audio track, and every audio track's start is written and read back unchanged. Discs are at
// most 99 minutes long, as real ones are.
#include <cstdlib>
#include <string>

#include "platform/gst/cd_toc.h"

using namespace veloria::gst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  CdToc toc;
  const std::size_t tracks = std::min<std::size_t>(data[0] % 100, (size - 1) / 3);
  constexpr long kLongestDisc = 99 * 60 * 75;
  long sector = 0;
  for (std::size_t i = 0; i < tracks; ++i) {
    const std::uint8_t* track = data + 1 + 3 * i;
    const long length = std::min<long>(1 + (track[0] | track[1] << 8), kLongestDisc - sector);
    if (length <= 0) break;
    toc.tracks.push_back({sector, sector + length, (track[2] & 1) == 0});
    sector += length;
  }
  const std::string text(reinterpret_cast<const char*>(data + 1 + 3 * tracks), size - 1 - 3 * tracks);
  for (CdTimeFormat format : {CdTimeFormat::Msf, CdTimeFormat::Tmsf}) {
    if (const std::optional<long> named = ParseCdPosition(toc, text, format)) {
      const std::optional<long> index = toc.AudioIndex(*named);
      if (!index || toc.DiscSector(*index) != named) std::abort();
      if (ParseCdPosition(toc, FormatCdPosition(toc, *named, format), format) != named) std::abort();
    }
    for (const CdTrack& track : toc.tracks)
      if (track.audio && ParseCdPosition(toc, FormatCdPosition(toc, track.start, format), format) != track.start)
        std::abort();
  }
  if (toc.AudioSectorCount() > 0 && !toc.DiscSector(toc.AudioSectorCount() - 1)) std::abort();
  return 0;
}
