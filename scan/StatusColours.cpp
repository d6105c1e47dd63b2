/*
 * Maps the threshold test and the drive's kind to a row's colours, and exempts CD-ROM drives from
 * the alert.
 */
#include "scan/StatusColours.h"

namespace zalvek {

Colour textColour(bool belowThreshold) {
  return belowThreshold ? colours::red : colours::green;
}

bool kindMayAlert(DriveKind driveKind) {
  return driveKind != DriveKind::CdRom;
}

Colour normalBarColour(DriveKind driveKind) {
  switch (driveKind) {
    case DriveKind::Unknown:
    case DriveKind::NoRootDir:
      return colours::grey;
    case DriveKind::Remote:
      return colours::yellow;
    // Fixed and CD-ROM drives both end here.
    default:
      return colours::lime;
  }
}

}  // namespace zalvek
