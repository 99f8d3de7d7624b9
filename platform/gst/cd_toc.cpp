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

std::optional<std::vector<long>> Fields(const std::string& text, std::size_t most) {
  std::vector<long> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    const std::optional<long> field = WholeNumber(std::string_view(text).substr(start, colon - start));
    if (!field) return std::nullopt;
    fields.push_back(*field);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (fields.size() > most) return std::nullopt;
  return fields;
}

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

int CdToc::TrackAt(long sector) const {
  int track = 1;
  for (int i = 0; i < TrackCount(); ++i)
    if (sector >= trackStarts[static_cast<std::size_t>(i)]) track = i + 1;
  return track;
}

std::optional<CdToc> ReadCdToc(const std::string& source, bool image) {
  std::unique_ptr<CdIo_t, void (*)(CdIo_t*)> cd(cdio_open(source.c_str(), image ? DRIVER_BINCUE : DRIVER_DEVICE),
                                                 cdio_destroy);
  if (!cd) return std::nullopt;
  CdToc toc;
  const track_t first = cdio_get_first_track_num(cd.get());
  const track_t count = cdio_get_num_tracks(cd.get());
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return toc;
  for (track_t i = 0; i < count; ++i) toc.trackStarts.push_back(cdio_get_track_lsn(cd.get(), static_cast<track_t>(first + i)));
  toc.leadout = cdio_get_track_lsn(cd.get(), CDIO_CDROM_LEADOUT_TRACK);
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
  if (format == CdTimeFormat::Msf) return Msf(sector + kMsfOrigin);
  const int track = toc.TrackAt(sector);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:", track);
  return text + Msf(sector - toc.trackStarts[static_cast<std::size_t>(track - 1)]);
}

std::optional<long> ParseCdPosition(const CdToc& toc, const std::string& text, CdTimeFormat format) {
  const std::optional<std::vector<long>> fields = Fields(text, format == CdTimeFormat::Tmsf ? 4 : 3);
  if (!fields) return std::nullopt;
  long sector = 0;
  if (format == CdTimeFormat::Tmsf) {
    const long track = (*fields)[0];
    if (track < 1 || track > toc.TrackCount()) return std::nullopt;
    sector = toc.trackStarts[static_cast<std::size_t>(track - 1)] + Offset(*fields, 1);
  } else {
    sector = Offset(*fields, 0) - kMsfOrigin;
  }
  if (toc.trackStarts.empty() || sector < toc.trackStarts.front() || sector >= toc.leadout) return std::nullopt;
  return sector;
}

}  // namespace veloria::gst
