/*
 * Keeps settings as values under one registry key of the current user. read() and write() each
 * open the key for their own call, with only the access they need, so no handle outlives a call. A
 * setting that is absent, too long or of an unsupported type reads as no value.
 */
#include "platform/win32/Win32SettingsStore.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/Win32Text.h"

namespace zalvek {
namespace {

// Far more than any text the program writes; a longer value is none of its own.
constexpr DWORD kMaxTextBytes = 1024;

// Owns an open key and closes it on every way out of read() and write(); a copy would close the
// same handle twice.
class Key {
 public:
  explicit Key(HKEY key) : key_(key) {}
  ~Key() { RegCloseKey(key_); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

}  // namespace

Win32SettingsStore::Win32SettingsStore(std::wstring subKey) : subKey_(std::move(subKey)) {}

std::string Win32SettingsStore::place() const {
  return "HKEY_CURRENT_USER\\" + toUtf8(subKey_);
}

std::optional<std::string> Win32SettingsStore::read(const std::string& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  const Key key(opened);
  const std::wstring valueName = toWide(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      size > kMaxTextBytes) {
    return std::nullopt;
  }
  std::vector<BYTE> data(size + sizeof(wchar_t));
  // size still holds the first call's answer, so a value that grew in between fails here instead
  // of overrunning the buffer.
  if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, data.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    std::uint32_t number = 0;
    // A stored 0xFFFFFFF6 comes out as "-10".
    std::memcpy(&number, data.data(), sizeof number);
    // Signed: a window's place left of or above the first screen is negative.
    return std::to_string(static_cast<std::int32_t>(number));
  }
  if (type != REG_SZ) return std::nullopt;
  // The stored text may or may not end with its terminating zero.
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return toUtf8(text);
}

bool Win32SettingsStore::write(const Values& values) {
  HKEY created = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &created, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const Key key(created);
  bool written = true;
  for (const auto& [name, text] : values) {
    const std::wstring wide = toWide(text);
    // Counts the terminating zero, which REG_SZ data includes: "120" takes (3 + 1) * 2 = 8 bytes.
    const auto bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    // The call stands before the && so that one failed value does not keep the later ones from
    // being written.
    written = RegSetValueExW(key.get(), toWide(name).c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(wide.c_str()), bytes) == ERROR_SUCCESS &&
              written;
  }
  return written;
}

}  // namespace zalvek
