#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/SettingsStore.h"

namespace zalvek {

// Settings kept in memory for tests: texts set in advance, a store that refuses writes, and a
// record of every write.
class SimSettingsStore : public SettingsStore {
 public:
  struct WriteRecord {
    Values values;
    bool accepted = true;
  };

  // The texts as a file or key would hold them; a name set to nothing is removed.
  void set(const std::string& name, std::optional<std::string> text);
  const std::map<std::string, std::string>& texts() const { return texts_; }
  // While false, every write fails and changes nothing (a read-only folder).
  void setWritable(bool writable) { writable_ = writable; }
  const std::vector<WriteRecord>& writes() const { return writes_; }

  std::optional<std::string> read(const std::string& name) override;
  bool write(const Values& values) override;
  std::string place() const override { return "la mémoire du test"; }

 private:
  std::map<std::string, std::string> texts_;
  bool writable_ = true;
  std::vector<WriteRecord> writes_;
};

}  // namespace zalvek
