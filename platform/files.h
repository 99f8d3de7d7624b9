// The program's folder and the few file operations the system needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veloria {

// Which file a name pointed to when it was written (device, file number and change time, or on
// Windows the volume and file index), so that it is deleted later only while it is still that
// file: a file made anew under the name after a delete may get the same number, not the same time.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t changed = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class Files {
 public:
  virtual ~Files() = default;

  // The folder that holds the program file itself, as the platform reports it, without a
  // trailing separator. Never the current directory.
  virtual std::string ProgramFolder() = 0;

  // A folder of the user's own for files the program makes for itself (the help page it opens),
  // made when missing, without a trailing separator; empty when there is none.
  virtual std::string CacheFolder() = 0;

  // True when the path names a file that can be opened for sequential reading. Folders,
  // missing files and files locked against reading give false.
  virtual bool CanOpenForReading(const std::string& path) = 0;

  // Writes the bytes under a new temporary name in the same folder and renames that over the
  // path, so a link at the path is replaced, never written through. The new file, or nothing on
  // failure (the temporary file is then gone).
  virtual std::optional<FileIdentity> WriteWholeFile(const std::string& path, std::string_view bytes) = 0;

  // Deletes the file at the path only while it is still the one that WriteWholeFile made. False
  // when there was nothing to delete, another file stands there now, or it could not be deleted.
  virtual bool DeleteIfSame(const std::string& path, const FileIdentity& written) = 0;

  // True when this user can make a new file in the folder.
  virtual bool CanWriteInFolder(const std::string& folder) = 0;

  // The user's own folder for the program's settings: $XDG_CONFIG_HOME/veloria (by default
  // ~/.config/veloria) on Linux, %LOCALAPPDATA%\Veloria on Windows. Empty when the platform names
  // none. It need not exist yet.
  virtual std::string UserSettingsFolder() = 0;

  // Makes the folder and the parents it lacks. True when the folder exists afterwards and the
  // program may keep its files there: on POSIX only a folder of this user's own that nobody else
  // may write in (not a link); on Windows any folder (the user's local application data is his).
  virtual bool MakeFolders(const std::string& folder) = 0;
};

// The whole content of the file when it is a regular file of at most maxBytes bytes. It is
// opened without blocking, so a FIFO or a device at the path never hangs the caller; a folder, a
// device, a FIFO, a larger file and a read error give nothing (on POSIX errno then tells why:
// ENOENT when nothing is there).
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace veloria
