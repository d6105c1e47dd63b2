// The user's choices in a real INI file through QSettings: what reads back from files as a user,
// a crash or a disk may leave them, writing into a folder that does not exist yet or cannot be
// written, and the file's place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "platform/qt/QtSettingsStore.h"
#include "window/Choices.h"

namespace zalvek {
namespace {

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  // The file in the configuration folder `home`, the test's own by default.
  QString path(const QString& home = {}) const {
    return (home.isEmpty() ? dir.path() : home) + QStringLiteral("/zalvek/zalvek.conf");
  }

  void fileHolds(const QByteArray& bytes, const QString& home = {}) const {
    const QString file = path(home);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }

  QByteArray fileContents() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  // One screen of 1280 by 1024, a window of 737 pixels within a frame of 8.
  const ChoiceLimits limits{0, 100, 737, 8, {{0, 0, 1280, 1024}}};
};

TEST_F(QtSettingsStoreTest, FilesAsTheyMayBeFoundGiveWhatIsValidInThemAndNothingElse) {
  const UserChoices nothing;
  struct Case {
    const char* name;
    std::optional<QByteArray> file;  // nothing: no file at all
    UserChoices read;
  };
  const Case cases[] = {
      {"no file", std::nullopt, nothing},
      {"an empty file", QByteArray(), nothing},
      {"every choice, as the program writes them",
       "[General]\nThreshold=12\nAlert=false\nWindowWidth=640\nWindowLeft=10\nWindowTop=20\n",
       {12, false, 640, Point{10, 20}}},
      {"no section header", "Threshold=12\n", {12, {}, {}, {}}},
      {"spaces around the equals sign", "[General]\nThreshold = 12\n", {12, {}, {}, {}}},
      {"threshold 250", "[General]\nThreshold=250\nAlert=false\n", {{}, false, {}, {}}},
      {"threshold abc", "[General]\nThreshold=abc\n", nothing},
      {"a list where a number goes", "[General]\nThreshold=1, 2\n", nothing},
      {"a value of Qt's own types", "[General]\nThreshold=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\f)\n",
       nothing},
      {"another section", "[Other]\nThreshold=12\n", nothing},
      {"off every screen", "[General]\nWindowLeft=5000\nWindowTop=20\n", nothing},
      {"a line cut short by a crash", "[General]\nThreshold=12\nAlert=fa", {12, {}, {}, {}}},
      {"bytes of no text at all", QByteArray("\x00\xff\xfe\x01[\x80=\x00\n\xc3", 10), nothing},
      // A file with any part QSettings cannot read is no file of the program's, as a whole.
      {"good lines, then bytes of no text", "[General]\nThreshold=12\n\xff\xfe\n", nothing},
      {"a section header not closed", "[General\nThreshold=12\n", nothing},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString home = dir.filePath(QString::number(++n));
    if (c.file) fileHolds(*c.file, home);
    QtSettingsStore store(path(home));
    EXPECT_EQ(readChoices(store, limits), c.read);
  }
}

TEST_F(QtSettingsStoreTest, AFileThatCannotBeReadReadsAsEmpty) {
  // A folder where the file should be: no file can be read there, whoever the user is.
  ASSERT_TRUE(QDir().mkpath(path()));
  QtSettingsStore store(path());
  EXPECT_EQ(store.read("Threshold"), std::nullopt);
  EXPECT_EQ(readChoices(store, limits), UserChoices{});
}

TEST_F(QtSettingsStoreTest, WritesMakeTheFolderAndKeepOtherNames) {
  fileHolds("[General]\nWindowLeft=3\n");
  QtSettingsStore store(path());
  ASSERT_TRUE(store.write({{"Threshold", "12"}, {"Alert", "false"}}));
  EXPECT_EQ(store.read("Threshold"), "12");
  EXPECT_EQ(store.read("Alert"), "false");
  EXPECT_EQ(store.read("WindowLeft"), "3");
  EXPECT_TRUE(fileContents().contains("Threshold=12")) << fileContents().toStdString();

  // In a folder that is not there yet.
  QtSettingsStore elsewhere(dir.filePath(QStringLiteral("new/zalvek/zalvek.conf")));
  ASSERT_TRUE(elsewhere.write({{"Threshold", "7"}}));
  EXPECT_EQ(
      QtSettingsStore(dir.filePath(QStringLiteral("new/zalvek/zalvek.conf"))).read("Threshold"),
      "7");
}

TEST_F(QtSettingsStoreTest, AFileThatCouldNotBeReadIsWrittenAnew) {
  fileHolds(QByteArray("\x00\xff\xfe\x01[\x80=\x00\n\xc3", 10));
  QtSettingsStore store(path());
  ASSERT_TRUE(store.write({{"Threshold", "12"}}));
  EXPECT_EQ(QtSettingsStore(path()).read("Threshold"), "12");
}

TEST_F(QtSettingsStoreTest, AFolderThatCannotBeWrittenFailsTheWrite) {
  // A file where the folder should be: nothing can be made under it, whoever the user is.
  QFile blocker(dir.filePath(QStringLiteral("zalvek")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QtSettingsStore store(path());
  EXPECT_FALSE(store.write({{"Threshold", "12"}}));
  EXPECT_EQ(store.read("Threshold"), std::nullopt);

  // A folder without write permission stops a user other than root.
  if (geteuid() != 0) {
    QTemporaryDir locked;
    QDir().mkpath(locked.filePath(QStringLiteral("zalvek")));
    QFile::setPermissions(locked.filePath(QStringLiteral("zalvek")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QtSettingsStore(locked.filePath(QStringLiteral("zalvek/zalvek.conf")))
                     .write({{"Threshold", "12"}}));
  }
}

TEST_F(QtSettingsStoreTest, TheUsersFileFollowsXdgConfigHome) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  const QByteArray home = qgetenv("HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/zalvek-config-test");
  EXPECT_EQ(QtSettingsStore::userFile(),
            QStringLiteral("/tmp/zalvek-config-test/zalvek/zalvek.conf"));
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(QtSettingsStore::userFile(),
            QString::fromLocal8Bit(home) + "/.config/zalvek/zalvek.conf");
  if (saved.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved);
  }
}

}  // namespace
}  // namespace zalvek
