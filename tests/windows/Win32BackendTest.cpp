// The message loop's rules on the real one: ticks only when nothing else waits, no pile-up,
// ticks inside a message box, and the system's broadcasts.

#include <windows.h>
//
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sim/SimDrives.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32StartRequest.h"
#include "platform/win32/Win32TaskbarEntry.h"
#include "tests/windows/Win32Pump.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

namespace zalvek {
namespace {

using test::dropQuit;
using test::pumpFor;

class Win32BackendTest : public ::testing::Test {
 protected:
  void TearDown() override { dropQuit(); }

  SimDrives drives;
  std::string symbol = ",";
  Win32Backend backend{drives, [this] { return symbol; }};
  Application app{backend};
};

// A window whose messages each post the next one, until `left` runs out.
class Chain : public Win32Window {
 public:
  static constexpr UINT kLink = WM_APP + 7;
  explicit Chain(std::vector<std::string>& order) : order_(order) {
    hwnd = create({L"ZalvekTestChain"}, *this, 0, WS_POPUP, L"", 0, 0, 0, 0, nullptr);
  }
  ~Chain() override { DestroyWindow(hwnd); }
  LRESULT handleMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg != kLink) return DefWindowProcW(h, msg, wp, lp);
    order_.push_back("message");
    if (--left > 0) PostMessageW(h, kLink, 0, 0);
    return 0;
  }
  HWND hwnd = nullptr;
  int left = 0;

 private:
  std::vector<std::string>& order_;
};

TEST_F(Win32BackendTest, ATickWaitsUntilNoMessageIsLeftAndDueTicksDoNotPileUp) {
  std::vector<std::string> order;
  Timer timer(&app, "Timer");
  timer.setInterval(100);
  timer.setOnTimer([&](Component*) { order.push_back("tick"); });
  Chain chain(order);

  Sleep(1000);  // ten intervals fall due with nobody taking them
  chain.left = 5;
  PostMessageW(chain.hwnd, Chain::kLink, 0, 0);
  backend.processMessages();
  EXPECT_EQ(order, (std::vector<std::string>{"message", "message", "message", "message", "message",
                                             "tick"}));
}

TEST_F(Win32BackendTest, ARestartedTimerCountsItsIntervalFromThenAndAStoppedOneIsSilent) {
  int ticks = 0;
  Timer timer(&app, "Timer");
  timer.setInterval(300);
  timer.setOnTimer([&](Component*) { ++ticks; });
  Sleep(200);
  timer.setInterval(400);  // re-armed now: the first tick comes 400 ms from here
  pumpFor(backend, 250);
  EXPECT_EQ(ticks, 0);
  pumpFor(backend, 400);
  EXPECT_GE(ticks, 1);

  timer.setEnabled(false);
  const int before = ticks;
  pumpFor(backend, 500);
  EXPECT_EQ(ticks, before);
}

BOOL CALLBACK findBox(HWND hwnd, LPARAM found) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  if (std::wstring(cls) == L"#32770") *reinterpret_cast<HWND*>(found) = hwnd;
  return TRUE;
}

HWND openBox() {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
  return box;
}

BOOL CALLBACK collectTexts(HWND hwnd, LPARAM texts) {
  wchar_t text[128] = {};
  GetWindowTextW(hwnd, text, 128);
  reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
  return TRUE;
}

TEST_F(Win32BackendTest, AMessageBoxKeepsHandingOutTicksAndShowsItsUtf8Texts) {
  int ticks = 0;
  std::wstring title;
  std::vector<std::wstring> texts;
  Timer timer(&app, "Timer");
  timer.setInterval(20);
  timer.setOnTimer([&](Component*) {
    if (++ticks != 3) return;
    HWND box = openBox();
    ASSERT_NE(box, nullptr);
    wchar_t caption[64] = {};
    GetWindowTextW(box, caption, 64);
    title = caption;
    EnumChildWindows(box, collectTexts, reinterpret_cast<LPARAM>(&texts));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  const MessageBoxResult answer = backend.messageBox(
      {"Débordement d'entier.", "ZALVEK", MessageBoxIcon::Stop, MessageBoxButtons::Ok});
  EXPECT_EQ(answer, MessageBoxResult::Ok);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(title, L"ZALVEK");
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"D\u00E9bordement d'entier."), texts.end());
}

TEST_F(Win32BackendTest, ARegionalSettingsBroadcastReadsTheDecimalSymbolAgain) {
  EXPECT_EQ(app.decimalSeparator(), ",");
  symbol = "\xC2\xB7";  // one character, two bytes of UTF-8
  SendMessageW(backend.messageWindow(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(app.decimalSeparator(), "\xC2\xB7");
}

// A component whose destruction shows on the standard error: the shutdown in another process
// is seen destroying the window's components.
class Witness : public Component {
 public:
  using Component::Component;
  ~Witness() override {
    std::fputs("components destroyed\n", stderr);
    std::fflush(stderr);
  }
};

TEST(Win32BackendDeathTest, TheEndOfTheSessionShutsDownAndEndsTheProcessAtOnce) {
  // The system may end the process as soon as WM_ENDSESSION returns: the shutdown runs from the
  // message and ends the process itself, with exit code 0.
  const auto sessionEnds = [] {
    SimDrives drives;
    Win32Backend backend{drives, [] { return std::string("."); }};
    Application app{backend};
    auto* form = new Form(&app, "Form1");
    new Witness(form, "Witness");
    form->show();
    SendMessageW(backend.messageWindow(), WM_ENDSESSION, TRUE, 0);
    std::fputs("the message returned\n", stderr);
    std::exit(3);
  };
  EXPECT_EXIT(sessionEnds(), ::testing::ExitedWithCode(0), "components destroyed");
}

TEST(Win32TaskbarEntry, StandsMinimizedWithTheTitleAndGivesWayToTheWindowWhenRestored) {
  int restored = 0, closed = 0;
  Win32TaskbarEntry entry([&] { ++restored; }, [&] { ++closed; });
  entry.show("ZALVEK");
  HWND hwnd = entry.handle();
  ASSERT_NE(hwnd, nullptr);
  wchar_t title[32] = {};
  GetWindowTextW(hwnd, title, 32);
  EXPECT_STREQ(title, L"ZALVEK");
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_NE(GetForegroundWindow(), hwnd);  // shown without being activated
  // A task-bar button: an unowned top-level window that is no tool window.
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  // The button's Close command is a close request; its Restore (or a click) a restore, once
  // however many requests came.
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(closed, 1);
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  SendMessageW(hwnd, WM_QUERYOPEN, 0, 0);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(restored, 1);
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST(Win32StartRequest, FollowsTheShowCommandOfTheStartInformation) {
  struct Row {
    DWORD flags;
    WORD show;
    StartRequest expected;
  };
  for (const Row& row : {
           Row{0, SW_SHOWMINIMIZED, StartRequest::Normal},  // no show command given
           Row{STARTF_USESHOWWINDOW, SW_SHOWNORMAL, StartRequest::Normal},
           Row{STARTF_USESHOWWINDOW, SW_SHOWDEFAULT, StartRequest::Normal},
           Row{STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, StartRequest::Maximized},
           Row{STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, StartRequest::Minimized},
           Row{STARTF_USESHOWWINDOW, SW_MINIMIZE, StartRequest::Minimized},
           Row{STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, StartRequest::Minimized},
       }) {
    STARTUPINFOW info{};
    info.dwFlags = row.flags;
    info.wShowWindow = row.show;
    EXPECT_EQ(startRequestOf(info), row.expected) << row.show;
  }
}

}  // namespace
}  // namespace zalvek
