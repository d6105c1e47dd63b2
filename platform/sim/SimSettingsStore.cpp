/*
 * Serves reads from a name-to-text map, into which accepted writes are merged: names a write
 * leaves out keep their texts.
 */
#include "platform/sim/SimSettingsStore.h"

namespace zalvek {

void SimSettingsStore::set(const std::string& name, std::optional<std::string> text) {
  if (text) {
    texts_[name] = *text;
  } else {
    texts_.erase(name);
  }
}

std::optional<std::string> SimSettingsStore::read(const std::string& name) {
  auto it = texts_.find(name);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

bool SimSettingsStore::write(const Values& values) {
  // Logged before the refusal, so a refused write is kept too, marked as not accepted.
  writes_.push_back({values, writable_});
  if (!writable_) return false;
  for (const auto& [name, text] : values) texts_[name] = text;
  return true;
}

}  // namespace zalvek
