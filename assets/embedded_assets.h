// The pictures the windows show, compiled into the program: on Linux as arrays of the veloria_assets
// library, on Windows as RCDATA resources of Veloria.scr under the same names. They are made by
// tools/assetgen and kept under assets/; a picture never comes from the current directory.
//
// Names (all 24-bit pictures are BMP files, decoded with core/image.h's DecodeBmp):
//   glow-sprite.bmp              64 x 64 glow sprite of the scene
//   preview.jpg                  152 x 112 JPEG of the preview window
//   tap-00.bmp ... tap-13.bmp    the fourteen 145 x 208 frames of the dialog's tap animation
//   mark-empty.bmp               12 x 12 choice mark, not chosen (empty grey square)
//   mark-chosen.bmp              12 x 12 choice mark, chosen (filled blue square)
//   skin-normal.bmp, skin-highlight.bmp, skin-highlight-select.bmp, skin-selected.bmp,
//   skin-pressed.bmp, skin-disable.bmp
//                                the six 64 x 25 button skins (only their outer 4-pixel ring shows)
//   veloria.ico                  the window icon: 16, 32 and 48 px images, and 256 px as PNG (Windows)
//   veloria-16.png, veloria-32.png, veloria-48.png
//                                the same icon as PNG files with alpha (X11 _NET_WM_ICON, GTK)
//   link.cur                     32 x 32 two-colour link pointer, hot spot (12, 10) (Windows)
//   link-cursor.png              the same pointer with alpha, for an X11 cursor image
//   veloria-help.html            the help page that the settings dialog's link opens (from docs/)
#pragma once

#include <string_view>

namespace veloria {

// The bytes of the named file as generated; an empty view when there is no such asset.
std::string_view EmbeddedAsset(std::string_view name);

// Where the link pointer's hot spot lies in link-cursor.png (link.cur carries it itself).
inline constexpr int kLinkCursorHotSpotX = 12;
inline constexpr int kLinkCursorHotSpotY = 10;

}  // namespace veloria
