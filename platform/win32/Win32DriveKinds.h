#pragma once

// toolkit/DriveQueries.h names its drive kinds as <windows.h> names its macros, with the same
// values. The macros go, so that the header's enumeration can be declared; its constants serve
// in their place. Include this instead of toolkit/DriveQueries.h in this folder.
#include <windows.h>

#undef DRIVE_UNKNOWN
#undef DRIVE_NO_ROOT_DIR
#undef DRIVE_REMOVABLE
#undef DRIVE_FIXED
#undef DRIVE_REMOTE
#undef DRIVE_CDROM
#undef DRIVE_RAMDISK

#include "toolkit/DriveQueries.h"
