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

}  // namespace zalvek
