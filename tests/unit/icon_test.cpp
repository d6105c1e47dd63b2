/*
 * Checks when an Icon makes, keeps and gives back its backend handle, and how pictures pass
 * between Icon, ImageList and the program's form. The first three tests put their icons directly
 * on a SimBackend, whose liveIcons() and iconImages() show which handles still exist; the last two
 * read the form of a whole SimProgram. The backend is declared before the icons that use it, so it
 * outlives them.
 */
#include <gtest/gtest.h>

#include "platform/sim/SimBackend.h"
#include "tests/support/SimProgram.h"
#include "toolkit/Icon.h"
#include "toolkit/ImageList.h"

namespace zalvek {
namespace {

Picture solid(int size, std::uint32_t argb) {
  return {size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), argb)};
}

TEST(Icon, HandleIsMadeOnceAndGivenBackWhenThePictureChanges) {
  SimBackend sim;
  {
    // The inner block ends the icon's life while sim still exists, so the last check can see what
    // the destructor did.
    Icon icon(&sim);
    EXPECT_EQ(icon.handle(), 0u) << "an empty icon has no handle";
    icon.setImages({solid(16, 0xFF00FF00)});
    const IconHandle first = icon.handle();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(icon.handle(), first);
    icon.setImages({solid(16, 0xFF00FF00)});
    EXPECT_EQ(icon.handle(), first) << "the same picture keeps its handle";
    EXPECT_EQ(sim.liveIcons(), 1u);

    icon.setImages({solid(16, 0xFFFF0000)});
    // Checked before handle() is called again, so setImages() itself must have destroyed the old
    // handle.
    EXPECT_EQ(sim.iconImages(first), nullptr) << "the old handle is destroyed";
    const IconHandle second = icon.handle();
    EXPECT_NE(second, first);
    ASSERT_NE(sim.iconImages(second), nullptr);
    EXPECT_EQ(sim.iconImages(second)->front().pixel(3, 3), 0xFFFF0000u);

    icon.clear();
    EXPECT_EQ(icon.handle(), 0u);
    EXPECT_EQ(sim.liveIcons(), 0u);
    icon.setImages({solid(16, 1)});
    // Called for its effect: without a live handle here, the count after the block would be 0
    // whatever the destructor did.
    icon.handle();
  }
  EXPECT_EQ(sim.liveIcons(), 0u) << "destroying the icon gives its handle back";
}

TEST(Icon, AssignCopiesThePictureAndNothingEmpties) {
  SimBackend sim;
  Icon a(&sim), b(&sim);
  a.setImages({solid(32, 1), solid(16, 2)});
  b.assign(&a);
  EXPECT_EQ(b.images(), a.images());
  EXPECT_NE(b.handle(), a.handle()) << "each object owns its own handle";
  b.assign(&b);
  EXPECT_EQ(b.images().size(), 2u) << "assigning an icon to itself changes nothing";
  b.assign(nullptr);
  EXPECT_TRUE(b.empty());
}

TEST(ImageList, GetIconTakesOnePictureAndEmptiesOutsideTheList) {
  SimBackend sim;
  ImageList list(nullptr);
  list.add(solid(16, 0xFF0000FF));
  list.add(solid(16, 0xFFFFFF00));
  Icon icon(&sim);
  list.getIcon(1, icon);
  ASSERT_EQ(icon.images().size(), 1u);
  EXPECT_EQ(icon.images()[0], list.picture(1));
  const IconHandle shown = icon.handle();
  list.getIcon(1, icon);
  EXPECT_EQ(icon.handle(), shown) << "the icon already shown is not made again";
  // Two pictures make 0 and 1 the valid indexes. The icon still holds picture 1 here, so being
  // empty afterwards shows that getIcon() cleared it.
  list.getIcon(2, icon);
  EXPECT_TRUE(icon.empty());
  list.getIcon(-1, icon);
  EXPECT_TRUE(icon.empty());
}

TEST(FormIcon, TheWindowStartsWithTheProgramIconAndTheImageListHoldsBothPictures) {
  test::SimProgram program;
  const Icon& icon = program.form->icon();
  ASSERT_EQ(icon.images().size(), 2u);
  EXPECT_EQ(icon.images()[0].width, 32);
  EXPECT_EQ(icon.images()[1].width, 16);

  ImageList& list = *program.form->ImageList1;
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.picture(0), icon.images()[1]) << "picture 0 is the program icon at 16x16";
  EXPECT_NE(list.picture(1), list.picture(0));
  // The shift leaves the alpha byte of the ARGB value, so 0 means a fully transparent pixel.
  EXPECT_EQ(list.picture(1).pixel(0, 0) >> 24, 0u) << "the alert picture's corner is masked";
}

TEST(FormIcon, SettingTheIconCopiesIt) {
  test::SimProgram program;
  Icon alert(&program.sim);
  program.form->ImageList1->getIcon(1, alert);
  program.form->setIcon(alert);
  EXPECT_EQ(program.form->icon().images(), alert.images());
  alert.clear();
  // One picture, not the two the form started with: setIcon() replaced the whole set.
  EXPECT_EQ(program.form->icon().images().size(), 1u) << "the window keeps its own copy";
}

}  // namespace
}  // namespace zalvek
