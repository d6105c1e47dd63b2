#include "window/SavedChoices.h"

#include <cstdio>
#include <string>

#include "toolkit/Backend.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Fault.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/SettingsStore.h"
#include "toolkit/Timer.h"
#include "toolkit/TrackBar.h"

namespace zalvek {

SavedChoices::SavedChoices(Component* owner, SettingsStore& store, Controls controls)
    : Component(owner, "SavedChoices"),
      store_(store),
      controls_(controls),
      timer_(new Timer(this, "SavedChoicesTimer")) {
  timer_->setEnabled(false);
  timer_->setInterval(writeInterval);
  timer_->setOnTimer([this](Component*) {
    timer_->setEnabled(false);
    write();
  });
  restore();
  controls_.alert.setOnClick([this](Component*) { changed(); });
  controls_.form.setOnBoundsChangedByUser([this](Component*) {
    windowChosen_ = true;
    changed();
  });
}

void SavedChoices::restore() {
  Form& form = controls_.form;
  ChoiceLimits limits{controls_.threshold.min(),
                      controls_.threshold.max(),
                      form.clientWidth(),
                      form.frame().left + form.frame().right,
                      {}};
  if (Backend* b = backend()) limits.screens = b->screenAreas();
  written_ = readChoices(store_, limits);

  if (written_.threshold) {
    controls_.threshold.setPosition(*written_.threshold);
    controls_.thresholdText.setText(std::to_string(*written_.threshold));
  }
  if (written_.alert) {
    controls_.alert.setState(*written_.alert ? CheckState::Checked : CheckState::Unchecked);
  }
  if (written_.width) form.setClientWidth(*written_.width);
  if (written_.place) {
    form.setPosition(FormPosition::Designed);
    form.setBounds(written_.place->x, written_.place->y, form.width(), form.height());
    windowChosen_ = true;
  }
}

void SavedChoices::changed() {
  if (timer_->enabled()) return;
  try {
    timer_->setEnabled(true);
  } catch (const Fault&) {
    // No timer to be had: written at once, the user's change is not lost for it.
    timer_->setEnabled(false);
    write();
  }
}

void SavedChoices::flush() {
  if (!timer_->enabled()) return;
  timer_->setEnabled(false);
  write();
}

UserChoices SavedChoices::current() const {
  UserChoices now = written_;
  now.threshold = controls_.threshold.position();
  now.alert = controls_.alert.state() == CheckState::Checked;
  // Read when written, not when reported: the window system tells a window's frame just after
  // its bounds, and the client width needs both. A maximized or minimized window's bounds are
  // not a place the user chose.
  const Form& form = controls_.form;
  if (windowChosen_ && form.windowState() == WindowState::Normal) {
    now.place = Point{form.left(), form.top()};
    now.width = form.clientWidth();
  }
  return now;
}

void SavedChoices::write() {
  const UserChoices now = current();
  if (now == written_) return;
  if (store_.write(choiceTexts(now))) {
    written_ = now;
    return;
  }
  // The program goes on without keeping them; said once, not at every change.
  if (failureReported_) return;
  failureReported_ = true;
  std::fprintf(stderr, "zalvek : les réglages ne peuvent pas être enregistrés dans %s\n",
               store_.place().c_str());
}

}  // namespace zalvek
