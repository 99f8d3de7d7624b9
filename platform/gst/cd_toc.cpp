/*
 * Reads a disc's track table through libcdio and converts between disc sectors, indexes into the
 * joined audio tracks, and position texts. Track ranges are half open, and a track's number is its
 * place in the vector plus one. Parsing goes from text to fields to a sector, then uses AudioIndex
 * to refuse sectors outside the audio tracks; formatting goes the other way without that check.
 */
#include "platform/gst/cd_toc.h"

#include <cdio/cdio.h>
#include <cdio/memory.h>

#include <cstdio>
#include <memory>

#include "platform/gst/mci_words.h"

namespace veloria::gst {
namespace {

constexpr long kFramesPerSecond = 75;
constexpr long kMsfOrigin = 150;  // msf addresses count the two-second lead-in
constexpr long kLargestField = 255;

// Splits at colons, so "1:02:03" gives 1, 2, 3. More than most fields, or one bad field, refuses
// the whole text; a success holds at least one field.
std::optional<std::vector<long>> Fields(const std::string& text, std::size_t most) {
  std::vector<long> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    // For the last field colon is npos, and substr cuts the huge length down to the rest of the
    // text.
    const std::optional<long> field = WholeNumber(std::string_view(text).substr(start, colon - start));
    if (!field || *field > kLargestField || fields.size() == most) return std::nullopt;
    fields.push_back(*field);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return fields;
}

// Fields left out at the end count as zero: {2, 1, 30} from index 1 is 1 minute 30 seconds, (60 +
// 30) * 75 = 6750 sectors.
long Offset(const std::vector<long>& msf, std::size_t first) {
  long minutes = first < msf.size() ? msf[first] : 0;
  long seconds = first + 1 < msf.size() ? msf[first + 1] : 0;
  long frames = first + 2 < msf.size() ? msf[first + 2] : 0;
  return (minutes * 60 + seconds) * kFramesPerSecond + frames;
}

std::string Msf(long frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", frames / (60 * kFramesPerSecond),
                frames / kFramesPerSecond % 60, frames % kFramesPerSecond);
  return text;
}

}  // namespace

// A sector in a gap between tracks belongs to the track before it, as only the starts are
// compared.
int CdToc::TrackAt(long sector) const {
  int track = 1;
  for (int i = 0; i < TrackCount(); ++i)
    if (sector >= tracks[static_cast<std::size_t>(i)].start) track = i + 1;
  return track;
}

long CdToc::AudioSectorCount() const {
  long count = 0;
  for (const CdTrack& track : tracks)
    if (track.audio) count += track.end - track.start;
  return count;
}

// With audio at 0-1000, data at 1000-1500 and audio at 1500-2000, index 1200 skips the first 1000
// and gives 1500 + 200 = 1700. AudioIndex turns 1700 back into 1200.
std::optional<long> CdToc::DiscSector(long audioIndex) const {
  if (audioIndex < 0) return std::nullopt;
  for (const CdTrack& track : tracks) {
    if (!track.audio) continue;
    if (audioIndex < track.end - track.start) return track.start + audioIndex;
    audioIndex -= track.end - track.start;
  }
  return std::nullopt;
}

std::optional<long> CdToc::AudioIndex(long discSector) const {
  long before = 0;
  for (const CdTrack& track : tracks) {
    if (!track.audio) continue;
    if (discSector >= track.start && discSector < track.end) return before + discSector - track.start;
    before += track.end - track.start;
  }
  return std::nullopt;
}

std::optional<CdToc> ReadCdToc(const std::string& source, bool image) {
  std::unique_ptr<CdIo_t, void (*)(CdIo_t*)> cd(cdio_open(source.c_str(), image ? DRIVER_BINCUE : DRIVER_DEVICE),
                                                 cdio_destroy);
  if (!cd) return std::nullopt;
  CdToc toc;
  const track_t first = cdio_get_first_track_num(cd.get());
  const track_t count = cdio_get_num_tracks(cd.get());
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return toc;
  for (track_t i = 0; i < count; ++i) {
    const auto number = static_cast<track_t>(first + i);
    const lsn_t start = cdio_get_track_lsn(cd.get(), number);
    const lsn_t last = cdio_get_track_last_lsn(cd.get(), number);
    // One unreadable track empties the whole table: leaving out just that track would shift the
    // numbers of those after it.
    if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start) return CdToc{};
    toc.tracks.push_back({start, last + 1, cdio_get_track_format(cd.get(), number) == TRACK_FORMAT_AUDIO});
  }
  return toc;
}

std::string DefaultCdDrive() {
  char* drive = cdio_get_default_device(nullptr);
  if (!drive) return {};
  std::string name = drive;
  cdio_free(drive);
  return name;
}

std::string FormatCdPosition(const CdToc& toc, long sector, CdTimeFormat format) {
  // An empty table has no track to count from, so it falls back to msf.
  if (format == CdTimeFormat::Msf || toc.tracks.empty()) return Msf(sector + kMsfOrigin);
  const int track = toc.TrackAt(sector);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:", track);
  return text + Msf(sector - toc.tracks[static_cast<std::size_t>(track - 1)].start);
}

std::optional<long> ParseCdPosition(const CdToc& toc, const std::string& text, CdTimeFormat format) {
  const std::optional<std::vector<long>> fields = Fields(text, format == CdTimeFormat::Tmsf ? 4 : 3);
  if (!fields) return std::nullopt;
  long sector = 0;
  if (format == CdTimeFormat::Tmsf) {
    const long track = (*fields)[0];
    if (track < 1 || track > toc.TrackCount()) return std::nullopt;
    sector = toc.tracks[static_cast<std::size_t>(track - 1)].start + Offset(*fields, 1);
  } else {
    // "00:02:00" is sector 0; earlier addresses come out negative and are refused below.
    sector = Offset(*fields, 0) - kMsfOrigin;
  }
  // A tmsf offset may run past its own track, provided it lands in an audio track.
  if (!toc.AudioIndex(sector)) return std::nullopt;
  return sector;
}

}  // namespace veloria::gst
