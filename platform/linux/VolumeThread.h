#pragma once

namespace zalvek {

// A thread that reads volumes. Destroyed idle it is joined; destroyed in the middle of a call
// that may never return, it is detached and left to end once the call does.
class VolumeThread {
 public:
  virtual ~VolumeThread() = default;
  // No call is running or waiting.
  virtual bool idle() = 0;
};

}  // namespace zalvek
