#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/Component.h"
#include "toolkit/Event.h"
#include "toolkit/Icon.h"
#include "toolkit/Message.h"
#include "toolkit/MessageWindow.h"
#include "toolkit/MouseEvent.h"
#include "toolkit/NotifyIconData.h"

namespace zalvek {

class PopupMenu;

// One icon with a tooltip in the notification area. It adds the icon when switched on, brings
// the shell up to date when its picture or hint changes, removes the icon when switched off or
// destroyed, and turns the shell's mouse messages into OnClick, OnDblClick and OnRightClick and
// an optional popup menu at the pointer. The shell's messages reach it through a hidden message
// window of its own.
//
// Its properties, in the order a design stores and applies them: Active, ShowDesigning, Icon,
// Hint, OnClick, OnDblClick, OnRightClick, PopupMenu.
class TTrayIcon : public Component {
 public:
  // The shell's callback message for mouse activity over the icon; lParam the mouse message.
  static constexpr unsigned WM_TRAYNOTIFY = wm::user + 1;
  // Posted to itself, to apply the hint again once the loop runs.
  static constexpr unsigned WM_TRAYREFRESH = wm::user + 2;
  // The tip holds 64 single-byte characters with its terminating zero.
  static constexpr std::size_t maxHintLength = 62;

  explicit TTrayIcon(Component* owner, std::string name = {});
  ~TTrayIcon() override;

  // At run time, True adds the icon and False deletes it; in design mode it is only stored.
  bool active() const { return active_; }
  void setActive(bool value);

  // In design mode, True adds the icon and False deletes it; at run time it is not even stored,
  // so it always reads False.
  bool showDesigning() const { return showDesigning_; }
  void setShowDesigning(bool value);

  // The component's own picture object. Changing it directly reaches the shell only with the
  // next write of Icon or Hint, or the next add.
  Icon& icon() { return *icon_; }
  const Icon& icon() const { return *icon_; }
  // Copies the picture of `source` (nullptr: no picture), then brings the shell up to date. The
  // component's own object changes nothing. Pictures are not compared.
  void setIcon(const Icon* source);

  // At most maxHintLength characters; a longer text is cut. Every write brings the shell up to
  // date, the same text too.
  const std::string& hint() const { return hint_; }
  void setHint(std::string_view text);

  void setOnClick(NotifyEvent handler) { onClick_ = std::move(handler); }
  void setOnDblClick(NotifyEvent handler) { onDblClick_ = std::move(handler); }
  void setOnRightClick(MouseEvent handler) { onRightClick_ = std::move(handler); }

  // Only referred to: the host clears it, or destroys the component, before the menu goes.
  PopupMenu* popupMenu() const { return popupMenu_; }
  void setPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }

  // The hidden message window, from construction to destruction.
  WindowHandle windowHandle() const { return window_->handle(); }
  // The record last handed to the shell, refilled before every add and modify.
  const NotifyIconData& notifyData() const { return notifyData_; }

 protected:
  void FillNotifyData();
  void AddIcon();
  void ModifyIcon();
  void DeleteIcon();
  void WndProc(Message& message);
  void DoRightClick();

 private:
  // Whether the icon is meant to be in the notification area: Active at run time,
  // ShowDesigning in design mode.
  bool present() const { return designing() ? showDesigning_ : active_; }
  void shell(NotifyIconMessage message);

  std::unique_ptr<MessageWindow> window_;
  std::unique_ptr<Icon> icon_;
  bool active_ = false;
  bool showDesigning_ = false;
  std::string hint_;
  std::string tip_;  // the hint in Windows-1252, made when the hint is written, not at every record
  NotifyEvent onClick_;
  NotifyEvent onDblClick_;
  MouseEvent onRightClick_;
  PopupMenu* popupMenu_ = nullptr;
  NotifyIconData notifyData_{};
  unsigned taskbarCreated_ = 0;
};

}  // namespace zalvek
