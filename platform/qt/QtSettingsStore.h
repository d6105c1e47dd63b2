#pragma once

#include <QString>

#include "toolkit/SettingsStore.h"

namespace zalvek {

// Settings in an INI file through QSettings. A file that cannot be read or is not an INI file
// reads as empty: every choice then has the design's value.
class QtSettingsStore : public SettingsStore {
 public:
  explicit QtSettingsStore(QString path);

  // The user's file: $XDG_CONFIG_HOME/zalvek/zalvek.conf, ~/.config/zalvek/zalvek.conf when
  // that is not set.
  static QString userFile();

  std::optional<std::string> read(const std::string& name) override;
  bool write(const Values& values) override;
  std::string place() const override { return path_.toStdString(); }

 private:
  QString path_;
};

}  // namespace zalvek
