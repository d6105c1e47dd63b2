#include "scan/StatusColours.h"

#include "toolkit/DriveQueries.h"

namespace zalvek {

Colour textColour(bool belowThreshold) {
  return belowThreshold ? colours::red : colours::green;
}

bool kindMayAlert(unsigned driveKind) {
  return driveKind != DRIVE_CDROM;
}

Colour normalBarColour(unsigned driveKind) {
  switch (driveKind) {
    case DRIVE_UNKNOWN:
    case DRIVE_NO_ROOT_DIR:
      return colours::grey;
    case DRIVE_REMOTE:
      return colours::yellow;
    default:
      return colours::lime;
  }
}

}  // namespace zalvek
