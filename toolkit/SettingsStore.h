#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zalvek {

// Where the user's choices are kept between runs: texts under names, in a file or a registry key
// of the user's. The store only carries the texts; what a text means, and whether it is one the
// program takes, is for the program to decide, so a store never refuses a value it can hold.
class SettingsStore {
 public:
  using Values = std::vector<std::pair<std::string, std::string>>;

  virtual ~SettingsStore() = default;

  // The text kept under a name; nothing when there is none, or when it cannot be read.
  virtual std::optional<std::string> read(const std::string& name) = 0;
  // Keeps these texts, each under its name; other names keep theirs. False when they could not
  // be written.
  virtual bool write(const Values& values) = 0;
  // Where the texts are kept, as the user would look for it (a file's path, a registry key).
  virtual std::string place() const = 0;
};

}  // namespace zalvek
