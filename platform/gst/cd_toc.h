// A disc's table of contents and the position texts of the cdaudio device: "tt:mm:ss:ff" (track,
// then minutes, seconds and frames into it) in the tmsf time format, "mm:ss:ff" from the start of
// the disc's address space in msf. 75 frames (sectors) make a second. Track numbers count every
// track of the disc, data tracks too; only audio tracks hold positions that can be played.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veloria::gst {

enum class CdTimeFormat { Msf, Tmsf };

struct CdTrack {
  long start = 0;  // first sector
  long end = 0;    // first sector after it
  bool audio = true;
};

struct CdToc {
  std::vector<CdTrack> tracks;  // track 1 first

  int TrackCount() const { return static_cast<int>(tracks.size()); }
  // The track that holds the sector; the first or the last track for sectors outside them.
  int TrackAt(long sector) const;
  bool HasAudio() const { return AudioSectorCount() > 0; }

  // The audio tracks one after the other, as the device plays them: their sectors counted from 0.
  long AudioSectorCount() const;
  std::optional<long> DiscSector(long audioIndex) const;
  std::optional<long> AudioIndex(long discSector) const;
};

// The table of contents of the drive or BIN/CUE image (by its .cue or .bin file); nothing when it
// cannot be opened. A drive without a readable disc gives an empty table.
std::optional<CdToc> ReadCdToc(const std::string& source, bool image);

// The name of the system's default CD drive, or empty when there is none.
std::string DefaultCdDrive();

std::string FormatCdPosition(const CdToc& toc, long sector, CdTimeFormat format);

// The sector a position text names; nothing when it is no position or lies outside the audio
// tracks. Each field is a byte, as MCI packs it: a field above 255 names no position.
std::optional<long> ParseCdPosition(const CdToc& toc, const std::string& text, CdTimeFormat format);

}  // namespace veloria::gst
