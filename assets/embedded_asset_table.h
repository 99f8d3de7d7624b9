// The Linux program's embedded files, as the build lists them.
#pragma once

#include <cstddef>

namespace veloria::embedded {

struct AssetEntry {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};

extern const AssetEntry kAssets[];
extern const std::size_t kAssetCount;

}  // namespace veloria::embedded
