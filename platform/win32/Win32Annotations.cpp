/*
 * Attaches description texts to windows through a COM service that is created at the first
 * non-empty text. A window enters the set only once the service has accepted its text, and the set
 * decides what remove and the destructor have to clear.
 */
#include "platform/win32/Win32Annotations.h"

#include <initguid.h>
// after <initguid.h>: the annotation's GUIDs are defined here
#include <oleacc.h>

namespace zalvek {

Win32Annotations::~Win32Annotations() {
  if (services_ != nullptr) {
    for (HWND control : annotated_) {
      MSAAPROPID props[] = {PROPID_ACC_DESCRIPTION};
      services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props, 1);
    }
    services_->Release();
  }
  // Comes after the Release above, since the service must not be used once COM is closed.
  if (comStarted_) CoUninitialize();
}

IAccPropServices* Win32Annotations::services() {
  if (!tried_) {
    // Set before the attempt, so a failure is not retried and later calls get null.
    tried_ = true;
    comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services_)))) {
      services_ = nullptr;
    }
  }
  return services_;
}

void Win32Annotations::set(HWND control, const std::wstring& text) {
  if (text.empty()) {
    remove(control);
    return;
  }
  IAccPropServices* s = services();
  if (s == nullptr) return;
  if (SUCCEEDED(s->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                  PROPID_ACC_DESCRIPTION, text.c_str()))) {
    annotated_.insert(control);
  }
}

void Win32Annotations::remove(HWND control) {
  // Peers call this for their window whether or not it was ever annotated, so an unknown handle
  // simply returns.
  if (annotated_.erase(control) == 0 || services_ == nullptr) return;
  MSAAPROPID props[] = {PROPID_ACC_DESCRIPTION};
  services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props, 1);
}

}  // namespace zalvek
