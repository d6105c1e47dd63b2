#pragma once

#include <functional>

namespace zalvek {

class Component;

enum class MouseButton { Left, Right, Middle };

// The keys and buttons held during a mouse event, as a set of flags; 0 is the empty set.
enum ShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using ShiftState = unsigned;

// A mouse handler takes the component that raised the event, the button, the shift state and
// the pointer's position (screen pixels, or the control's own, as the event says).
using MouseEvent =
    std::function<void(Component* sender, MouseButton button, ShiftState shift, int x, int y)>;

}  // namespace zalvek
