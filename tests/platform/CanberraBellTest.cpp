#include "platform/linux/CanberraBell.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The test's own view of the stand-in library that the bell loads in place of libcanberra.
class FakeCanberra {
 public:
  FakeCanberra() : handle_(dlopen(ZALVEK_FAKE_CANBERRA, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) return;
    // Clears what an earlier test in this process may have left in the library's counters and
    // delay.
    reinterpret_cast<void (*)()>(dlsym(handle_, "fake_canberra_reset"))();
  }
  ~FakeCanberra() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  // A copy would close the same handle a second time.
  FakeCanberra(const FakeCanberra&) = delete;
  FakeCanberra& operator=(const FakeCanberra&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  int contexts() const { return call<int (*)()>("fake_canberra_contexts")(); }
  int plays() const { return call<int (*)()>("fake_canberra_plays")(); }
  void setDelay(milliseconds d) const {
    call<void (*)(int)>("fake_canberra_set_delay_ms")(static_cast<int>(d.count()));
  }
  std::string lastEvent() const {
    char out[64];
    call<void (*)(char*, int)>("fake_canberra_last_event")(out, sizeof out);
    return out;
  }

 private:
  template <class F>
  F call(const char* name) const {
    // The compiler cannot check this cast: F must match the signature of the function exported
    // under that name.
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  void* handle_;
};

class CanberraBellTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.loaded()) << dlerror(); }
  // Outlives any bell made in a test body, which keeps the library loaded so its counters can
  // still be read after the bell is gone.
  FakeCanberra fake;
};

TEST_F(CanberraBellTest, EachRingPlaysTheSoundThemesBellOnOneContext) {
  {
    CanberraBell bell(ZALVEK_FAKE_CANBERRA);
    EXPECT_EQ(fake.contexts(), 0) << "nothing is opened before the first ring";
    for (int i = 0; i < 3; ++i) bell.ring();
    ASSERT_TRUE(bell.waitUntilIdle(milliseconds(5000)));
    EXPECT_TRUE(bell.available());
    EXPECT_EQ(fake.plays(), 3);
    EXPECT_EQ(fake.lastEvent(), "bell-window-system");
    EXPECT_EQ(fake.contexts(), 1);
  }
  EXPECT_EQ(fake.contexts(), 0) << "the bell closes its context when it goes";
}

TEST_F(CanberraBellTest, RingingNeverWaitsForASlowSoundServer) {
  fake.setDelay(milliseconds(400));  // opening and every sound take that long
  CanberraBell bell(ZALVEK_FAKE_CANBERRA);
  const auto start = Clock::now();
  for (int i = 0; i < 3; ++i) bell.ring();
  // Opening and three sounds take about 4 * 400 = 1600 ms, so a ring that waited for even one of
  // them would exceed this limit.
  EXPECT_LT(Clock::now() - start, milliseconds(100));
  ASSERT_TRUE(bell.waitUntilIdle(milliseconds(10000)));
  EXPECT_EQ(fake.plays(), 3) << "the bells queued meanwhile are all played";
}

TEST_F(CanberraBellTest, BellsQueuedBehindAStalledServerAreBounded) {
  fake.setDelay(milliseconds(50));
  CanberraBell bell(ZALVEK_FAKE_CANBERRA);
  for (int i = 0; i < 3 * CanberraBell::maxQueued; ++i) bell.ring();
  ASSERT_TRUE(bell.waitUntilIdle(milliseconds(30000)));
  // Three times the limit was rung, so without a bound this count would be exceeded.
  EXPECT_LE(fake.plays(), CanberraBell::maxQueued);
}

TEST(CanberraBell, WithoutTheLibraryRingingDoesNothing) {
  CanberraBell bell("libzalvek-no-such-library.so.0");
  const auto start = Clock::now();
  bell.ring();
  ASSERT_TRUE(bell.waitUntilIdle(milliseconds(5000)));
  EXPECT_FALSE(bell.available());
  bell.ring();  // after the library was found missing, a ring is dropped at once
  // A zero timeout succeeds only if the second ring left nothing pending.
  EXPECT_TRUE(bell.waitUntilIdle(milliseconds(0)));
  EXPECT_LT(Clock::now() - start, milliseconds(2000));
}

}  // namespace
}  // namespace zalvek
