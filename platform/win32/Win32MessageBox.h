#pragma once

#include <windows.h>

#include "toolkit/MessageBox.h"

namespace zalvek {

// The MessageBoxW type flags for a request: its icon and buttons.
UINT messageBoxType(const MessageBoxRequest& request);
// MessageBoxW's answer as the toolkit's; a box closed without a button gives its way out.
MessageBoxResult messageBoxResult(int answer, MessageBoxButtons buttons);

}  // namespace zalvek
