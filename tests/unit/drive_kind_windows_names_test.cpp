// The drive-query contract next to <windows.h>, which defines the kind names as macros. Defined
// here as that header defines them, ahead of everything, so that the Linux build proves it too.
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

#include "toolkit/DriveQueries.h"

#include <gtest/gtest.h>

namespace zalvek {
namespace {

// The codes are those GetDriveTypeA returns, so the Windows queries pass them straight on.
TEST(DriveKind, CodesAreThoseOfTheWindowsDriveTypeQuery) {
  const struct {
    DriveKind kind;
    unsigned windowsCode;
  } cases[] = {
      {DriveKind::Unknown, DRIVE_UNKNOWN},     {DriveKind::NoRootDir, DRIVE_NO_ROOT_DIR},
      {DriveKind::Removable, DRIVE_REMOVABLE}, {DriveKind::Fixed, DRIVE_FIXED},
      {DriveKind::Remote, DRIVE_REMOTE},       {DriveKind::CdRom, DRIVE_CDROM},
      {DriveKind::RamDisk, DRIVE_RAMDISK},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<unsigned>(c.kind), c.windowsCode);
  // A code beyond the known kinds passes through unchanged.
  EXPECT_EQ(static_cast<unsigned>(DriveKind{DRIVE_RAMDISK + 1}), 7u);
}

}  // namespace
}  // namespace zalvek
