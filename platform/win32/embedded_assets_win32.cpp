#include <windows.h>

#include <string>

#include "assets/embedded_assets.h"

namespace veloria {
namespace {

// Only the names the build gives: lower-case letters, digits, '-' and '.'. Anything else could reach
// another resource ("#12" names a numeric id) or match regardless of case, unlike on Linux.
bool IsAssetName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  return true;
}

}  // namespace

std::string_view EmbeddedAsset(std::string_view name) {
  if (!IsAssetName(name)) return {};
  const std::string resourceName(name);
  HRSRC info = FindResourceA(nullptr, resourceName.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!info) return {};
  HGLOBAL loaded = LoadResource(nullptr, info);
  const DWORD size = SizeofResource(nullptr, info);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return {static_cast<const char*>(bytes), size};
}

}  // namespace veloria
