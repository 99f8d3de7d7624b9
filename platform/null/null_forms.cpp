/*
 * Forms and pictures go to the caller as owning pointers, while NullForms keeps raw pointers to
 * them for later look-up. The forms write into the log that NullForms holds, so it must outlive
 * them. Place gives a form a canvas of its size, and ShowFrame stretches later frames into it.
 */
#include "platform/null/null_forms.h"

#include "core/image_stretch.h"

namespace veloria {

NullForm::NullForm(std::string title, WindowId handle, std::vector<std::string>& log)
    : caption(std::move(title)), handle_(handle), log_(log) {}

void NullForm::Place(int left, int top, int width, int height) {
  log_.push_back(caption + " placed");
  x = left;
  y = top;
  // A second Place drops what was drawn and ends any reference taken from Canvas.
  canvas = std::make_unique<NullSurface>(width, height);
}

void NullForm::Show() {
  log_.push_back(caption + " shown");
  shown = true;
}

void NullForm::ShowFrame(const Image& frame) {
  ++framesShown;
  // Before Place the canvas is 0 by 0: the frame is counted but not drawn.
  if (canvas->image.width > 0 && canvas->image.height > 0) Stretcher().ToImage(frame, canvas->image);
}

void NullForm::PressKey() {
  if (onKeyOrButton) onKeyOrButton();
}

std::unique_ptr<Form> NullForms::CreateForm(const std::string& caption) {
  auto form = std::make_unique<NullForm>(caption, 0x400001, log);
  forms.push_back(form.get());
  return form;
}

std::unique_ptr<Surface> NullForms::CreatePicture(int width, int height) {
  auto picture = std::make_unique<NullSurface>(width, height);
  pictures.push_back(picture.get());
  return picture;
}

void NullForms::CopyDesktop(Surface& picture, int left, int top, int width, int height) {
  // The origin is logged unless both parts are zero: 800x600 at 5,0 ends in "800x600 from 5,0".
  log.push_back("desktop copied " + std::to_string(width) + "x" + std::to_string(height) +
                (left || top ? " from " + std::to_string(left) + "," + std::to_string(top) : ""));
  auto& target = dynamic_cast<NullSurface&>(picture);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) target.SetPixel(x, y, desktopColour);
}

NullForm* NullForms::Find(const std::string& caption) const {
  // Newest first, so a caption used twice finds the later form.
  for (auto form = forms.rbegin(); form != forms.rend(); ++form)
    if ((*form)->caption == caption) return *form;
  return nullptr;
}

void NullProgram::EndNow() {
  ++ends;
  if (log) log->push_back("program ended");
}

}  // namespace veloria
