// Icons made from the program's pictures: the image picked for each size, and what an icon draws
// over a background, pixel by pixel, against the picture it was made from.

#include <windows.h>
//
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <vector>

#include "platform/win32/Win32Icons.h"
#include "resources/pictures/Pictures.h"
#include "tests/windows/Win32IconPixels.h"

namespace zalvek {
namespace {

using test::pixelsOffPicture;

Picture toolkitPicture(const pictures::Picture& p) {
  return {p.width, p.height, {p.pixels.begin(), p.pixels.end()}};
}

int widthOf(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

TEST(Win32Icons, EachSizeGetsTheImageNearestToIt) {
  Win32Icons icons;
  const IconHandle handle = icons.create(
      {toolkitPicture(pictures::programIcon32()), toolkitPicture(pictures::programIcon16())});
  ASSERT_NE(handle, 0u);
  struct Row {
    int asked;
    int width;
  };
  for (const Row& row : {Row{32, 32}, Row{16, 16}, Row{48, 32}, Row{20, 16}, Row{8, 16},
                         Row{24, 32} /* as near to both: the larger */}) {
    EXPECT_EQ(widthOf(icons.icon(handle, row.asked)), row.width) << row.asked;
  }
  // One picture serves every size.
  const IconHandle single = icons.create({toolkitPicture(pictures::imageListPicture(1))});
  EXPECT_NE(single, handle);
  EXPECT_EQ(widthOf(icons.icon(single, 32)), 16);

  icons.destroy(handle);
  EXPECT_EQ(icons.icon(handle, 32), nullptr);
  EXPECT_EQ(icons.icon(0, 32), nullptr);
  EXPECT_NE(icons.icon(single, 16), nullptr);
}

TEST(Win32Icons, AnIconDrawsItsPictureAndLeavesTheTransparentPartAlone) {
  for (const pictures::Picture& source :
       {pictures::programIcon32(), pictures::programIcon16(), pictures::imageListPicture(0),
        pictures::imageListPicture(1)}) {
    HICON icon = Win32Icons::fromPicture(toolkitPicture(source));
    ASSERT_NE(icon, nullptr);
    // Two backgrounds, so that a transparent pixel cannot pass for a painted one.
    for (COLORREF background : {RGB(0x12, 0x34, 0x56), RGB(0xFE, 0xDC, 0xBA)}) {
      EXPECT_EQ(pixelsOffPicture(icon, source, background), 0)
          << source.width << "x" << source.height << " over " << std::hex << background;
    }
    DestroyIcon(icon);
  }
}

TEST(Win32Icons, NoIconFromAnEmptyOrShortPicture) {
  EXPECT_EQ(Win32Icons::fromPicture({}), nullptr);
  EXPECT_EQ(Win32Icons::fromPicture({4, 4, std::vector<std::uint32_t>(15, 0xFF000000)}), nullptr);
  Win32Icons icons;
  const IconHandle handle = icons.create({Picture{}});
  EXPECT_NE(handle, 0u);  // a handle all the same; it shows no picture
  EXPECT_EQ(icons.icon(handle, 16), nullptr);
}

}  // namespace
}  // namespace zalvek
