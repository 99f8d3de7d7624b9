// The program's folder and the few file operations the system needs.
#pragma once

#include <string>
#include <string_view>

namespace veloria {

class Files {
 public:
  virtual ~Files() = default;

  // The folder that holds the program file itself, as the platform reports it, without a
  // trailing separator. Never the current directory.
  virtual std::string ProgramFolder() = 0;

  // True when the path names a file that can be opened for sequential reading. Folders,
  // missing files and files locked against reading give false.
  virtual bool CanOpenForReading(const std::string& path) = 0;

  // Writes the bytes as the whole new content of the file. False on failure.
  virtual bool WriteWholeFile(const std::string& path, std::string_view bytes) = 0;

  // Deletes the file. False when there was nothing to delete or it could not be deleted.
  virtual bool Delete(const std::string& path) = 0;

  // True when this user can make a new file in the folder.
  virtual bool CanWriteInFolder(const std::string& folder) = 0;

  // The user's own folder for the program's settings: $XDG_CONFIG_HOME/veloria (by default
  // ~/.config/veloria) on Linux, %LOCALAPPDATA%\Veloria on Windows. Empty when the platform names
  // none. It need not exist yet.
  virtual std::string UserSettingsFolder() = 0;

  // Makes the folder and the parents it lacks. True when the folder exists afterwards.
  virtual bool MakeFolders(const std::string& folder) = 0;
};

}  // namespace veloria
