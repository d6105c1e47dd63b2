// What the tray icon stands on: hidden message windows and their results, messages posted to
// them arriving through the loop, the shell's record as Shell_NotifyIconA takes it, and the
// shell itself (Wine's, on the test's display).

#include <windows.h>
//
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sim/SimDrives.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32NotificationArea.h"
#include "platform/win32/Win32Text.h"
#include "resources/pictures/Pictures.h"
#include "tests/windows/Win32Pump.h"
#include "toolkit/Application.h"
#include "toolkit/MessageWindow.h"
#include "toolkit/Timer.h"
#include "toolkit/Windows1252.h"
#include "tray/TrayIcon.h"

namespace zalvek {
namespace {

using test::dropQuit;
using test::pumpFor;

class Win32TrayTest : public ::testing::Test {
 protected:
  void TearDown() override { dropQuit(); }

  static HWND hwndOf(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

  SimDrives drives;
  Win32Backend backend{drives, [] { return std::string("."); }};
  Application app{backend};
};

TEST_F(Win32TrayTest, AMessageWindowIsAHiddenTopLevelToolWindowOfNoSize) {
  MessageWindow window(&backend, [](Message&) {});
  HWND hwnd = hwndOf(window.handle());
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetParent(hwnd), nullptr);
  EXPECT_EQ(GetAncestor(hwnd, GA_PARENT), GetDesktopWindow());  // top-level: broadcasts reach it
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(r.bottom - r.top, 0);
}

TEST_F(Win32TrayTest, EveryMessageGoesToTheMethodWithTheResultItSets) {
  std::vector<UINT> seen;
  MessageWindow* self = nullptr;
  MessageWindow window(&backend, [&](Message& m) {
    seen.push_back(m.msg);
    if (m.msg == WM_USER + 5) {
      m.result = static_cast<std::intptr_t>(m.wParam + static_cast<std::uintptr_t>(m.lParam));
    } else if (m.msg == WM_USER + 6) {
      // nothing set: the result is 0
    } else {
      m.result = self->defaultProc(m);
    }
  });
  self = &window;
  HWND hwnd = hwndOf(window.handle());
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 5, 40, 2), 42);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 6, 1, 1), 0);
  // What the default processing gives, through the window's own method: an ANSI text kept.
  EXPECT_EQ(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("caf\xE9")), TRUE);
  char text[16] = {};
  EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "caf\xE9");
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 5, WM_USER + 6, WM_SETTEXT, WM_GETTEXT}));
}

TEST_F(Win32TrayTest, APostedMessageArrivesThroughTheLoopAlsoInsideAMessageBox) {
  std::vector<std::string> order;
  MessageWindow window(&backend, [&](Message& m) {
    if (m.msg == TTrayIcon::WM_TRAYREFRESH) order.push_back("refresh " + std::to_string(m.lParam));
  });
  EXPECT_TRUE(window.post(TTrayIcon::WM_TRAYREFRESH, 0, 1));
  order.push_back("posted");
  backend.processMessages();
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "refresh 1"}));

  // The box's own loop delivers it; the box is closed from a tick once it has.
  Timer timer(&app, "Timer");
  timer.setInterval(20);
  timer.setOnTimer([&](Component*) {
    if (order.size() < 3) return;
    if (HWND box = FindWindowW(L"#32770", nullptr)) PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  window.post(TTrayIcon::WM_TRAYREFRESH, 0, 2);
  backend.messageBox({"Attente", "ZALVEK", MessageBoxIcon::Information, MessageBoxButtons::Ok});
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "refresh 1", "refresh 2"}));
}

TEST_F(Win32TrayTest, AMessageForAWindowThatWentIsDropped) {
  int delivered = 0;
  {
    MessageWindow window(&backend, [&](Message&) { ++delivered; });
    window.post(TTrayIcon::WM_TRAYREFRESH);
  }
  pumpFor(backend, 50);
  EXPECT_EQ(delivered, 0);
}

TEST_F(Win32TrayTest, TheRecordIsTheShellsFirstFormFieldByField) {
  const pictures::Picture p = pictures::programIcon16();
  const IconHandle icon =
      backend.createIcon({Picture{p.width, p.height, {p.pixels.begin(), p.pixels.end()}}});
  NotifyIconData data;
  data.cbSize = NotifyIconData::recordSize;
  data.hWnd = 0x1234;
  data.uID = 7;
  data.uFlags = NotifyIconData::flagMessage | NotifyIconData::flagIcon | NotifyIconData::flagTip;
  data.uCallbackMessage = TTrayIcon::WM_TRAYNOTIFY;
  data.hIcon = icon;
  const std::string tip = toWindows1252("Zalvek disques actif \xC3\xA9t\xC3\xA9");
  std::memcpy(data.szTip.data(), tip.data(), tip.size());

  const Win32NotificationArea area([&](IconHandle h) { return backend.icons().icon(h, 16); });
  const NOTIFYICONDATAA nid = area.record(data);
  EXPECT_EQ(nid.cbSize, sizeof(void*) == 4 ? 88u : 104u);
  EXPECT_EQ(nid.cbSize, NOTIFYICONDATAA_V1_SIZE);
  EXPECT_EQ(nid.hWnd, reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(nid.uID, 7u);
  EXPECT_EQ(nid.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(nid.uCallbackMessage, 1025u);
  EXPECT_EQ(nid.hIcon, backend.icons().icon(icon, 16));
  EXPECT_NE(nid.hIcon, nullptr);
  EXPECT_EQ(std::string(nid.szTip), "Zalvek disques actif \xE9t\xE9");  // Windows-1252 bytes

  // No picture, and a tip of the full 63 characters with its zero.
  data.hIcon = 0;
  std::memset(data.szTip.data(), 'x', NotifyIconData::tipSize - 1);
  const NOTIFYICONDATAA bare = area.record(data);
  EXPECT_EQ(bare.hIcon, nullptr);
  EXPECT_EQ(std::strlen(bare.szTip), NotifyIconData::tipSize - 1);
  // The shell reads no further than the record's size: the tip ends inside it.
  EXPECT_EQ(offsetof(NOTIFYICONDATAA, szTip) + NotifyIconData::tipSize, std::size_t{bare.cbSize});
}

// The hint is the core's UTF-8; the shell reads the tip's bytes in the ANSI code page, 1252 on a
// Western European system. So the record carries each character as its one byte of 1252, and a
// character that code page lacks as one "?" (Windows' own conversion writes two for a character
// beyond the basic plane, one per UTF-16 unit; the tip counts characters).
TEST_F(Win32TrayTest, TheTipIsTheHintInWindows1252) {
  auto* tray = new TTrayIcon(&app, "TrayIcon1");
  const Win32NotificationArea area([](IconHandle) { return HICON{}; });
  struct Case {
    const char* hint;
    const char* tip;
    const wchar_t* read;  // what the shell shows
  };
  const Case cases[] = {
      {"Zalvek disques actif", "Zalvek disques actif", L"Zalvek disques actif"},
      {"R\xC3\xA9"
       "duire \xE2\x82\xAC \xC5\x93 \xE2\x80\x94",
       "R\xE9"
       "duire \x80 \x9C \x97",
       L"R\u00E9duire \u20AC \u0153 \u2014"},
      // CJK, an emoji (two UTF-16 units, one character), Cyrillic, and a letter Windows would
      // write as "A" by best fit: each one "?".
      {"\xE6\x97\xA5 \xF0\x9F\x98\x80 \xD0\x96 \xC4\x80", "? ? ? ?", L"? ? ? ?"},
  };
  for (const Case& c : cases) {
    tray->setHint(c.hint);
    const NOTIFYICONDATAA nid = area.record(tray->notifyData());
    EXPECT_STREQ(nid.szTip, c.tip) << c.hint;
    wchar_t read[NotifyIconData::tipSize] = {};
    MultiByteToWideChar(1252, 0, nid.szTip, -1, read, NotifyIconData::tipSize);
    EXPECT_STREQ(read, c.read) << c.hint;
  }
  delete tray;
}

// Every character of the basic plane converts as Windows converts it to code page 1252 without
// best fit: the core's own table (the core may not call the platform) against the system's.
TEST(Win32Windows1252, EveryCharacterConvertsAsWindowsDoes) {
  int differences = 0;
  for (wchar_t c = 1; c != 0; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // halves of a pair, no character of their own
    const wchar_t wide[] = {c, L'\0'};
    char windows[4] = {};
    WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, -1, windows, sizeof(windows), "?",
                        nullptr);
    const std::string core = toWindows1252(toUtf8(wide));
    if (core != windows && ++differences <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": core "
                    << static_cast<unsigned>(static_cast<unsigned char>(core[0])) << ", Windows "
                    << static_cast<unsigned>(static_cast<unsigned char>(windows[0]));
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(Win32TrayTest, TheShellTakesTheIconAndBroadcastsItsReturn) {
  // Wine's shell runs with the test's display; its task bar window is there.
  ASSERT_TRUE(backend.notificationAreaAvailable());
  auto* tray = new TTrayIcon(&app, "TrayIcon1");
  tray->setHint("Zalvek disques actif");
  const NotifyIconData& data = tray->notifyData();
  tray->setActive(true);  // NIM_ADD
  EXPECT_EQ(data.hWnd, tray->windowHandle());
  NotifyIconData copy = data;
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Modify, copy));
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Delete, copy));
  EXPECT_FALSE(backend.notifyIcon(NotifyIconMessage::Modify, copy));  // gone from the shell

  // The message of the task bar's return is one of the system's, the same for every program.
  const unsigned taskbarCreated = backend.taskbarCreatedMessage();
  EXPECT_GE(taskbarCreated, 0xC000u);
  EXPECT_EQ(taskbarCreated, RegisterWindowMessageW(L"TaskbarCreated"));
  // Broadcast as the shell does: the icon comes back (NIM_ADD again succeeds only if it was
  // gone, which it is).
  SendMessageTimeoutA(HWND_BROADCAST, taskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
  copy = tray->notifyData();
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Modify, copy)) << "added again";
  delete tray;  // NIM_DELETE
  EXPECT_FALSE(backend.notifyIcon(NotifyIconMessage::Modify, copy));
}

}  // namespace
}  // namespace zalvek
