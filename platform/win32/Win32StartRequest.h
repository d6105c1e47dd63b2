#pragma once

#include <windows.h>

#include "toolkit/Backend.h"

namespace zalvek {

// The start request in a process's start information: the show command, when the starting
// program gave one (STARTF_USESHOWWINDOW); a normal start otherwise.
StartRequest startRequestOf(const STARTUPINFOW& info);

}  // namespace zalvek
