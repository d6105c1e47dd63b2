#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/Fixed4.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// What the drive's kind adds to its comment: " (Local -" and " (Réseau -" open a parenthesis that
// the volume label and ")" close, " (CD-ROM)" closes its own; every other kind adds nothing.
std::string_view kindSuffix(DriveKind driveKind);

// The rate column: the whole free percentage, sign and all, then "%libre" ("26%libre").
std::string rateText(std::int32_t freeRate);

// The volume name up to its first NUL, at most 256 characters.
std::string volumeLabelText(std::string label);

// The start of the comment: the free size text, then the total size text (each empty up to
// 1 000 000 bytes).
std::string freeAndTotalText(Fixed4 freeBytes, Fixed4 totalBytes, std::string_view separator);

}  // namespace zalvek
