// What Windows reads from Veloria.scr without running it: the description at string id 1, the
// icon, the manifest (the systems, the common controls 6, DPI awareness), the version resource,
// and the pictures.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/resource_ids.h"
#include "platform/win32/wic_picture.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

// Each test gets its own copy of the program, mapped as data: none of its code runs and its
// imports are not resolved. TearDown frees the mapping before the member folder_ is destroyed and
// removes the folder, because Windows does not delete a file that is still mapped.
class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(folder_.Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // Google Test calls TearDown even after the assertion in SetUp has failed, and module_ is then
    // still null.
    if (module_) FreeLibrary(module_);
  }
  // A null from one step passes through the later ones, so an absent resource gives an empty view.
  // The view points into the mapped module and must not be used after TearDown.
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
  // The returned count leaves out the terminating zero.
  EXPECT_EQ(LoadStringA(module_, 1, description, sizeof(description)), 7);
  EXPECT_STREQ(description, "Veloria");
  EXPECT_FALSE(Resource(MAKEINTRESOURCEA(IDI_VELORIA), MAKEINTRESOURCEA(14)).empty()) << "no icon";  // RT_GROUP_ICON

  // The manifest: the systems it is made for, Vista to 10/11; the common controls 6; per-monitor
  // DPI awareness, in the old element and the new.
  const std::string_view manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  // Takes the text after the start tag's '>' up to the next '<'. The callers end the element name
  // with a space, since "<dpiAware" alone would also match the beginning of "<dpiAwareness".
  const auto element = [&](std::string_view start) {
    const size_t at = manifest.find(start);
    if (at == std::string_view::npos) return std::string_view("(missing)");
    const size_t text = manifest.find('>', at) + 1;
    return manifest.substr(text, manifest.find('<', text) - text);
  };
  EXPECT_EQ(element("<dpiAware "), "true/pm");
  EXPECT_EQ(element("<dpiAwareness "), "PerMonitorV2, PerMonitor");
  // Compared as plain text, so the manifest must spell the element exactly like this, with no
  // space before the closing slash.
  for (const char* system : {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
    EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + system + "\"/>"), std::string_view::npos) << system;
  const size_t controls = manifest.find("name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_NE(controls, std::string_view::npos) << manifest;
  // Cuts out the single element around the name, from the '<' before it to the next "/>", so that
  // a version or token standing elsewhere in the manifest cannot satisfy the two checks below.
  const std::string_view identity =
      manifest.substr(manifest.rfind('<', controls), manifest.find("/>", controls) - manifest.rfind('<', controls));
  EXPECT_NE(identity.find("version=\"6.0.0.0\""), std::string_view::npos) << identity;
  EXPECT_NE(identity.find("publicKeyToken=\"6595b64144ccf1df\""), std::string_view::npos) << identity;
  EXPECT_NE(manifest.rfind("<dependentAssembly>", controls), std::string_view::npos) << "a dependency";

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

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // fixed is set to point into info, so the buffer must outlive every use of it.
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  // Each 32-bit half packs two numbers, the more significant in the high word: 0x00010002 and
  // 0x00030000 read as "1.2.3". The fourth number, the low word of the second half, is left out
  // here and must be 0.
  const std::string fixedVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(fixedVersion, VELORIA_VERSION);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

  // Looks a string up in the block for language 0x0409 and code page 0x04B0 (1200, Unicode). An
  // absent entry becomes "(missing)", so the comparison fails with a readable message and no null
  // pointer reaches std::string.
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
