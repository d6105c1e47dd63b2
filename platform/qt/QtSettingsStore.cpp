#include "platform/qt/QtSettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace zalvek {

QtSettingsStore::QtSettingsStore(QString path) : path_(std::move(path)) {}

QString QtSettingsStore::userFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/zalvek/zalvek.conf");
}

std::optional<std::string> QtSettingsStore::read(const std::string& name) {
  // QSettings reads the file at the first question, and only then knows whether it could.
  const QSettings settings(path_, QSettings::IniFormat);
  const QVariant value = settings.value(QString::fromStdString(name));
  if (settings.status() != QSettings::NoError) return std::nullopt;
  // A text only: a list ("1, 2") or a value of Qt's own types is none the program writes.
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString().toStdString();
}

bool QtSettingsStore::write(const Values& values) {
  // A file that is no INI file holds nothing the program can read back: it is written anew. The
  // QSettings that met it would report its format error after every write, however it went.
  {
    const QSettings before(path_, QSettings::IniFormat);
    static_cast<void>(before.allKeys());  // reads the file
    if (before.status() == QSettings::FormatError) QFile::remove(path_);
  }
  // A new QSettings each time, for the same reason: a write that fails once (a folder made
  // read-only) may succeed later.
  QSettings settings(path_, QSettings::IniFormat);
  for (const auto& [name, text] : values) {
    settings.setValue(QString::fromStdString(name), QString::fromStdString(text));
  }
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace zalvek
