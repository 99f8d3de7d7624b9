// The icon and the link pointer as Windows loads them from the program's resources.
#include <gtest/gtest.h>

#include <windows.h>

#include "assets/embedded_assets.h"
#include "platform/win32/resource_ids.h"

namespace veloria {
namespace {

TEST(IconCursorResourcesTest, IconLoadsAtEachOfItsSizes) {
  for (int size : {16, 32, 48, 256}) {
    // Loaded without LR_SHARED, so the icon belongs to the test and is destroyed at the end of the
    // pass.
    HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_VELORIA), IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // GetIconInfo creates new bitmaps for the colours and the mask; the caller must delete both,
    // apart from the icon itself.
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
    BITMAP colour{};
    ASSERT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
  }
}

TEST(IconCursorResourcesTest, LinkPointerLoadsWithItsHotSpot) {
  // LoadCursorA returns a shared cursor, which must not be destroyed; only the bitmaps from
  // GetIconInfo are released below.
  HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_LINK));
  ASSERT_NE(cursor, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, static_cast<DWORD>(kLinkCursorHotSpotX));
  EXPECT_EQ(info.yHotspot, static_cast<DWORD>(kLinkCursorHotSpotY));
  // A black and white cursor has no colour bitmap, as its mask bitmap holds both planes, so this
  // handle may be null.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

}  // namespace
}  // namespace veloria
