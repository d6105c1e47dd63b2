#pragma once

#include <string>

#include "toolkit/SettingsStore.h"

namespace zalvek {

// Settings as values of a registry key of the user's, under HKEY_CURRENT_USER. The program
// writes texts (REG_SZ); a number a user or an administrator set (REG_DWORD) reads as its
// decimal text, and a value of any other type as none.
class Win32SettingsStore : public SettingsStore {
 public:
  explicit Win32SettingsStore(std::wstring subKey = L"Software\\Zalvek");

  std::optional<std::string> read(const std::string& name) override;
  bool write(const Values& values) override;
  std::string place() const override;

 private:
  std::wstring subKey_;
};

}  // namespace zalvek
