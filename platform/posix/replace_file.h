// Replacing a file beside the program as one step: readers see the old file or the new one, never
// a part, and a link at the name is replaced rather than written through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace veloria {

// Writes the bytes to a new hidden file in the same folder (".<name>.XXXXXX"), flushed to disk,
// then renames it over the path. Temporary files that an interrupted earlier write of the same
// name left behind are removed first. A regular file at the path keeps its permissions; one that
// this user may not write (no write permission for him, or no write bit at all, which holds for
// root too, as a read-only file does on Windows) is left as it is. The new file, or nothing when
// it could not be made (no temporary file is left then).
std::optional<FileIdentity> ReplaceFile(const std::string& path, std::string_view bytes);

// The identity of what the name itself points to (a link is not followed), when it is a regular file.
std::optional<FileIdentity> RegularFileAt(const std::string& path);

}  // namespace veloria
