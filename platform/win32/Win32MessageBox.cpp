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
    case IDCANCEL:
      return buttons == MessageBoxButtons::OkCancel ? MessageBoxResult::Cancel
                                                    : MessageBoxResult::Ok;
    case IDYES:
      return MessageBoxResult::Yes;
    case IDNO:
      return MessageBoxResult::No;
    default:
      break;
  }
  // The box could not be shown, or was closed without a button: the box's way out.
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
      return MessageBoxResult::Cancel;
    case MessageBoxButtons::YesNo:
      return MessageBoxResult::No;
    case MessageBoxButtons::Ok:
      break;
  }
  return MessageBoxResult::Ok;
}

}  // namespace zalvek
