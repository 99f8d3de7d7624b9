/*
 * Decodes embedded BMP assets into GDI pictures and fills pictures with a single colour.
 */
#include "platform/win32/picture_assets_win32.h"

#include <optional>

#include "assets/embedded_assets.h"
#include "core/image.h"

namespace veloria {

std::unique_ptr<Win32Picture> AssetPicture(std::string_view name, int width, int height) {
  const std::optional<Image> image = DecodeBmp(EmbeddedAsset(name));
  if (!image) return std::make_unique<Win32Picture>(width, height);
  auto picture = std::make_unique<Win32Picture>(image->width, image->height);
  DrawImage(picture->dc(), *image, 0, 0);
  return picture;
}

void Fill(Win32Picture& picture, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT all{0, 0, picture.Width(), picture.Height()};
  FillRect(picture.dc(), &all, brush);
  DeleteObject(brush);
}

}  // namespace veloria
