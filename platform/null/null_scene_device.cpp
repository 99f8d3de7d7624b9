/*
 * Frames from the software device reach the form through a raw pointer, so the form must outlive
 * the device.
 */
#include "platform/null/null_scene_device.h"

#include "platform/null/null_forms.h"
#include "platform/soft/soft_device.h"

namespace veloria {

std::shared_ptr<d3d::DirectX8> NullSceneDirectX(Form& window) {
  auto* form = dynamic_cast<NullForm*>(&window);
  if (!form) return nullptr;
  return soft::CreateSoftDirectX8([form](const Image& frame) { form->ShowFrame(frame); }, 1);
}

}  // namespace veloria
