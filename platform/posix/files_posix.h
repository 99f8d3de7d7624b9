#pragma once

#include "platform/files.h"

namespace veloria {

class PosixFiles final : public Files {
 public:
  std::string ProgramFolder() override;
  std::string CacheFolder() override;
  bool CanOpenForReading(const std::string& path) override;
  bool WriteWholeFile(const std::string& path, std::string_view bytes) override;
  bool Delete(const std::string& path) override;
};

}  // namespace veloria
