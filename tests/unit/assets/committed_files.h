// The files under assets/ and docs/ of the source tree, as committed.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "assets/embedded_assets.h"
#include "core/image.h"

namespace veloria::testing {

// The whole file; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string ReadSourceFile(const std::string& relativePath) {
  return ReadWholeFile(std::string(VELORIA_SOURCE_DIR) + "/" + relativePath);
}

inline std::uint32_t Le16(std::string_view b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
inline std::uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// The embedded 24-bit BMP picture of that name; an empty image (and a failure) when it is not one.
inline Image EmbeddedPicture(std::string_view name) {
  const std::string_view bytes = EmbeddedAsset(name);
  const std::optional<Image> image = DecodeBmp(bytes);
  EXPECT_TRUE(image) << name;
  if (!image) return {};
  EXPECT_EQ(Le16(bytes, 28), 24u) << name << ": bits a pixel";
  return *image;
}

}  // namespace veloria::testing
