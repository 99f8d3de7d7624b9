#pragma once

#include "platform/files.h"

namespace veloria {

// True when the folder (a link at its name does not count) belongs to this user and nobody else
// may change what it holds: no write bit for the group or for others. Only such a folder is
// trusted with the program's own files, since another user who may write in it could plant a
// link there that leads a write into one of this user's files.
bool IsOwnPrivateFolder(const std::string& folder);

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
