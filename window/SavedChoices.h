#pragma once

#include "toolkit/Component.h"
#include "window/Choices.h"

namespace zalvek {

class CheckBox;
class Form;
class Label;
class SettingsStore;
class Timer;
class TrackBar;

// Keeps the user's choices between runs: the threshold, the alert switch, and the window's place
// and width. They are read back when the window is made, before it is first shown and before the
// first pass; afterwards each change is written within a second, and a run of changes (a drag of
// the track bar or of the window) at most once a second, not once per step. flush() writes what
// is still waiting, at the end of the program.
class SavedChoices : public Component {
 public:
  struct Controls {
    Form& form;
    TrackBar& threshold;
    Label& thresholdText;  // the threshold as a number, next to the track bar
    CheckBox& alert;
  };
  static constexpr unsigned writeInterval = 1000;  // milliseconds

  SavedChoices(Component* owner, SettingsStore& store, Controls controls);

  // A choice may have changed: the track bar moved (the window's own handler says so); the check
  // box and the window's bounds are watched here.
  void changed();
  void flush();

 private:
  void restore();
  void write();
  UserChoices current() const;

  SettingsStore& store_;
  Controls controls_;
  Timer* timer_;
  UserChoices written_;        // what the store holds, as far as this run knows
  bool windowChosen_ = false;  // the user placed the window, in this run or an earlier one
  bool failureReported_ = false;
};

}  // namespace zalvek
