#pragma once

#include <windows.h>

#include <set>
#include <string>

struct IAccPropServices;

namespace zalvek {

// The controls' accessible descriptions, as Win32 offers them for standard controls: Dynamic
// Annotation of the window's accDescription (PROPID_ACC_DESCRIPTION), which the system's
// accessibility proxies hand to screen readers. COM starts on the user-interface thread when
// the first description comes. Where the annotation service is missing or refuses (Wine's
// answers E_NOTIMPL), a description reaches nobody; the control's tooltip still shows it.
class Win32Annotations {
 public:
  Win32Annotations() = default;
  ~Win32Annotations();
  Win32Annotations(const Win32Annotations&) = delete;
  Win32Annotations& operator=(const Win32Annotations&) = delete;

  // The control's description; an empty one takes the annotation away.
  void set(HWND control, const std::wstring& text);
  // Before the control's window goes, as Dynamic Annotation asks.
  void remove(HWND control);

 private:
  IAccPropServices* services();

  IAccPropServices* services_ = nullptr;
  bool tried_ = false;
  bool comStarted_ = false;
  std::set<HWND> annotated_;
};

}  // namespace zalvek
