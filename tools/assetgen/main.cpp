// Draws every picture of the program and writes the files under the given folder, and a contact
// sheet of them all:
//   veloria-assetgen <assets folder> <contact sheet .png>
// The output depends on nothing but this code (no clock, fixed seeds), so running it again over the
// committed files changes nothing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "tools/assetgen/file_formats.h"
#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {
namespace {

// A finished file waiting to be written; the name is relative to the assets folder.
struct OutputFile {
  std::string name;
  std::string bytes;
};

constexpr int kJpegQuality = 92;

// Replaces an existing file. Binary mode keeps Windows from expanding newline bytes inside the
// pictures.
void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings out errors that buffering would otherwise hide until the
  // destructor, which cannot report them.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Pads with a zero, 3 becoming "03", so that names sort in frame order up to 99.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

int Run(const std::filesystem::path& folder, const std::filesystem::path& sheetPath) {
  std::vector<OutputFile> files;
  std::vector<std::vector<RgbaImage>> sheet(4);

  const Image glow = GlowSprite();
  files.push_back({"glow-sprite.bmp", EncodeBmp(glow)});
  sheet[0].push_back(Enlarged(WithAlpha(glow), 2));

  const Image preview = PreviewPicture();
  files.push_back({"preview.jpg", EncodeJpeg(preview, kJpegQuality)});
  sheet[0].push_back(Enlarged(WithAlpha(preview), 2));

  const Image marks[] = {EmptyMark(), ChosenMark()};
  files.push_back({"mark-empty.bmp", EncodeBmp(marks[0])});
  files.push_back({"mark-chosen.bmp", EncodeBmp(marks[1])});
  for (const Image& mark : marks) sheet[0].push_back(Enlarged(WithAlpha(mark), 4));

  std::vector<RgbaImage> icons;
  for (int size : {16, 32, 48}) {
    icons.push_back(WindowIcon(size));
    files.push_back({"veloria-" + std::to_string(size) + ".png", EncodePng(icons.back())});
    sheet[0].push_back(icons.back());
  }
  // The larger sizes are for the desktop's icon theme and Windows' large views only: they live in
  // icons/, which is not compiled into the programs.
  for (int size : {64, 128, 256}) {
    const RgbaImage icon = WindowIcon(size);
    files.push_back({"icons/veloria-" + std::to_string(size) + ".png", EncodePng(icon)});
    if (size == 256) icons.push_back(icon);
  }
  files.push_back({"veloria.ico", EncodeIco(icons)});

  const RgbaImage cursor = LinkCursor();
  files.push_back({"link-cursor.png", EncodePng(cursor)});
  files.push_back({"link.cur", EncodeMonochromeCur(cursor, kLinkCursorHotSpotX, kLinkCursorHotSpotY)});
  sheet[0].push_back(Enlarged(cursor, 2));

  for (const NamedImage& skin : ButtonSkins()) {
    files.push_back({skin.name, EncodeBmp(skin.image)});
    sheet[1].push_back(Enlarged(WithAlpha(skin.image), 2));
  }

  const std::vector<Image> frames = TapFrames();
  for (size_t i = 0; i < frames.size(); ++i) {
    files.push_back({"tap-" + TwoDigits(static_cast<int>(i)) + ".bmp", EncodeBmp(frames[i])});
    sheet[i < 7 ? 2 : 3].push_back(WithAlpha(frames[i]));
  }

  std::filesystem::create_directories(folder / "icons");
  for (const OutputFile& file : files) Write(folder / file.name, file.bytes);
  if (sheetPath.has_parent_path()) std::filesystem::create_directories(sheetPath.parent_path());
  Write(sheetPath, EncodePng(ContactSheet(sheet)));
  return 0;
}

}  // namespace
}  // namespace veloria::assetgen

// Exits with 2 on a wrong argument count, 1 when drawing or writing throws, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <assets folder> <contact sheet .png>\n", argv[0]);
    return 2;
  }
  try {
    return veloria::assetgen::Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
}
