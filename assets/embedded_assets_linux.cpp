/*
 * Finds an asset by walking the table in order; the view returned points at the table's own bytes,
 * not a copy.
 */
#include "assets/embedded_asset_table.h"
#include "assets/embedded_assets.h"

namespace veloria {

std::string_view EmbeddedAsset(std::string_view name) {
  for (std::size_t i = 0; i < embedded::kAssetCount; ++i) {
    const embedded::AssetEntry& entry = embedded::kAssets[i];
    if (name == entry.name) return {reinterpret_cast<const char*>(entry.bytes), entry.size};
  }
  return {};
}

}  // namespace veloria
