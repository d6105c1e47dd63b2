#pragma once

#include "toolkit/MessageBox.h"

class QWidget;

namespace zalvek {

// A modal message box over the whole application (its windows take no input while it is open).
// Its own event loop keeps handing out timer ticks until the user closes it. The box stays above
// the program's window, which is itself above the others.
MessageBoxResult showQtMessageBox(const MessageBoxRequest& request, QWidget* owner);

}  // namespace zalvek
