#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/MountEntry.h"

namespace zalvek {

// Undoes the kernel's octal escapes in a mountinfo field ("\040" is a blank, "\134" a
// backslash); any other text is kept as it stands.
std::string unescapeMountField(std::string_view field);

// The entries of a mountinfo text in their order; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

}  // namespace zalvek
