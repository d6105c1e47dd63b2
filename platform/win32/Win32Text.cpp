/*
 * Converts text between UTF-8, UTF-16 and Windows code pages, and design colours to GDI's. Each
 * text conversion asks the system function twice, first without a buffer to learn the length, then
 * to fill a string of that size; code-page text goes by way of UTF-16.
 */
#include "platform/win32/Win32Text.h"

#include <windows.h>

namespace zalvek {

std::wstring toWide(std::string_view utf8) {
  // The system call treats a length of 0 as an error, so empty text returns before it.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // With an explicit length the view needs no terminating null, and n doesn't count one: the two
  // bytes of "é" give n = 1.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string toUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::string codePageToUtf8(std::string_view text, unsigned codePage) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), n);
  return toUtf8(wide);
}

unsigned long toColorRef(Colour c) {
  if (c == colours::windowText) return GetSysColor(COLOR_WINDOWTEXT);
  return RGB(redOf(c), greenOf(c), blueOf(c));
}

}  // namespace zalvek
