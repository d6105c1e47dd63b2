#pragma once

#include <functional>

namespace zalvek {

class Component;

// A handler takes the component that raised the event.
using NotifyEvent = std::function<void(Component* sender)>;

}  // namespace zalvek
