/*
 * Maps the show command in a process's start information to one of three start requests; a command
 * it doesn't list counts as a normal start.
 */
#include "platform/win32/Win32StartRequest.h"

namespace zalvek {

StartRequest startRequestOf(const STARTUPINFOW& info) {
  // wShowWindow has a meaning only when this flag is set, so the flag is tested first.
  if ((info.dwFlags & STARTF_USESHOWWINDOW) == 0) return StartRequest::Normal;
  switch (info.wShowWindow) {
    case SW_SHOWMAXIMIZED:  // SW_MAXIMIZE has the same value
      return StartRequest::Maximized;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      return StartRequest::Minimized;
    default:
      return StartRequest::Normal;
  }
}

}  // namespace zalvek
