/*
 * Finds the program's and the user's folders through /proc, the XDG variables and the home folder,
 * and writes files by atomic replacement; the identity a write returns is what DeleteIfSame
 * compares before unlinking.
 */
#pragma once

#include "platform/files.h"

namespace veloria {

class PosixFiles final : public Files {
 public:
  std::string ProgramFolder() override;
  std::string CacheFolder() override;
  bool CanOpenForReading(const std::string& path) override;
  std::optional<FileIdentity> WriteWholeFile(const std::string& path, std::string_view bytes) override;
  bool DeleteIfSame(const std::string& path, const FileIdentity& written) override;
  bool CanWriteInFolder(const std::string& folder) override;
  std::string UserSettingsFolder() override;
  bool MakeFolders(const std::string& folder) override;
};

}  // namespace veloria
