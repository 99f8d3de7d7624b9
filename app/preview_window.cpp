/*
 * Fits a child form and its picture to the area of a given host window. The size is measured in
 * pixels, held as 16-bit twips for the form, and turned back into pixels for the picture.
 */
#include "app/preview_window.h"

#include "core/number_text.h"
#include "platform/preview_form.h"

namespace veloria {

std::int16_t PixelsToTwips(std::int32_t pixels, double twipsPerPixel) {
  // At 15 twips a pixel, 152 pixels give 2280; 2185 pixels would give 32775, beyond 32767, and so
  // give 0.
  return RoundHalfEvenTo<std::int16_t>(static_cast<double>(pixels) * twipsPerPixel).value_or(0);
}

Veloria_R::Veloria_R(PreviewPlatform& platform, Program& program) : platform_(platform), program_(program) {}

Veloria_R::~Veloria_R() = default;

void Veloria_R::Embed(std::int32_t hostHandle) {
  ScreenRect host;
  platform_.GetWindowRect(hostHandle, host);
  const double twipsX = platform_.TwipsPerPixelX();
  const double twipsY = platform_.TwipsPerPixelY();
  const std::int16_t width = PixelsToTwips(host.right - host.left, twipsX);
  const std::int16_t height = PixelsToTwips(host.bottom - host.top, twipsY);

  form_ = platform_.LoadPreviewForm(kCaption);
  form_->OnUnload([this] { program_.EndNow(); });  // no other window is left in this mode
  form_->MakeChildWindow();
  form_->SetParent(hostHandle);
  form_->PlaceTwips(0, 0, width, height);
  // Derived from the rounded twips, not from the host's rectangle, so a form size of 0 makes the
  // picture 0 as well.
  form_->PlacePicture(0, 0, RoundHalfEvenTo<int>(width / twipsX).value_or(0),
                      RoundHalfEvenTo<int>(height / twipsY).value_or(0));
  form_->Show();
}

}  // namespace veloria
