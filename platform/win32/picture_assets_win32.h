// Pictures of the assets on Windows, and filling a picture with one colour.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "platform/win32/win32_surface.h"

namespace veloria {

// The named BMP asset as a picture; black of the given size when it is missing or damaged.
std::unique_ptr<Win32Picture> AssetPicture(std::string_view name, int width, int height);

void Fill(Win32Picture& picture, COLORREF colour);

// A GDI object that is deleted with its owner.
struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

}  // namespace veloria
