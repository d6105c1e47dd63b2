#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace zalvek::test {

// What the filesystem answers to statfs, as statvfs reports it.
struct StatfsAnswer {
  std::uint64_t fragmentSize = 4096;  // f_frsize
  std::uint64_t blockSize = 4096;     // f_bsize
  std::uint64_t blocks = 1000;
  std::uint64_t freeBlocks = 600;
  std::uint64_t availableBlocks = 500;
};

// A FUSE filesystem with an empty root directory whose answers the test scripts: the statfs
// answer (by default 1000 blocks of 4096 bytes, 600 free, 500 available), a delay before each
// statfs answer, and holding: while holding, it leaves every statfs request (and, when asked,
// every name lookup) unanswered, as a hung server does, until released.
//
// It is served by a child process, not a thread: a thread of the test stuck in a request that
// its own process serves could never end, not even on SIGKILL (Linux waits for the answer to a
// FUSE request the server has read). The child dies with the test, which ends the connection and
// with it every stuck request.
class ScriptedFuseServer {
 public:
  // Mounts at mountPoint with the given source text (what mountinfo shows) and starts serving;
  // throws std::runtime_error when it cannot.
  explicit ScriptedFuseServer(const std::string& mountPoint,
                              const std::string& source = "zalvek-fuse");
  // Answers what it holds, unmounts and ends the child.
  ~ScriptedFuseServer();
  ScriptedFuseServer(const ScriptedFuseServer&) = delete;
  ScriptedFuseServer& operator=(const ScriptedFuseServer&) = delete;

  void hold();         // statfs requests
  void holdLookups();  // name lookups as well
  void release();      // answers the held requests and stops holding
  // Later statfs requests get this answer, after this delay.
  void answer(const StatfsAnswer& answer);
  void delay(std::chrono::milliseconds delay);

  int statfsRequests() const;
  // Waits until at least count statfs requests have come; false after the timeout.
  bool waitForStatfsRequests(int count, std::chrono::milliseconds timeout) const;

  struct Shared;

 private:
  char command(char what);
  void stop();

  Shared* shared_ = nullptr;
  pid_t child_ = -1;
  int commands_ = -1;  // write end
  int replies_ = -1;   // read end
};

}  // namespace zalvek::test
