#pragma once

#include <string>

namespace zalvek {

enum class MessageBoxIcon { None, Stop, Warning, Information, Question };
enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  MessageBoxIcon icon = MessageBoxIcon::None;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
};

// The answer of a box closed without one of its buttons (the window system's close, or a box
// that could not be shown): its way out, the answer that changes nothing.
constexpr MessageBoxResult closedWithoutButton(MessageBoxButtons buttons) {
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
