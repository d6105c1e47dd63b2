// A stand-in for libcanberra that the bell tests load in its place: it records what it is asked
// to play, and can be made slow, as a sound server that takes its time to answer. Found by the
// name libcanberra.so.0 (the end-to-end tests put it first on the library path), it also writes
// each event's id as a line to the file $ZALVEK_FAKE_CANBERRA_LOG.
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::atomic<int> contexts{0};
std::atomic<int> plays{0};
std::atomic<int> delayMs{0};
std::mutex lastMutex;
std::string lastEvent;
int contextObject = 0;

void wait() {
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ca_context_create(void** context) {
  wait();
  ++contexts;
  *context = &contextObject;
  return 0;
}

__attribute__((visibility("default"))) int ca_context_play(void* context, std::uint32_t id, ...) {
  if (context != &contextObject) return -1;
  wait();
  // Properties come as name, value pairs up to a null name.
  va_list args;
  va_start(args, id);
  std::string event;
  while (const char* name = va_arg(args, const char*)) {
    const char* value = va_arg(args, const char*);
    if (std::strcmp(name, "event.id") == 0) event = value;
  }
  va_end(args);
  {
    std::lock_guard lock(lastMutex);
    lastEvent = event;
    if (const char* log = std::getenv("ZALVEK_FAKE_CANBERRA_LOG")) {
      if (std::FILE* file = std::fopen(log, "a")) {
        std::fprintf(file, "%s\n", event.c_str());
        std::fclose(file);
      }
    }
  }
  ++plays;
  return 0;
}

__attribute__((visibility("default"))) int ca_context_destroy(void* context) {
  if (context == &contextObject) --contexts;
  return 0;
}

// What the tests read and set.
__attribute__((visibility("default"))) void fake_canberra_reset() {
  plays = 0;
  delayMs = 0;
  std::lock_guard lock(lastMutex);
  lastEvent.clear();
}
__attribute__((visibility("default"))) int fake_canberra_contexts() {
  return contexts.load();
}
__attribute__((visibility("default"))) int fake_canberra_plays() {
  return plays.load();
}
__attribute__((visibility("default"))) void fake_canberra_set_delay_ms(int ms) {
  delayMs = ms;
}
__attribute__((visibility("default"))) void fake_canberra_last_event(char* out, int size) {
  std::lock_guard lock(lastMutex);
  std::strncpy(out, lastEvent.c_str(), static_cast<std::size_t>(size - 1));
  out[size - 1] = '\0';
}
}
