#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/DriveQueries.h"

namespace zalvek {

// Drives scripted letter by letter for tests. A letter not scripted has nothing behind it.
class SimDrives : public DriveQueries {
 public:
  using Counts = ClusterCounts;

  struct Drive {
    std::optional<Counts> counts;  // nullopt: the free-space query fails
    DriveKind kind = DriveKind::Fixed;
    std::string label;
    bool faultOnFreeSpace = false;  // the free-space query raises instead of answering
    bool faultOnKind = false;
    bool faultOnLabel = false;
    std::chrono::milliseconds delay{0};  // virtual time the free-space query takes
    bool delayOnce = false;              // only the next query takes that time
    std::uint64_t identity = 0;          // which volume it is (volumeIdentity)
  };

  // BeginPass is recorded with an empty root path.
  enum class Query { BeginPass, FreeSpace, Kind, Label };
  struct Call {
    Query query;
    std::string rootPath;
    friend bool operator==(const Call&, const Call&) = default;
  };

  // A present drive with the given counts.
  void set(char letter, Counts counts, DriveKind kind = DriveKind::Fixed, std::string label = {});
  void set(char letter, Drive drive);
  Drive& drive(char letter);
  void remove(char letter);
  void clear();

  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // Benchmarks run many passes and need no record.
  void setRecording(bool on) { recording_ = on; }

  // Moves the virtual clock when a query takes time.
  void setDelayHook(std::function<void(std::chrono::milliseconds)> hook) {
    delayHook_ = std::move(hook);
  }

  void beginPass() override { record(Query::BeginPass, {}); }
  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override;
  DriveKind getDriveType(std::string_view rootPath) override;
  std::string getVolumeLabel(std::string_view rootPath) override;
  // Not recorded among the calls: it asks the system nothing.
  std::uint64_t volumeIdentity(std::string_view rootPath) override;

 private:
  Drive* find(std::string_view rootPath);

  std::array<std::optional<Drive>, 26> drives_;
  void record(Query query, std::string_view rootPath) {
    if (recording_) calls_.push_back({query, std::string(rootPath)});
  }

  std::vector<Call> calls_;
  bool recording_ = true;
  std::function<void(std::chrono::milliseconds)> delayHook_;
};

}  // namespace zalvek
