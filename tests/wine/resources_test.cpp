// What Windows reads from Veloria.scr without running it: the description at string id 1, the
// icon, the manifest that declares it DPI-aware, the version resource, and the pictures.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/resource_ids.h"
#include "platform/win32/wic_picture.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

// Maps a fresh copy of the program as data for each test. TearDown frees the module before the
// fixture's members are destroyed, so the folder then deletes a file that is no longer mapped.
class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // With these flags no code of the program runs and no imports are resolved.
    module_ = LoadLibraryExA(folder_.Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the handle is still null.
    if (module_) FreeLibrary(module_);
  }
  // A failure to find, load or lock skips the later steps and gives an empty view. The bytes are
  // not copied: the view points into the mapped module and is valid until FreeLibrary.
  std::string_view Resource(LPCSTR name, LPCSTR type) const {
    HRSRC info = FindResourceA(module_, name, type);
    HGLOBAL loaded = info ? LoadResource(module_, info) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes ? std::string_view(static_cast<const char*>(bytes), SizeofResource(module_, info)) : std::string_view();
  }

  ProgramFolder folder_{"resources"};
  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, DescriptionIconManifestAndPreviewPicture) {
  char description[64] = {};
  EXPECT_EQ(LoadStringA(module_, 1, description, sizeof(description)), 7);
  EXPECT_STREQ(description, "Veloria");
  EXPECT_FALSE(Resource(MAKEINTRESOURCEA(IDI_VELORIA), MAKEINTRESOURCEA(14)).empty()) << "no icon";  // RT_GROUP_ICON

  const std::string_view manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  const size_t dpiAware = manifest.find("<dpiAware");
  ASSERT_NE(dpiAware, std::string_view::npos) << manifest;
  // The element may carry attributes, so its text starts after the next '>'. Only four characters
  // are compared: "true/pm" would pass as well.
  EXPECT_EQ(manifest.substr(manifest.find('>', dpiAware) + 1, 4), "true");

  const std::optional<Image> preview = DecodePicture(Resource("PREVIEW.JPG", MAKEINTRESOURCEA(10)));  // RT_RCDATA
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->width, 152);
  EXPECT_EQ(preview->height, 112);
}

TEST_F(ProgramResources, TheVersionResourceCarriesTheProjectsVersion) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(folder_.Program().c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(folder_.Program().c_str(), 0, size, info.data()));

  // VerQueryValueA hands out pointers into info, so the buffer must outlive fixed and the strings
  // read below.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const std::string fixedVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(fixedVersion, VELORIA_VERSION);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

  // Looks up one string under US English (0409) and Unicode (04B0). A missing entry becomes a
  // readable mismatch instead of a string built from null.
  const auto text = [&](const char* name) {
    char* value = nullptr;
    UINT chars = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    return VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &chars) && value
               ? std::string(value)
               : std::string("(missing)");
  };
  EXPECT_EQ(text("ProductName"), "Veloria");
  EXPECT_EQ(text("FileDescription"), "Veloria");
  EXPECT_EQ(text("OriginalFilename"), "Veloria.scr");
  EXPECT_EQ(text("FileVersion"), VELORIA_VERSION);
  EXPECT_EQ(text("ProductVersion"), VELORIA_VERSION);
  EXPECT_NE(text("LegalCopyright").find("Copyright"), std::string::npos);

  const std::string_view manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  EXPECT_NE(manifest.find(std::string("version=\"") + VELORIA_VERSION + ".0\""), std::string_view::npos)
      << "the manifest's version is the same: " << manifest;
}

}  // namespace
}  // namespace veloria::wine
