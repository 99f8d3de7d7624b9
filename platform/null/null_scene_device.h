// The light scene's device on the null platform: the software device, drawing on one thread (the
// same pixels as on any number), its frames shown on the null form it draws into.
#pragma once

#include <memory>

#include "platform/d3d8.h"
#include "platform/forms.h"

namespace veloria {

// Null for a form that is not the null platform's.
std::shared_ptr<d3d::DirectX8> NullSceneDirectX(Form& window);

}  // namespace veloria
