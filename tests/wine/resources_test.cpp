// What Windows reads from Veloria.scr without running it: the description at string id 1, the
// icon, the manifest that declares it DPI-aware, and the pictures.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/win32/resource_ids.h"
#include "platform/win32/wic_picture.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(folder_.Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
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
  EXPECT_EQ(manifest.substr(manifest.find('>', dpiAware) + 1, 4), "true");

  const std::optional<Image> preview = DecodePicture(Resource("PREVIEW.JPG", MAKEINTRESOURCEA(10)));  // RT_RCDATA
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->width, 152);
  EXPECT_EQ(preview->height, 112);
}

}  // namespace
}  // namespace veloria::wine
