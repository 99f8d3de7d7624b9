// JPEG pictures as the preview reads them: any bytes give nothing or a picture within the cap.
#include <cstdlib>
#include <string_view>

#include "platform/x11/jpeg_image.h"

using namespace veloria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Image> image = DecodeJpeg(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!image) return 0;
  if (image->width <= 0 || image->height <= 0 || image->width > kMaxJpegSide || image->height > kMaxJpegSide ||
      image->rgb.size() != static_cast<std::size_t>(image->width) * image->height * 3)
    std::abort();
  return 0;
}
