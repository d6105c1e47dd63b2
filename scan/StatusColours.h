#pragma once

#include "toolkit/Colour.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// The colours a present row takes after its measurement, and the one kind of drive that never
// raises the alert.

// Rate and comment texts: red below the threshold, green otherwise.
Colour textColour(bool belowThreshold);

// Every kind but the CD-ROM drive may raise the alert.
bool kindMayAlert(DriveKind driveKind);

// The bar of a drive that does not alert: grey when the kind is unknown or nothing is behind the
// letter, yellow for a network drive, lime for every other kind.
Colour normalBarColour(DriveKind driveKind);

}  // namespace zalvek
