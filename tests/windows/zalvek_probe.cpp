// A small Windows console program that the end-to-end tests run under the same Wine as the
// program, to read the program's window back and to ask Wine what the program asks it:
//   zalvek_probe window   every control of the ZALVEK window, one JSON object a line
//   zalvek_probe drives   the three drive queries for C:\ to Z:\, and whether the letter is in
//                         the system's drive map, one JSON object a line
//   zalvek_probe decimal  the decimal symbol, as the program reads it
//   zalvek_probe menus    every popup menu open on the screen: its rectangle
//   zalvek_probe tips     every tooltip shown on the screen: its rectangle and text
//   zalvek_probe tools    every tooltip window of the program's, shown or not: its count of tools
//   zalvek_probe boxes    every message box shown: title, text and buttons with their rectangles
//   zalvek_probe entry    the program's task-bar entry of a minimized start, if it has one
//   zalvek_probe fileinfo FILE   what Explorer's properties show of a program: its version
//                                information and its icon (pixels off the program's picture)
//   zalvek_probe shortcut FILE   a shortcut's target, arguments, folder and show command
//   zalvek_probe folders  the shell's folders an install uses, for this user and for all
// Texts are written in UTF-8.

#include <windows.h>
// after <windows.h>, which it builds on
#include <commctrl.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/Win32DecimalSymbol.h"
#include "platform/win32/Win32Text.h"
#include "resources/pictures/Pictures.h"
#include "tests/windows/Win32IconPixels.h"

namespace {

using zalvek::toUtf8;

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::wstring classOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::wstring textOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct Probe {
  HWND form = nullptr;
};

BOOL CALLBACK printControl(HWND hwnd, LPARAM lp) {
  const Probe& probe = *reinterpret_cast<const Probe*>(lp);
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, probe.form, reinterpret_cast<POINT*>(&r), 2);
  RECT client{};  // inside the borders and scroll bars
  GetClientRect(hwnd, &client);
  const std::wstring cls = classOf(hwnd);
  const std::wstring text = textOf(hwnd);
  std::printf(
      "{\"class\": %s, \"text\": %s, \"left\": %ld, \"top\": %ld, \"width\": %ld, "
      "\"height\": %ld, \"clientWidth\": %ld, \"clientHeight\": %ld, \"visible\": %s",
      jsonString(toUtf8(cls)).c_str(), jsonString(toUtf8(text)).c_str(), r.left, r.top,
      r.right - r.left, r.bottom - r.top, client.right, client.bottom,
      IsWindowVisible(hwnd) ? "true" : "false");
  if (lstrcmpiW(cls.c_str(), PROGRESS_CLASSW) == 0) {
    std::printf(", \"position\": %ld, \"max\": %ld, \"colour\": %lu",
                static_cast<long>(SendMessageW(hwnd, PBM_GETPOS, 0, 0)),
                static_cast<long>(SendMessageW(hwnd, PBM_GETRANGE, FALSE, 0)),
                static_cast<unsigned long>(SendMessageW(hwnd, PBM_GETBKCOLOR, 0, 0)));
  } else if (lstrcmpiW(cls.c_str(), TRACKBAR_CLASSW) == 0) {
    std::printf(", \"position\": %ld, \"line\": %ld, \"page\": %ld",
                static_cast<long>(SendMessageW(hwnd, TBM_GETPOS, 0, 0)),
                static_cast<long>(SendMessageW(hwnd, TBM_GETLINESIZE, 0, 0)),
                static_cast<long>(SendMessageW(hwnd, TBM_GETPAGESIZE, 0, 0)));
  } else if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
    std::printf(", \"checked\": %s",
                SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false");
  } else if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
    // How wide the text is in the control's own font: a label must not cut its text.
    HDC dc = GetDC(hwnd);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    std::printf(", \"textWidth\": %ld", size.cx);
  }
  std::printf(", \"parent\": %s}\n", jsonString(toUtf8(classOf(GetParent(hwnd)))).c_str());
  return TRUE;
}

int window() {
  Probe probe;
  probe.form = FindWindowW(L"ZalvekForm", nullptr);
  if (probe.form == nullptr) {
    std::fprintf(stderr, "no ZALVEK window\n");
    return 1;
  }
  RECT outer{}, client{};
  GetWindowRect(probe.form, &outer);
  GetClientRect(probe.form, &client);
  POINT origin{0, 0};  // the client area's top-left corner on the screen
  ClientToScreen(probe.form, &origin);
  const LONG_PTR exStyle = GetWindowLongPtrW(probe.form, GWL_EXSTYLE);
  const LONG_PTR style = GetWindowLongPtrW(probe.form, GWL_STYLE);
  std::printf(
      "{\"class\": \"ZalvekForm\", \"text\": %s, \"left\": %ld, \"top\": %ld, "
      "\"width\": %ld, \"height\": %ld, \"clientWidth\": %ld, \"clientHeight\": %ld, "
      "\"clientLeft\": %ld, \"clientTop\": %ld, "
      "\"topmost\": %s, \"sysmenu\": %s, \"caption\": %s, \"sizeable\": %s, "
      "\"visible\": %s, \"minimized\": %s, \"enabled\": %s}\n",
      jsonString(toUtf8(textOf(probe.form))).c_str(), outer.left, outer.top,
      outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom, origin.x,
      origin.y, (exStyle & WS_EX_TOPMOST) ? "true" : "false",
      (style & WS_SYSMENU) ? "true" : "false",
      (style & WS_CAPTION) == WS_CAPTION ? "true" : "false",
      (style & WS_THICKFRAME) ? "true" : "false", IsWindowVisible(probe.form) ? "true" : "false",
      IsIconic(probe.form) ? "true" : "false", IsWindowEnabled(probe.form) ? "true" : "false");
  EnumChildWindows(probe.form, printControl, reinterpret_cast<LPARAM>(&probe));
  return 0;
}

struct WindowSearch {
  const wchar_t* className;
  std::vector<HWND> found;
};

BOOL CALLBACK collectShown(HWND hwnd, LPARAM lp) {
  auto& search = *reinterpret_cast<WindowSearch*>(lp);
  if (IsWindowVisible(hwnd) && lstrcmpiW(classOf(hwnd).c_str(), search.className) == 0) {
    search.found.push_back(hwnd);
  }
  return TRUE;
}

BOOL CALLBACK collectAll(HWND hwnd, LPARAM lp) {
  auto& search = *reinterpret_cast<WindowSearch*>(lp);
  if (lstrcmpiW(classOf(hwnd).c_str(), search.className) == 0) search.found.push_back(hwnd);
  return TRUE;
}

// Visible top-level windows of a class, in z-order.
std::vector<HWND> shownWindowsOf(const wchar_t* className) {
  WindowSearch search{className, {}};
  EnumWindows(collectShown, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void printRect(const RECT& r) {
  std::printf("\"left\": %ld, \"top\": %ld, \"width\": %ld, \"height\": %ld", r.left, r.top,
              r.right - r.left, r.bottom - r.top);
}

int menus() {
  // The system's class of popup menu windows.
  for (HWND menu : shownWindowsOf(L"#32768")) {
    RECT r{};
    GetWindowRect(menu, &r);
    std::printf("{");
    printRect(r);
    std::printf("}\n");
  }
  return 0;
}

// The text a tooltip shows: it answers WM_GETTEXT with it, and the message carries its text
// across processes (the tooltips of the notification area are the shell's) and across 32 and
// 64 bits. (GetWindowText would read the window's own title, which a tooltip leaves empty.)
std::wstring shownTip(HWND tip) {
  wchar_t text[256] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(tip, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                           &copied)) {
    return L"";
  }
  text[255] = L'\0';
  return text;
}

int tips() {
  for (HWND tip : shownWindowsOf(TOOLTIPS_CLASSW)) {
    RECT r{};
    GetWindowRect(tip, &r);
    std::printf("{");
    printRect(r);
    std::printf(", \"text\": %s}\n", jsonString(toUtf8(shownTip(tip))).c_str());
  }
  return 0;
}

// Every tooltip window of the ZALVEK program's, shown or not, and how many tools it has.
int tools() {
  HWND form = FindWindowW(L"ZalvekForm", nullptr);
  if (form == nullptr) {
    std::fprintf(stderr, "no ZALVEK window\n");
    return 1;
  }
  DWORD program = 0;
  GetWindowThreadProcessId(form, &program);
  WindowSearch search{TOOLTIPS_CLASSW, {}};
  EnumWindows(collectAll, reinterpret_cast<LPARAM>(&search));
  for (HWND tip : search.found) {
    DWORD owner = 0;
    GetWindowThreadProcessId(tip, &owner);
    if (owner != program) continue;
    std::printf("{\"tools\": %ld, \"visible\": %s}\n",
                static_cast<long>(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)),
                IsWindowVisible(tip) ? "true" : "false");
  }
  return 0;
}

BOOL CALLBACK printBoxChild(HWND hwnd, LPARAM lp) {
  bool& first = *reinterpret_cast<bool*>(lp);
  RECT r{};
  GetWindowRect(hwnd, &r);
  std::printf("%s{\"class\": %s, \"text\": %s, ", first ? "" : ", ",
              jsonString(toUtf8(classOf(hwnd))).c_str(), jsonString(toUtf8(textOf(hwnd))).c_str());
  printRect(r);
  std::printf("}");
  first = false;
  return TRUE;
}

int boxes() {
  // The system's class of dialog boxes, which message boxes are.
  for (HWND box : shownWindowsOf(L"#32770")) {
    std::printf("{\"title\": %s, \"controls\": [", jsonString(toUtf8(textOf(box))).c_str());
    bool first = true;
    EnumChildWindows(box, printBoxChild, reinterpret_cast<LPARAM>(&first));
    std::printf("]}\n");
  }
  return 0;
}

int entry() {
  HWND hwnd = FindWindowW(L"ZalvekApplication", nullptr);
  if (hwnd == nullptr) return 0;
  std::printf("{\"title\": %s, \"visible\": %s, \"minimized\": %s}\n",
              jsonString(toUtf8(textOf(hwnd))).c_str(), IsWindowVisible(hwnd) ? "true" : "false",
              IsIconic(hwnd) ? "true" : "false");
  return 0;
}

int drives() {
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, nullptr);
  const DWORD map = GetLogicalDrives();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    DWORD spc = 0, bps = 0, free = 0, total = 0;
    const BOOL ok = GetDiskFreeSpaceA(root, &spc, &bps, &free, &total);
    wchar_t label[256] = {};
    const wchar_t wroot[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    GetVolumeInformationW(wroot, label, 256, nullptr, nullptr, nullptr, nullptr, 0);
    std::printf(
        "{\"root\": %s, \"mapped\": %s, \"present\": %s, \"sectorsPerCluster\": %lu, "
        "\"bytesPerSector\": %lu, \"freeClusters\": %lu, \"totalClusters\": %lu, "
        "\"kind\": %u, \"label\": %s}\n",
        jsonString(root).c_str(), (map >> (letter - 'A')) & 1 ? "true" : "false",
        ok ? "true" : "false", spc, bps, free, total, GetDriveTypeA(root),
        jsonString(toUtf8(label)).c_str());
  }
  return 0;
}

// The width of an icon's image, 0 for none.
long iconWidth(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

std::wstring wide(const char* s) {
  return zalvek::toWide(s);
}

std::wstring versionString(const std::vector<char>& block, const std::wstring& translation,
                           const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\" + translation + L"\\" + name;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
      length == 0) {
    return L"";
  }
  return std::wstring(value, wcsnlen(value, length));
}

// The version block as the properties' "Details" read it: the language of its first
// translation, then the strings of that language; and the icons the shell extracts.
int fileinfo(const char* file) {
  const std::wstring path = wide(file);
  DWORD ignored = 0;
  std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  if (block.empty() ||
      !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
    std::fprintf(stderr, "no version information in %s\n", file);
    return 1;
  }
  std::printf("{");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size)) {
    std::printf("\"fixed\": \"%u.%u.%u.%u\", ", unsigned{HIWORD(fixed->dwFileVersionMS)},
                unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                unsigned{LOWORD(fixed->dwFileVersionLS)});
  }
  WORD* translation = nullptr;
  if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translation), &size) &&
      size >= 4) {
    wchar_t code[16];
    std::swprintf(code, 16, L"%04X%04X", translation[0], translation[1]);
    std::printf("\"translation\": %s", jsonString(toUtf8(code)).c_str());
    for (const wchar_t* name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
      std::printf(", %s: %s", jsonString(toUtf8(name)).c_str(),
                  jsonString(toUtf8(versionString(block, code, name))).c_str());
    }
  }
  // The first icon group's images at the shell's two sizes, each the group's own image of that
  // size (PrivateExtractIcons; Wine's ExtractIconEx shrinks the large image for the small one).
  const UINT icons = ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0);
  HICON large = nullptr, small = nullptr;
  PrivateExtractIconsW(path.c_str(), 0, 32, 32, &large, nullptr, 1, 0);
  PrivateExtractIconsW(path.c_str(), 0, 16, 16, &small, nullptr, 1, 0);
  std::printf(", \"icons\": %u, \"largeWidth\": %ld, \"smallWidth\": %ld", icons, iconWidth(large),
              iconWidth(small));
  std::printf(", \"largeOff\": %d, \"smallOff\": %d}\n",
              large ? zalvek::test::pixelsOffPicture(large, zalvek::pictures::programIcon32(),
                                                     RGB(255, 0, 255))
                    : -1,
              small ? zalvek::test::pixelsOffPicture(small, zalvek::pictures::programIcon16(),
                                                     RGB(255, 0, 255))
                    : -1);
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);
  return 0;
}

int shortcut(const char* file) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  IPersistFile* persist = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))) ||
      FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) ||
      FAILED(persist->Load(wide(file).c_str(), STGM_READ))) {
    std::fprintf(stderr, "cannot read the shortcut %s\n", file);
    return 1;
  }
  wchar_t target[MAX_PATH] = {}, arguments[1024] = {}, folder[MAX_PATH] = {};
  int show = 0;
  link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  link->GetArguments(arguments, 1024);
  link->GetWorkingDirectory(folder, MAX_PATH);
  link->GetShowCmd(&show);
  std::printf("{\"target\": %s, \"arguments\": %s, \"folder\": %s, \"show\": %d}\n",
              jsonString(toUtf8(target)).c_str(), jsonString(toUtf8(arguments)).c_str(),
              jsonString(toUtf8(folder)).c_str(), show);
  persist->Release();
  link->Release();
  return 0;
}

int folders() {
  const struct {
    const char* name;
    const KNOWNFOLDERID& id;
  } known[] = {{"userPrograms", FOLDERID_UserProgramFiles},
               {"programFiles", FOLDERID_ProgramFiles},
               {"programs", FOLDERID_Programs},
               {"commonPrograms", FOLDERID_CommonPrograms},
               {"startup", FOLDERID_Startup},
               {"commonStartup", FOLDERID_CommonStartup},
               {"localAppData", FOLDERID_LocalAppData}};
  std::printf("{");
  const char* separator = "";
  for (const auto& folder : known) {
    wchar_t* path = nullptr;
    std::string text;
    if (SUCCEEDED(SHGetKnownFolderPath(folder.id, KF_FLAG_DONT_VERIFY, nullptr, &path))) {
      text = toUtf8(path);
    }
    CoTaskMemFree(path);
    std::printf("%s\"%s\": %s", separator, folder.name, jsonString(text).c_str());
    separator = ", ";
  }
  std::printf("}\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "window") return window();
  if (what == "drives") return drives();
  if (what == "menus") return menus();
  if (what == "tips") return tips();
  if (what == "tools") return tools();
  if (what == "boxes") return boxes();
  if (what == "entry") return entry();
  if (what == "folders") return folders();
  if (what == "fileinfo" && argc > 2) return fileinfo(argv[2]);
  if (what == "shortcut" && argc > 2) return shortcut(argv[2]);
  if (what == "decimal") {
    std::printf("%s\n", jsonString(zalvek::win32DecimalSymbol()).c_str());
    return 0;
  }
  std::fprintf(stderr,
               "usage: zalvek_probe window|drives|decimal|menus|tips|tools|boxes|entry|folders\n"
               "       zalvek_probe fileinfo|shortcut FILE\n");
  return 2;
}
