/*
 * Runs a handler through the application's dispatch, or directly when the sender has no
 * application.
 */
#include "toolkit/Event.h"

#include "toolkit/Application.h"

namespace zalvek {

void runEventHandler(Component& sender, const std::function<void()>& run, bool recurring) {
  if (Application* app = sender.application()) {
    app->dispatch(run, recurring ? &sender : nullptr);
  } else {
    run();
  }
}

}  // namespace zalvek
