#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/SimDrives.h"
#include "toolkit/Backend.h"
#include "toolkit/Form.h"
#include "toolkit/TickScheduler.h"

namespace zalvek {

// Headless backend for tests: no peers, a message loop on a virtual clock that tests step,
// scripted drives, message boxes answered in advance, and a record of beeps and boxes.
class SimBackend : public Backend {
 public:
  // Virtual time and its spans, in milliseconds.
  using Millis = std::chrono::milliseconds;

  // How the next message box is answered: after `holdFor` of virtual time, during which its own
  // loop goes on handing out ticks, it closes with `answer`, or without a button when that is
  // empty.
  struct BoxAnswer {
    std::optional<MessageBoxResult> answer = MessageBoxResult::Ok;
    Millis holdFor{0};
  };

  struct BoxRecord {
    MessageBoxRequest request;
    Millis openedAt{0};
    Millis closedAt{0};
    int depth = 0;  // 1 for a box opened from the main loop, 2 inside another box, ...
    bool open = true;
  };

  // What exitProcess() throws in place of ending the process: it is no std::exception, so no
  // handler's guard takes it, and it leaves the loops below it as the real end would, unresumed.
  struct ProcessEnded {
    int exitCode = 0;
  };

  // How the next popup menu is answered: after `holdFor` of virtual time (ticks go on meanwhile)
  // it closes with `choose` chosen, or with no choice when that is nullptr.
  struct MenuAnswer {
    MenuItem* choose = nullptr;
    Millis holdFor{0};
  };

  struct MenuRecord {
    const PopupMenu* menu = nullptr;
    Point at;
    Millis openedAt{0};
    Millis closedAt{0};
    bool open = true;
  };

  struct TickRecord {
    const Timer* timer;
    Millis at;
  };

  // One call to the notification area: a copy of the record as it was handed over, its tip's
  // bytes, and the pictures behind its icon handle at that moment (none for handle 0).
  struct ShellCall {
    NotifyIconMessage message;
    NotifyIconData data;
    std::string tip;
    std::vector<Picture> pictures;
    Millis at{0};
    bool accepted = true;
  };

  struct PostedMessage {
    WindowHandle window = 0;
    unsigned msg = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    Millis at{0};
  };

  // The message the sim's notification area posts to every message window when it comes back.
  static constexpr unsigned taskbarCreated = 0xC0F1;

  SimBackend();
  ~SimBackend() override;

  // --- stepping the loop ---
  Millis now() const { return now_; }
  // Dispatches posted messages and due ticks until nothing is left to do at the current time.
  void runUntilIdle();
  // Moves the clock forward, handing out each tick when it falls due.
  void advance(Millis duration);
  // The machine sleeps: the clock moves on and the loop does not turn. A timer that fell due
  // meanwhile ticks once, when the loop next turns.
  void sleep(Millis duration) { now_ += duration; }
  // Queues a message (a window-system event); it runs from the loop, modal boxes' loops too.
  void post(std::function<void()> message);
  // Queues a user action on the program's windows: while a modal box is open the windows take
  // no input, so it waits until the last box has closed.
  void postInput(std::function<void()> action);

  // --- scripting ---
  SimDrives& simDrives() { return drives_; }
  void answerNextBox(BoxAnswer answer) { boxAnswers_.push_back(answer); }
  void answerNextMenu(MenuAnswer answer) { menuAnswers_.push_back(answer); }
  // While no timer is available, every arming fails, as when the system has none left.
  void setTimersAvailable(bool available) { timersAvailable_ = available; }
  void setDecimalSymbol(std::string symbol) { decimalSymbol_ = std::move(symbol); }
  // The regional settings change: the new symbol is read again from the loop.
  void changeDecimalSymbol(std::string symbol);
  void setStartRequest(StartRequest r) { startRequest_ = r; }
  void setNotificationAreaAvailable(bool available) { notificationArea_ = available; }
  void setScreen(Size size, int dpi) {
    screen_ = size;
    dpi_ = dpi;
  }
  // The desktop's screens; without them, the one screen of setScreen at 0, 0.
  void setScreenAreas(std::vector<Rect> areas) { screenAreas_ = std::move(areas); }

  // --- message windows, the notification area, the pointer ---
  // Sends a message to a message window now, as the window system does, and gives its result.
  std::intptr_t sendMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam = 0,
                            std::intptr_t lParam = 0);
  // The shell's report of a mouse message over an icon in the notification area: its callback
  // message, posted to its window with wParam its id. Nothing for an icon that is not there.
  void mouseOverIcon(WindowHandle window, std::uint32_t id, unsigned mouseMessage);
  // The notification area restarts: every icon is gone, and every message window gets
  // taskbarCreated, posted.
  void restartShell();
  // While false, the shell refuses every call (its icons stay as they are).
  void setShellAccepts(bool accepts) { shellAccepts_ = accepts; }
  void setCursorPos(std::optional<Point> at) { cursor_ = at; }
  // What defWindowProc answers, for every message.
  void setDefaultResult(std::intptr_t result) { defaultResult_ = result; }

  // --- records ---
  const std::vector<BoxRecord>& boxes() const { return boxes_; }
  int openBoxes() const { return openBoxes_; }
  const std::vector<unsigned>& beeps() const { return beeps_; }
  void clearBeeps() { beeps_.clear(); }
  const std::vector<MenuRecord>& menus() const { return menus_; }
  // The pictures of an icon handle the backend made and has not destroyed; nullptr otherwise.
  const std::vector<Picture>* iconImages(IconHandle handle) const;
  std::size_t liveIcons() const { return icons_.size(); }
  const std::vector<TickRecord>& ticks() const { return ticks_; }
  bool armed(const Timer& timer) const { return timers_.count(&timer) != 0; }
  // When the timer's next tick falls due; only meaningful while it is armed.
  Millis dueAt(const Timer& timer) const;
  bool quitRequested() const { return quit_; }
  const std::vector<ShellCall>& shellCalls() const { return shellCalls_; }
  // The icons in the notification area now, by window and id, with the record last applied.
  const std::map<std::pair<WindowHandle, std::uint32_t>, NotifyIconData>& trayIcons() const {
    return trayIcons_;
  }
  const std::vector<PostedMessage>& postedMessages() const { return postedMessages_; }
  // The messages that reached the default processing.
  const std::vector<PostedMessage>& defaultProcessed() const { return defaultProcessed_; }
  std::size_t liveMessageWindows() const { return messageWindows_.size(); }
  // When the application's window was made the foreground window.
  const std::vector<Millis>& foregroundRequests() const { return foregrounds_; }

  // What a control told its peer, while peers are recorded.
  struct PeerChange {
    const Control* control;
    Property what;
  };
  // Controls that get their peers from now on get peers that record what they are told (and
  // show nothing); without this, controls get none.
  void recordPeers() { recordPeers_ = true; }
  const std::vector<PeerChange>& peerChanges() const { return peerChanges_; }

  // --- Backend ---
  std::unique_ptr<ControlPeer> createPeer(Form& c) override;
  std::unique_ptr<ControlPeer> createPeer(Label& c) override;
  std::unique_ptr<ControlPeer> createPeer(ProgressBar& c) override;
  std::unique_ptr<ControlPeer> createPeer(TrackBar& c) override;
  std::unique_ptr<ControlPeer> createPeer(CheckBox& c) override;
  std::unique_ptr<ControlPeer> createPeer(ToolBar& c) override;
  void attach(Application& app) override { app_ = &app; }
  void run() override;
  void quit() override { quit_ = true; }
  void processMessages() override { runUntilIdle(); }
  StartRequest startRequest() override { return startRequest_; }
  [[noreturn]] void exitProcess(int exitCode) override { throw ProcessEnded{exitCode}; }
  bool notificationAreaAvailable() override { return notificationArea_; }
  std::chrono::milliseconds uptime() override { return now_; }
  bool startTimer(Timer& timer, std::chrono::milliseconds interval) override;
  void stopTimer(Timer& timer) override;
  MessageBoxResult messageBox(const MessageBoxRequest& request) override;
  MenuItem* popupMenu(PopupMenu& menu, Point at) override;
  IconHandle createIcon(const std::vector<Picture>& images) override;
  void destroyIcon(IconHandle handle) override { icons_.erase(handle); }
  WindowHandle createMessageWindow(MessageWindow& window) override;
  void destroyMessageWindow(WindowHandle window) override { messageWindows_.erase(window); }
  bool postMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                   std::intptr_t lParam) override;
  std::intptr_t defWindowProc(WindowHandle window, const Message& message) override;
  bool notifyIcon(NotifyIconMessage message, const NotifyIconData& data) override;
  unsigned taskbarCreatedMessage() override { return taskbarCreated; }
  std::optional<Point> cursorPos() override { return cursor_; }
  void setForegroundWindow() override { foregrounds_.push_back(now_); }
  void beep(unsigned type) override { beeps_.push_back(type); }
  std::string decimalSymbol() override { return decimalSymbol_; }
  DriveQueries& drives() override { return drives_; }
  Size screenSize() override { return screen_; }
  int screenDpi() override { return dpi_; }
  std::vector<Rect> screenAreas() override {
    if (screenAreas_.empty()) return {{0, 0, screen_.width, screen_.height}};
    return screenAreas_;
  }
  FrameExtents frameExtents() override { return {4, 23, 4, 4}; }

 private:
  // When an armed timer next falls due on the virtual clock; which tick goes out is the
  // scheduler's.
  struct Deadline {
    Millis interval;
    Millis dueAt;
  };

  std::unique_ptr<ControlPeer> peerFor(const Control& control);
  bool dispatchOne();
  void markDueTimers();
  void runUntil(Millis target);

  Application* app_ = nullptr;
  Millis now_{0};
  std::deque<std::function<void()>> posted_;
  std::deque<std::function<void()>> input_;
  std::map<Timer*, Deadline, std::less<>> timers_;  // std::less<>: looked up by const Timer*
  TickScheduler scheduler_;
  bool timersAvailable_ = true;
  std::deque<BoxAnswer> boxAnswers_;
  std::vector<BoxRecord> boxes_;
  int openBoxes_ = 0;
  std::vector<unsigned> beeps_;
  std::deque<MenuAnswer> menuAnswers_;
  std::vector<MenuRecord> menus_;
  std::map<IconHandle, std::vector<Picture>> icons_;
  IconHandle lastIcon_ = 0;
  std::vector<TickRecord> ticks_;
  std::string decimalSymbol_ = ",";
  StartRequest startRequest_ = StartRequest::Normal;
  bool notificationArea_ = true;
  Size screen_{1280, 1024};
  std::vector<Rect> screenAreas_;
  int dpi_ = Form::designDpi;
  bool quit_ = false;
  SimDrives drives_;
  std::map<WindowHandle, MessageWindow*> messageWindows_;
  WindowHandle lastWindow_ = 0;
  std::vector<PostedMessage> postedMessages_;
  std::vector<PostedMessage> defaultProcessed_;
  std::intptr_t defaultResult_ = 0;
  std::map<std::pair<WindowHandle, std::uint32_t>, NotifyIconData> trayIcons_;
  std::vector<ShellCall> shellCalls_;
  bool shellAccepts_ = true;
  std::optional<Point> cursor_ = Point{};
  std::vector<Millis> foregrounds_;
  bool recordPeers_ = false;
  std::vector<PeerChange> peerChanges_;
};

}  // namespace zalvek
