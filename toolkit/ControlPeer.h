#pragma once

namespace zalvek {

// What changed in a control, so that its native peer can show it.
enum class Property {
  Bounds,
  Visible,
  Text,
  Font,
  TextColour,
  BackgroundColour,
  Range,
  Position,
  State,
  Steps,
  Caption,
  ClientSize,
  StayOnTop,
  WindowState,
  Icon,
  Hint,
  AccessibleDescription,
};

// A control's native counterpart. It only shows the state that the control keeps and reads it
// from the control when told that something changed; it reports user input back to the control.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void changed(Property what) = 0;
};

}  // namespace zalvek
