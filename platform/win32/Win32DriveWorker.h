#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/DriveQueries.h"

namespace zalvek {

// The queries about one drive, made on a thread of its own so that the caller can give up
// after a deadline: a disconnected network drive can hold a query for tens of seconds. A read
// that is still running blocks the drive: no new one starts until it has returned. The thread
// never asks the user for a missing medium (its critical-error prompt is off).
class Win32DriveWorker {
 public:
  enum class Query { FreeSpace, Type, Label };

  // What a read found.
  struct Answer {
    bool freeSpaceFound = false;
    ClusterCounts counts;
    DriveKind type = DriveKind::Unknown;
    std::string label;  // UTF-8
    DWORD serial = 0;   // the volume's serial number; 0 when unknown
  };

  // Answers one query about the root path by writing into the answer.
  using Call = std::function<void(Query, const std::string& rootPath, Answer&)>;
  // The kernel32 queries: GetDiskFreeSpaceA, GetDriveTypeA and GetVolumeInformationW.
  static void kernelQueries(Query query, const std::string& rootPath, Answer& answer);

  explicit Win32DriveWorker(std::string rootPath, Call call = &kernelQueries);
  // An idle thread is stopped and joined. A thread stuck in a query is let go: the query may not
  // return for a long time, and the program must still be able to end. What it touches is shared
  // with it, so nothing goes away under it.
  ~Win32DriveWorker();
  Win32DriveWorker(const Win32DriveWorker&) = delete;
  Win32DriveWorker& operator=(const Win32DriveWorker&) = delete;

  // Starts a read: the free space, then for a drive found present its kind and its label. False
  // while the last read runs (nothing is started), and when the thread could not be started.
  bool start();
  // Signalled while no read runs, for a caller that waits for several drives at once.
  HANDLE idleEvent() const { return shared_->idle; }
  bool idle() const;
  // What the last read found; valid while idle.
  const Answer& answer() const { return shared_->answer; }

 private:
  struct Shared {
    Shared(std::string root, Call queries);
    ~Shared();

    const std::string rootPath;
    const Call call;
    HANDLE wake;  // auto-reset: a read is waiting, or the thread is to stop
    HANDLE idle;  // manual-reset: set while no read runs
    Answer answer;
    std::atomic<bool> stop{false};
  };
  static unsigned __stdcall serve(void* shared);

  std::shared_ptr<Shared> shared_;
  HANDLE thread_ = nullptr;
};

}  // namespace zalvek
