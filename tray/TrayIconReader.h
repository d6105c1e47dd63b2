#pragma once

#include "toolkit/Design.h"

namespace zalvek {

// Reads a TTrayIcon from a window's design: made with the form as owner, its properties applied
// in their stored order through their writers, except the picture, which goes straight into the
// component's own picture object with no call to the shell.
void readTrayIcon(Form& form, const DesignItem& item, const HandlerMap& handlers);

}  // namespace zalvek
