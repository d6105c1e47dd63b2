#include "platform/win32/Win32MessageBox.h"

namespace zalvek {

UINT messageBoxType(const MessageBoxRequest& request) {
  UINT type = 0;
  switch (request.icon) {
    case MessageBoxIcon::Stop:
      type |= MB_ICONSTOP;
      break;
    case MessageBoxIcon::Warning:
      type |= MB_ICONWARNING;
      break;
    case MessageBoxIcon::Information:
      type |= MB_ICONINFORMATION;
      break;
    case MessageBoxIcon::Question:
      type |= MB_ICONQUESTION;
      break;
    case MessageBoxIcon::None:
      break;
  }
  switch (request.buttons) {
    case MessageBoxButtons::Ok:
      type |= MB_OK;
      break;
    case MessageBoxButtons::OkCancel:
      type |= MB_OKCANCEL;
      break;
    case MessageBoxButtons::YesNo:
      type |= MB_YESNO;
      break;
  }
  return type;
}

MessageBoxResult messageBoxResult(int answer, MessageBoxButtons buttons) {
  switch (answer) {
    case IDOK:
      return MessageBoxResult::Ok;
    case IDYES:
      return MessageBoxResult::Yes;
    case IDNO:
      return MessageBoxResult::No;
    default:
      // IDCANCEL: the Cancel button, Escape or the close box, which Windows does not tell apart;
      // 0: the box could not be shown.
      return closedWithoutButton(buttons);
  }
}

}  // namespace zalvek
