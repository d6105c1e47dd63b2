// One program per session through the named mutex: the later start asks the first one and ends,
// also when the first one's window comes late; a first one that died or is ending lets the
// later start run. Threads stand for processes: a mutex's owner is a thread, and one that ends
// while owning it leaves it abandoned, as a process that crashes does.

#include <windows.h>
//
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/win32/Win32SingleInstance.h"
#include "platform/win32/Win32Window.h"

namespace zalvek {
namespace {

using namespace std::chrono_literals;

// A name of the test's own, so that no test meets another's (or a running program's) mutex.
std::wstring testId() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info->name();
  return L"org.zalvek.Test." + std::wstring(name.begin(), name.end());
}

void pumpUntil(const std::atomic<bool>& done, DWORD ms) {
  const ULONGLONG deadline = GetTickCount64() + ms;
  MSG msg;
  while (!done && GetTickCount64() < deadline) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// The mutex held as a first start holds it, with no window (yet): the first one starting.
class RawOwner {
 public:
  explicit RawOwner(const std::wstring& id) {
    thread_ = std::thread([this, id] {
      HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + id).c_str());
      WaitForSingleObject(mutex, INFINITE);
      owned_ = true;
      while (!release_) Sleep(5);
      if (!crash_) ReleaseMutex(mutex);
      CloseHandle(mutex);  // owning it still, the thread ends: abandoned
    });
    while (!owned_) Sleep(5);
  }
  ~RawOwner() { end(false); }
  void end(bool crash) {
    crash_ = crash;
    release_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
  std::atomic<bool> owned_{false}, release_{false}, crash_{false};
};

// A window of the instance's class and name that counts the requests: the first one's window.
class FirstWindow : public Win32Window {
 public:
  explicit FirstWindow(const std::wstring& id) {
    hwnd = create({Win32SingleInstance::kWindowClass}, *this, 0, 0, id.c_str(), 0, 0, 0, 0,
                  HWND_MESSAGE);
  }
  ~FirstWindow() override { DestroyWindow(hwnd); }
  LRESULT handleMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == Win32SingleInstance::kActivate) ++requests;
    return DefWindowProcW(h, msg, wp, lp);
  }
  HWND hwnd = nullptr;
  std::atomic<int> requests{0};
};

// The later start's claim on a thread of its own: its answer and how long it took.
struct LaterStart {
  std::atomic<bool> done{false};
  bool first = false;
  std::chrono::milliseconds took{};
  std::thread thread;

  LaterStart(const std::wstring& id, std::chrono::milliseconds patience) {
    thread = std::thread([this, id, patience] {
      const auto start = std::chrono::steady_clock::now();
      Win32SingleInstance later(id);
      first = later.claim(patience);
      took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      done = true;
    });
  }
  ~LaterStart() { join(); }
  void join() {
    if (thread.joinable()) thread.join();
  }
};

TEST(Win32SingleInstanceTest, TheLaterStartAsksTheFirstOneWhichShowsItselfFromItsLoop) {
  Win32SingleInstance first(testId());
  int shown = 0;
  first.setOnActivate([&] { ++shown; });
  ASSERT_TRUE(first.claim());

  LaterStart later(testId(), 5s);
  pumpUntil(later.done, 10000);
  later.join();
  EXPECT_FALSE(later.first);
  std::atomic<bool> never{false};
  pumpUntil(never, 200);
  EXPECT_EQ(shown, 1);

  // Asked again, it shows itself again.
  LaterStart again(testId(), 5s);
  again.join();
  EXPECT_FALSE(again.first);
  pumpUntil(never, 200);
  EXPECT_EQ(shown, 2);
}

TEST(Win32SingleInstanceTest, AFirstOneThatDiedOrEndedBlocksNoLaterStart) {
  for (bool crash : {true, false}) {
    SCOPED_TRACE(crash ? "crashed" : "ended");
    RawOwner owner(testId());
    owner.end(crash);
    LaterStart later(testId(), 5s);
    later.join();
    EXPECT_TRUE(later.first);
    EXPECT_LT(later.took, 1000ms);
  }
}

TEST(Win32SingleInstanceTest, AWindowThatComesLateIsWaitedFor) {
  RawOwner owner(testId());
  LaterStart later(testId(), 10s);
  Sleep(300);
  EXPECT_FALSE(later.done);
  FirstWindow window(testId());
  pumpUntil(later.done, 10000);
  later.join();
  EXPECT_FALSE(later.first);
  std::atomic<bool> never{false};
  pumpUntil(never, 200);
  EXPECT_EQ(window.requests, 1);
}

TEST(Win32SingleInstanceTest, AFirstOneEndingWithoutItsWindowHandsOverToTheWaitingStart) {
  for (bool crash : {true, false}) {
    SCOPED_TRACE(crash ? "crashed" : "ended");
    RawOwner owner(testId());
    LaterStart later(testId(), 10s);
    Sleep(300);
    EXPECT_FALSE(later.done);
    owner.end(crash);
    later.join();
    EXPECT_TRUE(later.first);
    EXPECT_LT(later.took, 2000ms);
  }
}

TEST(Win32SingleInstanceTest, AFirstOneThatNeverMakesItsWindowIsLeftAloneAfterThePatience) {
  RawOwner owner(testId());
  LaterStart later(testId(), 500ms);
  later.join();
  EXPECT_FALSE(later.first);
  EXPECT_GE(later.took, 500ms);
  EXPECT_LT(later.took, 3000ms);
}

}  // namespace
}  // namespace zalvek
