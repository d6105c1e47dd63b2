#pragma once

#include <chrono>
#include <string>

#include <sys/types.h>

namespace zalvek::test {

// A FUSE filesystem with an empty root directory of 1000 blocks of 4096 bytes, 600 free, 500
// available. While holding, it leaves every statfs request unanswered, as a hung server does,
// until released.
//
// It is served by a child process, not a thread: a thread of the test stuck in a request that
// its own process serves could never end, not even on SIGKILL (Linux waits for the answer to a
// FUSE request the server has read). The child dies with the test, which ends the connection and
// with it every stuck request.
class HoldingFuseServer {
 public:
  // Mounts at mountPoint and starts serving; throws std::runtime_error when it cannot.
  explicit HoldingFuseServer(const std::string& mountPoint);
  // Answers what it holds, unmounts and ends the child.
  ~HoldingFuseServer();
  HoldingFuseServer(const HoldingFuseServer&) = delete;
  HoldingFuseServer& operator=(const HoldingFuseServer&) = delete;

  void hold();
  void release();  // answers the held requests and stops holding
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
