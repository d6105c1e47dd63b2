// The drive-query contract compiles after <windows.h>, which defines DRIVE_FIXED and the other
// kind names as macros: the Windows build of the unit tests proves it (the Linux build has no
// such header). There the kinds are also those GetDriveTypeA answers, which the Windows queries
// pass straight on.
#ifdef _WIN32
#include <windows.h>
#endif

#include "toolkit/DriveQueries.h"

#ifdef _WIN32
namespace zalvek {

static_assert(static_cast<unsigned>(DriveKind::Unknown) == DRIVE_UNKNOWN);
static_assert(static_cast<unsigned>(DriveKind::NoRootDir) == DRIVE_NO_ROOT_DIR);
static_assert(static_cast<unsigned>(DriveKind::Removable) == DRIVE_REMOVABLE);
static_assert(static_cast<unsigned>(DriveKind::Fixed) == DRIVE_FIXED);
static_assert(static_cast<unsigned>(DriveKind::Remote) == DRIVE_REMOTE);
static_assert(static_cast<unsigned>(DriveKind::CdRom) == DRIVE_CDROM);
static_assert(static_cast<unsigned>(DriveKind::RamDisk) == DRIVE_RAMDISK);

}  // namespace zalvek
#endif
