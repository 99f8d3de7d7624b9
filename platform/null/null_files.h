// The null platform's file store: files as bytes in memory by path, the folders that cannot be
// written or made, and what was written and deleted, for a test to look at and to set up.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/files.h"

namespace veloria {

class NullFiles final : public Files {
 public:
  std::string programFolder = "/opt/veloria";
  std::set<std::string> readable;              // paths that open for reading
  std::map<std::string, std::string> written;  // path -> bytes
  std::set<std::string> deleted;
  std::set<std::string> unwritableFolders;
  std::string userSettingsFolder = "/home/user/.config/veloria";
  std::set<std::string> madeFolders;
  std::set<std::string> sharedFolders;              // folders that other users may change: MakeFolders refuses them
  std::map<std::string, std::uint64_t> identities;  // path -> the number of the write that made it

  std::string cacheFolder = "/home/user/.cache/veloria";

  std::string ProgramFolder() override { return programFolder; }
  std::string CacheFolder() override { return cacheFolder; }
  bool CanOpenForReading(const std::string& path) override { return readable.count(path) || written.count(path); }

  // Nothing is written into a folder that cannot be written.
  std::optional<FileIdentity> WriteWholeFile(const std::string& path, std::string_view bytes) override {
    if (unwritableFolders.count(path.substr(0, path.find_last_of("/\\")))) return std::nullopt;
    written[path] = std::string(bytes);
    identities[path] = ++writes_;
    return FileIdentity{0, writes_};
  }
  bool DeleteIfSame(const std::string& path, const FileIdentity& file) override {
    const auto identity = identities.find(path);
    if (identity == identities.end() || identity->second != file.index) return false;
    identities.erase(identity);
    deleted.insert(path);
    return written.erase(path) + readable.erase(path) > 0;
  }
  bool CanWriteInFolder(const std::string& folder) override { return !unwritableFolders.count(folder); }
  std::string UserSettingsFolder() override { return userSettingsFolder; }
  bool MakeFolders(const std::string& folder) override {
    madeFolders.insert(folder);
    return !sharedFolders.count(folder);
  }

 private:
  std::uint64_t writes_ = 0;
};

}  // namespace veloria
