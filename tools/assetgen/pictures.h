// Every picture of the program, drawn from code.
#pragma once

#include <string>
#include <vector>

#include "core/image.h"
#include "tools/assetgen/file_formats.h"

namespace veloria::assetgen {

// The scene's 64 x 64 glow sprite: a white core and a bluish halo around (32, 31.5), black from 24 px.
Image GlowSprite();

// The preview window's 152 x 112 picture: warm rays fanning out from the centre on black.
Image PreviewPicture();

// The dialog's fourteen 145 x 208 tap frames: a drop forms, falls, strikes and spreads a ripple.
std::vector<Image> TapFrames();

// The 12 x 12 choice marks.
Image EmptyMark();
Image ChosenMark();

// The six 64 x 25 button skins, with the file names they are stored under.
struct NamedImage {
  std::string name;
  Image image;
};
std::vector<NamedImage> ButtonSkins();

// The window icon at the given size (16 to 256), on a transparent ground.
RgbaImage WindowIcon(int size);

// The link label's 32 x 32 pointer, black and white on transparent; its hot spot is at (12, 10).
RgbaImage LinkCursor();

// A picture made factor times larger, each pixel a square.
RgbaImage Enlarged(const RgbaImage& image, int factor);

// All pictures side by side on a dark ground, small ones enlarged.
RgbaImage ContactSheet(const std::vector<std::vector<RgbaImage>>& rows);

// A 24-bit picture as one with full alpha.
RgbaImage WithAlpha(const Image& image);

}  // namespace veloria::assetgen
