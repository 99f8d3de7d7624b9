// A disc's table of contents and the position texts of the cdaudio device: "tt:mm:ss:ff" (track,
// then minutes, seconds and frames into it) in the tmsf time format, "mm:ss:ff" from the start of
// the disc's address space in msf. 75 frames (sectors) make a second.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veloria::gst {

enum class CdTimeFormat { Msf, Tmsf };

struct CdToc {
  std::vector<long> trackStarts;  // first sector of each track, track 1 first
  long leadout = 0;               // first sector after the last track

  int TrackCount() const { return static_cast<int>(trackStarts.size()); }
  // The track that holds the sector; the first or the last track for sectors outside them.
  int TrackAt(long sector) const;
};

// The table of contents of the drive or BIN/CUE image (by its .cue or .bin file); nothing when it
// cannot be opened. A drive without a readable disc gives an empty table.
std::optional<CdToc> ReadCdToc(const std::string& source, bool image);

// The name of the system's default CD drive, or empty when there is none.
std::string DefaultCdDrive();

std::string FormatCdPosition(const CdToc& toc, long sector, CdTimeFormat format);

// The sector a position text names; nothing when it is no position or lies outside the disc.
std::optional<long> ParseCdPosition(const CdToc& toc, const std::string& text, CdTimeFormat format);

}  // namespace veloria::gst
