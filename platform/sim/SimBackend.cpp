#include "platform/sim/SimBackend.h"

#include <algorithm>
#include <limits>

#include "toolkit/Application.h"
#include "toolkit/Timer.h"

namespace zalvek {

SimBackend::SimBackend() {
  drives_.setDelayHook([this](Clock d) { now_ += d; });
}

SimBackend::~SimBackend() = default;

void SimBackend::run() {
  // Tests step the loop themselves; starting it only handles what is waiting.
  if (!quit_) runUntilIdle();
}

void SimBackend::post(std::function<void()> message) { posted_.push_back(std::move(message)); }

void SimBackend::postInput(std::function<void()> action) { input_.push_back(std::move(action)); }

void SimBackend::changeDecimalSymbol(std::string symbol) {
  decimalSymbol_ = std::move(symbol);
  post([this] {
    if (app_ != nullptr) app_->settingsChanged();
  });
}

bool SimBackend::startTimer(Timer& timer, std::chrono::milliseconds interval) {
  if (!timersAvailable_) return false;
  timers_[&timer] = TimerState{interval, now_ + interval, false, ++armings_};
  return true;
}

SimBackend::Clock SimBackend::dueAt(const Timer& timer) const {
  auto it = timers_.find(&timer);
  return it == timers_.end() ? Clock{-1} : it->second.dueAt;
}

void SimBackend::markDueTimers() {
  for (auto& [timer, state] : timers_) {
    if (state.dueAt > now_) continue;
    // A tick that is not handed out yet is not repeated: the timer only remembers that it is due.
    state.pending = true;
    const auto missed = (now_ - state.dueAt) / state.interval;
    state.dueAt += state.interval * (missed + 1);
  }
}

bool SimBackend::dispatchOne() {
  auto* queue = !posted_.empty()                      ? &posted_
                : (!input_.empty() && openBoxes_ == 0) ? &input_
                                                       : nullptr;
  if (queue != nullptr) {
    auto message = std::move(queue->front());
    queue->pop_front();
    if (app_ != nullptr) {
      app_->dispatch(message);
    } else {
      message();
    }
    return true;
  }
  markDueTimers();
  // Ticks only when nothing else waits; the oldest arming first among those due.
  const Timer* next = nullptr;
  unsigned long long order = std::numeric_limits<unsigned long long>::max();
  for (auto& [timer, state] : timers_) {
    if (state.pending && state.order < order) {
      next = timer;
      order = state.order;
    }
  }
  if (next == nullptr) return false;
  timers_[next].pending = false;
  ticks_.push_back({next, now_});
  const_cast<Timer*>(next)->tick();
  return true;
}

void SimBackend::runUntilIdle() {
  while (!quit_ && dispatchOne()) {
  }
}

void SimBackend::runUntil(Clock target) {
  runUntilIdle();
  while (!quit_ && now_ < target) {
    Clock next = target;
    for (auto& [timer, state] : timers_) next = std::min(next, state.dueAt);
    now_ = std::max(now_, next);
    runUntilIdle();
  }
}

void SimBackend::advance(Clock duration) { runUntil(now_ + duration); }

MenuItem* SimBackend::popupMenu(PopupMenu& menu, Point at) {
  MenuAnswer answer;
  if (!menuAnswers_.empty()) {
    answer = menuAnswers_.front();
    menuAnswers_.pop_front();
  }
  const std::size_t index = menus_.size();
  menus_.push_back({&menu, at, now_, now_, true});
  // The menu's own loop: ticks and posted messages keep coming while it is open.
  runUntil(now_ + answer.holdFor);
  menus_[index].closedAt = now_;
  menus_[index].open = false;
  return answer.choose;
}

IconHandle SimBackend::createIcon(const std::vector<Picture>& images) {
  icons_[++lastIcon_] = images;
  return lastIcon_;
}

const std::vector<Picture>* SimBackend::iconImages(IconHandle handle) const {
  auto it = icons_.find(handle);
  return it == icons_.end() ? nullptr : &it->second;
}

MessageBoxResult SimBackend::messageBox(const MessageBoxRequest& request) {
  BoxAnswer answer;
  if (!boxAnswers_.empty()) {
    answer = boxAnswers_.front();
    boxAnswers_.pop_front();
  }
  const std::size_t index = boxes_.size();
  boxes_.push_back({request, now_, now_, ++openBoxes_, true});
  // The box's own loop: ticks keep coming while it is open.
  runUntil(now_ + answer.holdFor);
  boxes_[index].closedAt = now_;
  boxes_[index].open = false;
  --openBoxes_;
  return answer.answer;
}

}  // namespace zalvek
