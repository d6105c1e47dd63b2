#include "tray/TrayIcon.h"

#include <algorithm>

#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Windows1252.h"

namespace zalvek {

TTrayIcon::TTrayIcon(Component* owner, std::string name) : Component(owner, std::move(name)) {
  Backend* b = backend();
  window_ = std::make_unique<MessageWindow>(b, [this](Message& m) { WndProc(m); });
  icon_ = std::make_unique<Icon>(b);
  if (b != nullptr) taskbarCreated_ = b->taskbarCreatedMessage();
}

TTrayIcon::~TTrayIcon() {
  if (present()) DeleteIcon();
  icon_.reset();
  window_.reset();
}

void TTrayIcon::setActive(bool value) {
  if (value == active_) return;
  active_ = value;
  if (designing()) return;
  if (value) {
    AddIcon();
  } else {
    DeleteIcon();
  }
}

void TTrayIcon::setShowDesigning(bool value) {
  if (!designing() || value == showDesigning_) return;
  showDesigning_ = value;
  if (value) {
    AddIcon();
  } else {
    DeleteIcon();
  }
}

void TTrayIcon::setIcon(const Icon* source) {
  if (source == icon_.get()) return;
  icon_->assign(source);
  ModifyIcon();
}

void TTrayIcon::setHint(std::string_view text) {
  // Characters, not bytes: the hint is UTF-8 and the tip one byte per character in
  // Windows-1252, so 62 characters always fit the tip's 64 bytes with the terminating zero.
  hint_ = std::string(firstCharacters(text, maxHintLength));
  tip_ = toWindows1252(hint_);
  ModifyIcon();
}

void TTrayIcon::FillNotifyData() {
  NotifyIconData& d = notifyData_;
  d.cbSize = NotifyIconData::recordSize;
  d.hWnd = window_->handle();
  d.uID = 0;
  d.uFlags = NotifyIconData::flagMessage | NotifyIconData::flagIcon | NotifyIconData::flagTip;
  d.hIcon = icon_->handle();
  // The rest of the tip is zeroed, so that the whole record follows from the component's state.
  d.szTip.fill('\0');
  std::copy_n(tip_.begin(), std::min(tip_.size(), d.szTip.size() - 1), d.szTip.begin());
  d.uCallbackMessage = WM_TRAYNOTIFY;
}

void TTrayIcon::shell(NotifyIconMessage message) {
  // The shell's answer is not looked at: a failed call is neither reported nor retried.
  if (Backend* b = backend()) static_cast<void>(b->notifyIcon(message, notifyData_));
}

void TTrayIcon::AddIcon() {
  FillNotifyData();
  shell(NotifyIconMessage::Add);
  // Some shells drop the tip of an icon added without one; the hint is applied again once the
  // loop runs, whatever the hint is by then.
  if (hint_.empty()) window_->post(WM_TRAYREFRESH, 0, 0);
}

void TTrayIcon::ModifyIcon() {
  // Refilled also while inactive, so that the record always holds the latest picture and text.
  FillNotifyData();
  if (active_) shell(NotifyIconMessage::Modify);
}

void TTrayIcon::DeleteIcon() {
  // hWnd and uID never change, so the record as last filled names the icon.
  shell(NotifyIconMessage::Delete);
}

void TTrayIcon::WndProc(Message& message) {
  switch (message.msg) {
    case WM_TRAYREFRESH:
      setHint(hint_);
      break;
    case WM_TRAYNOTIFY:
      // wParam, the icon's id, is not looked at: the component has one icon.
      switch (message.lParam) {
        case wm::leftButtonUp:
          raiseEvent(*this, onClick_);
          break;
        case wm::leftButtonDoubleClick:
          raiseEvent(*this, onDblClick_);
          break;
        case wm::rightButtonUp:
          DoRightClick();
          break;
        default:
          break;
      }
      break;
    default:
      // The notification area came back empty (its host restarted): an icon that should be
      // there is added again with its current picture and tip, or the user could no longer
      // reach a program whose window is hidden.
      if (taskbarCreated_ != 0 && message.msg == taskbarCreated_ && present()) AddIcon();
      message.result = window_->defaultProc(message);
      break;
  }
}

void TTrayIcon::DoRightClick() {
  Backend* b = backend();
  // Where the pointer cannot be read (a locked desktop), the screen's top-left corner.
  const Point at = b != nullptr ? b->cursorPos().value_or(Point{}) : Point{};
  if (popupMenu_ != nullptr) {
    // The application's window must be in front for the menu to close when the user clicks
    // elsewhere; what waits in the queue runs before the menu opens.
    if (b != nullptr) b->setForegroundWindow();
    if (Application* app = application()) app->processMessages();
    popupMenu_->popup(at.x, at.y);
  }
  raiseEvent(*this, onRightClick_, MouseButton::Right, ShiftState{0}, at.x, at.y);
}

}  // namespace zalvek
