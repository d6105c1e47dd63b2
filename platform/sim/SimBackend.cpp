/*
 * Plays the window system on a virtual clock and records what the program asks of it. The loop
 * takes posted messages first, then user input, then one tick at a time, and the clock moves from
 * deadline to deadline with the loop drained at each. Message boxes and menus run the same loop
 * nested, on the same queues, timers and clock. Once quit_ is set, no loop dispatches anything
 * more, nested ones included.
 */
#include "platform/sim/SimBackend.h"

#include <algorithm>

#include "toolkit/Application.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Label.h"
#include "toolkit/MessageWindow.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/Timer.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrackBar.h"

namespace zalvek {

SimBackend::SimBackend() {
  // A drive's delay moves the clock without turning the loop, so timers that fall due during it
  // tick afterwards.
  drives_.setDelayHook([this](Millis d) { now_ += d; });
}

SimBackend::~SimBackend() = default;

void SimBackend::run() {
  // Tests step the loop themselves; starting it only handles what is waiting.
  if (!quit_) runUntilIdle();
}

void SimBackend::post(std::function<void()> message) {
  posted_.push_back(std::move(message));
}

void SimBackend::postInput(std::function<void()> action) {
  input_.push_back(std::move(action));
}

void SimBackend::changeDecimalSymbol(std::string symbol) {
  decimalSymbol_ = std::move(symbol);
  // The symbol itself is new at once; the application hears of it when the loop gets here. app_ is
  // tested then, not at the time of posting.
  post([this] {
    if (app_ != nullptr) app_->settingsChanged();
  });
}

bool SimBackend::startTimer(Timer& timer, std::chrono::milliseconds interval) {
  if (!timersAvailable_) return false;
  timers_[&timer] = Deadline{interval, now_ + interval};
  scheduler_.arm(timer);
  return true;
}

void SimBackend::stopTimer(Timer& timer) {
  timers_.erase(&timer);
  scheduler_.stop(timer);
}

SimBackend::Millis SimBackend::dueAt(const Timer& timer) const {
  auto it = timers_.find(&timer);
  return it == timers_.end() ? Millis{-1} : it->second.dueAt;
}

namespace {

// Writes into the backend's own list, so what was recorded outlives the peer.
class RecordingPeer : public ControlPeer {
 public:
  RecordingPeer(const Control& control, std::vector<SimBackend::PeerChange>& changes)
      : control_(control), changes_(changes) {}
  void changed(Property what) override { changes_.push_back({&control_, what}); }

 private:
  const Control& control_;
  std::vector<SimBackend::PeerChange>& changes_;
};

}  // namespace

std::unique_ptr<ControlPeer> SimBackend::peerFor(const Control& control) {
  if (!recordPeers_) return nullptr;
  return std::make_unique<RecordingPeer>(control, peerChanges_);
}

std::unique_ptr<ControlPeer> SimBackend::createPeer(Form& c) {
  return peerFor(c);
}
std::unique_ptr<ControlPeer> SimBackend::createPeer(Label& c) {
  return peerFor(c);
}
std::unique_ptr<ControlPeer> SimBackend::createPeer(ProgressBar& c) {
  return peerFor(c);
}
std::unique_ptr<ControlPeer> SimBackend::createPeer(TrackBar& c) {
  return peerFor(c);
}
std::unique_ptr<ControlPeer> SimBackend::createPeer(CheckBox& c) {
  return peerFor(c);
}
std::unique_ptr<ControlPeer> SimBackend::createPeer(ToolBar& c) {
  return peerFor(c);
}

void SimBackend::markDueTimers() {
  for (auto& [timer, deadline] : timers_) {
    if (deadline.dueAt > now_) continue;
    scheduler_.fellDue(*timer);
    // Intervals that went by meanwhile bring no tick of their own; the next one stays on the grid.
    const auto missed = (now_ - deadline.dueAt) / deadline.interval;
    // With an interval of 100, a deadline of 300 and the clock at 550, missed is 2 and the next
    // deadline is 600: one tick for the three that passed.
    deadline.dueAt += deadline.interval * (missed + 1);
  }
}

bool SimBackend::dispatchOne() {
  // Only message boxes hold input back; an open menu does not change openBoxes_.
  auto* queue = !posted_.empty()                       ? &posted_
                : (!input_.empty() && openBoxes_ == 0) ? &input_
                                                       : nullptr;
  if (queue != nullptr) {
    // Taken off the queue before it runs, because a message may open a box whose nested loop works
    // on the same queue.
    auto message = std::move(queue->front());
    queue->pop_front();
    dispatchThrough(app_, message);
    return true;
  }
  // Nothing else waits: the loop is idle and may hand out a tick.
  markDueTimers();
  Timer* next = scheduler_.handOut();
  if (next == nullptr) return false;
  // Recorded before the tick runs, so it stands ahead of ticks handed out by a loop nested inside
  // it.
  ticks_.push_back({next, now_});
  next->tick();
  return true;
}

void SimBackend::runUntilIdle() {
  while (!quit_ && dispatchOne()) {
  }
}

// Drains what waits at the current time even when target is now. From 0 to 250 with a timer every
// 100, the clock stops at 100, 200 and 250. If a handler carries it past target, the loop ends
// there.
void SimBackend::runUntil(Millis target) {
  runUntilIdle();
  while (!quit_ && now_ < target) {
    Millis next = target;
    for (auto& [timer, deadline] : timers_) next = std::min(next, deadline.dueAt);
    now_ = std::max(now_, next);
    runUntilIdle();
  }
}

void SimBackend::advance(Millis duration) {
  runUntil(now_ + duration);
}

MenuItem* SimBackend::popupMenu(PopupMenu& menu, Point at) {
  MenuAnswer answer;
  if (!menuAnswers_.empty()) {
    answer = menuAnswers_.front();
    menuAnswers_.pop_front();
  }
  // An index, not a reference: a menu opened while this one is held may make the vector
  // reallocate.
  const std::size_t index = menus_.size();
  menus_.push_back({&menu, at, now_, now_, true});
  // The menu's own loop: ticks and posted messages keep coming while it is open.
  runUntil(now_ + answer.holdFor);
  menus_[index].closedAt = now_;
  menus_[index].open = false;
  return answer.choose;
}

IconHandle SimBackend::createIcon(const std::vector<Picture>& images) {
  // Handles count up from 1, so 0 is left to mean no icon and a destroyed handle is not given out
  // again.
  icons_[++lastIcon_] = images;
  return lastIcon_;
}

const std::vector<Picture>* SimBackend::iconImages(IconHandle handle) const {
  auto it = icons_.find(handle);
  return it == icons_.end() ? nullptr : &it->second;
}

MessageBoxResult SimBackend::messageBox(const MessageBoxRequest& request) {
  // With no answer scripted, the box closes at once with Ok, the default of BoxAnswer.
  BoxAnswer answer;
  if (!boxAnswers_.empty()) {
    answer = boxAnswers_.front();
    boxAnswers_.pop_front();
  }
  const std::size_t index = boxes_.size();
  // The raised count is also the depth: 1 from the main loop, 2 for a box opened while that one is
  // held. It keeps input waiting until it is back at 0.
  boxes_.push_back({request, now_, now_, ++openBoxes_, true});
  // The box's own loop: ticks keep coming while it is open.
  runUntil(now_ + answer.holdFor);
  // A ProcessEnded thrown from the nested loop skips these lines, so the box stays recorded as
  // open.
  boxes_[index].closedAt = now_;
  boxes_[index].open = false;
  --openBoxes_;
  return answer.answer.value_or(closedWithoutButton(request.buttons));
}

WindowHandle SimBackend::createMessageWindow(MessageWindow& window) {
  messageWindows_[++lastWindow_] = &window;
  return lastWindow_;
}

bool SimBackend::postMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  if (messageWindows_.count(window) == 0) return false;
  // Recorded when posted, so the list also holds messages whose window goes before delivery.
  postedMessages_.push_back({window, msg, wParam, lParam, now_});
  post([this, window, msg, wParam, lParam] {
    // A window destroyed meanwhile gets nothing.
    auto it = messageWindows_.find(window);
    if (it != messageWindows_.end()) it->second->deliver(msg, wParam, lParam);
  });
  return true;
}

std::intptr_t SimBackend::sendMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
  auto it = messageWindows_.find(window);
  // Delivered directly, ahead of everything queued; an unknown window gives 0.
  return it != messageWindows_.end() ? it->second->deliver(msg, wParam, lParam) : 0;
}

std::intptr_t SimBackend::defWindowProc(WindowHandle window, const Message& message) {
  defaultProcessed_.push_back({window, message.msg, message.wParam, message.lParam, now_});
  return defaultResult_;
}

bool SimBackend::notifyIcon(NotifyIconMessage message, const NotifyIconData& data) {
  // The pictures are copied into the record, which therefore still shows them after the program
  // destroys the icon.
  const std::vector<Picture>* pictures = iconImages(data.hIcon);
  ShellCall call{message,
                 data,
                 std::string(data.tip()),
                 pictures != nullptr ? *pictures : std::vector<Picture>{},
                 now_,
                 false};
  const auto key = std::make_pair(data.hWnd, data.uID);
  const bool there = trayIcons_.count(key) != 0;
  // As the shell does: an icon is added once, and only an icon that is there changes or goes.
  if (shellAccepts_ && (message == NotifyIconMessage::Add) != there) {
    call.accepted = true;
    if (message == NotifyIconMessage::Delete) {
      trayIcons_.erase(key);
    } else {
      trayIcons_[key] = data;
    }
  }
  // Refused calls are recorded too, with accepted left false.
  shellCalls_.push_back(std::move(call));
  return shellCalls_.back().accepted;
}

void SimBackend::mouseOverIcon(WindowHandle window, std::uint32_t id, unsigned mouseMessage) {
  auto it = trayIcons_.find({window, id});
  if (it == trayIcons_.end()) return;
  const NotifyIconData& icon = it->second;
  // An icon whose record lacks this flag has asked for no callback message.
  if ((icon.uFlags & NotifyIconData::flagMessage) == 0) return;
  postMessage(icon.hWnd, icon.uCallbackMessage, icon.uID, static_cast<std::intptr_t>(mouseMessage));
}

void SimBackend::restartShell() {
  // Cleared before the messages go out, so that windows adding their icons again in answer are not
  // refused as duplicates. Posting only queues, so no handler changes messageWindows_ during the
  // loop.
  trayIcons_.clear();
  for (const auto& [handle, window] : messageWindows_) postMessage(handle, taskbarCreated, 0, 0);
}

}  // namespace zalvek
