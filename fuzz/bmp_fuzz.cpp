// BMP files as the program reads them (the sprite file, the skins and frames): any bytes decode
// to nothing or to a picture that survives writing and reading again unchanged.
#include <cstdlib>
#include <string_view>

#include "core/image.h"

using namespace veloria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Image> image = DecodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!image) return 0;
  if (image->width <= 0 || image->height <= 0 ||
      image->rgb.size() != static_cast<std::size_t>(image->width) * image->height * 3)
    std::abort();
  const std::optional<Image> again = DecodeBmp(EncodeBmp(*image));
  if (!again || again->width != image->width || again->height != image->height || again->rgb != image->rgb)
    std::abort();
  return 0;
}
