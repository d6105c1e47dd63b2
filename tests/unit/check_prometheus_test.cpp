// zalvek-check's textfile for node_exporter: the exposition text of a pass, and the file put in
// place in one step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "check/AtomicFile.h"
#include "check/PrometheusText.h"
#include "tests/unit/CheckFixture.h"

namespace zalvek {
namespace {

namespace fs = std::filesystem;
using test::SimCheck;

// Covers a whole pass in one comparison: three drives with figures, one without, and two stuck
// volumes. Samples are grouped by metric, each group opened by its HELP and TYPE lines, with
// drives in letter order and stuck volumes after them.
TEST(CheckPrometheus, TextOfAPass) {
  SimCheck c;
  c.disk('C', 5200000, 20000000, "/", DriveKind::Fixed, "SYSTEME");
  // The mount point holds quotes and a backslash and the label a real line break; the raw string
  // in D expects each of them escaped, since a bare line break would cut the sample in two.
  c.disk('D', 300000, 10000000, "/media/a \"b\" c\\d", DriveKind::Fixed, "É\nTÉ");
  c.disk('F', 0, 600000, "/media/cdrom", DriveKind::CdRom);
  // Without a total no ratio can be formed, so G: is expected only under zalvek_stuck and
  // zalvek_alert, both 0.
  c.drives.set('G', {0, 0, 0, 0});  // no figures
  c.directory.mountPoints['G'] = "/g";
  // One stuck volume has a letter and one has none: the first gets its kind from Y:, the second
  // keeps an empty letter and "unknown".
  c.directory.stuck = {{"/mnt/dead", 'Y'}, {"/mnt/gone", std::nullopt}};
  c.drives.set('Y', SimDrives::Drive{std::nullopt, DriveKind::Remote, {}});

  CheckOptions options;
  ASSERT_FALSE(readArguments({}, options));
  // The comma is the separator for the window's texts; the ratios below still need a full stop, as
  // 0.26 does.
  const PassReading pass = readPass(c.drives, c.directory, ",");
  const std::string C = R"({letter="C:",mountpoint="/",kind="fixed",label="SYSTEME"})";
  const std::string D =
      R"({letter="D:",mountpoint="/media/a \"b\" c\\d",kind="fixed",label="É\nTÉ"})";
  const std::string F = R"({letter="F:",mountpoint="/media/cdrom",kind="cdrom",label=""})";
  const std::string G = R"({letter="G:",mountpoint="/g",kind="unknown",label=""})";  // not asked
  // D: has 300000 of 10000000 free, 3 %, under the default 5 %, hence its alert of 1. F: has
  // nothing free but stays at 0 because it is a CD-ROM.
  EXPECT_EQ(
      prometheusText(pass, options),
      "# HELP zalvek_free_bytes Espace libre du lecteur en octets, celui de la fenêtre de "
      "Zalvek.\n"
      "# TYPE zalvek_free_bytes gauge\n"
      "zalvek_free_bytes" +
          C +
          " 5200000000\n"
          "zalvek_free_bytes" +
          D +
          " 300000000\n"
          "zalvek_free_bytes" +
          F +
          " 0\n"
          "# HELP zalvek_size_bytes Taille du lecteur en octets, celle de la fenêtre de Zalvek.\n"
          "# TYPE zalvek_size_bytes gauge\n"
          "zalvek_size_bytes" +
          C +
          " 20000000000\n"
          "zalvek_size_bytes" +
          D +
          " 10000000000\n"
          "zalvek_size_bytes" +
          F +
          " 600000000\n"
          "# HELP zalvek_free_ratio Part libre du lecteur, de 0 à 1 : octets libres sur taille.\n"
          "# TYPE zalvek_free_ratio gauge\n"
          "zalvek_free_ratio" +
          C +
          " 0.26\n"
          "zalvek_free_ratio" +
          D +
          " 0.03\n"
          "zalvek_free_ratio" +
          F +
          " 0\n"
          "# HELP zalvek_stuck 1 pour un volume qui n'a pas répondu dans le délai du passage "
          "(50 ms), 0 sinon.\n"
          "# TYPE zalvek_stuck gauge\n"
          "zalvek_stuck" +
          C +
          " 0\n"
          "zalvek_stuck" +
          D +
          " 0\n"
          "zalvek_stuck" +
          F +
          " 0\n"
          "zalvek_stuck" +
          G +
          " 0\n"
          R"(zalvek_stuck{letter="Y:",mountpoint="/mnt/dead",kind="network",label=""} 1)"
          "\n"
          R"(zalvek_stuck{letter="",mountpoint="/mnt/gone",kind="unknown",label=""} 1)"
          "\n"
          "# HELP zalvek_alert 1 pour un lecteur sous le seuil critique (5 % libre par défaut) "
          "qui n'est pas un CD-ROM, comme l'alerte de la fenêtre ; 0 sinon.\n"
          "# TYPE zalvek_alert gauge\n"
          "zalvek_alert" +
          C +
          " 0\n"
          "zalvek_alert" +
          D +
          " 1\n"
          "zalvek_alert" +
          F +
          " 0\n"
          "zalvek_alert" +
          G + " 0\n");
}

TEST(CheckPrometheus, ChoiceAndLevelOfTheOptions) {
  SimCheck c;
  c.disk('C', 26, 100, "/");
  c.disk('D', 3, 100, "/d");
  CheckOptions options;
  // D: is 3 % free: an alert at the default 5 %, none at the 2 % given here, so the 0 below shows
  // that the option reached the text.
  ASSERT_FALSE(readArguments({"-d", "/d", "-c", "2%"}, options));
  const std::string text = prometheusText(readPass(c.drives, c.directory, ","), options);
  // Searched in the whole text, so C: must be missing from every metric.
  EXPECT_EQ(text.find("letter=\"C:\""), std::string::npos);
  EXPECT_NE(text.find(R"(zalvek_alert{letter="D:",mountpoint="/d",kind="fixed",label=""} 0)"),
            std::string::npos);
}

// Gives each test an empty folder of its own, so that names() shows exactly what a write left
// behind.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zalvek-check-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left; a folder that does not exist is no error here.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Binary mode keeps line ends as written. A file that cannot be opened reads as "".
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Lists the top level only, in no defined order; a test expecting several names would have to
  // sort them.
  std::vector<std::string> names() const {
    std::vector<std::string> list;
    for (const auto& entry : fs::directory_iterator(dir))
      list.push_back(entry.path().filename().string());
    return list;
  }

  fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNothingElse) {
  const fs::path file = dir / "zalvek.prom";
  writeFileAtomically(file, "first\n");
  EXPECT_EQ(read(file), "first\n");
  writeFileAtomically(file, "second, longer\n");
  EXPECT_EQ(read(file), "second, longer\n");
  // A temporary file left beside the target would show up here as a second name.
  EXPECT_EQ(names(), std::vector<std::string>{"zalvek.prom"});
}

TEST_F(AtomicFileTest, PrometheusRunWritesTheFileAndExitsZero) {
  SimCheck c;
  c.disk('C', 1, 100, "/");  // below every level: the file is written all the same
  const fs::path file = dir / "é.prom";
  // The argument is passed as UTF-8 bytes, copied one by one because a u8string does not convert
  // to std::string.
  const std::u8string path = file.u8string();
  const CheckRun run = c.run({"--prometheus", std::string(path.begin(), path.end())});
  // 1 % free is critical, yet the exit code is 0: with --prometheus the alert travels in the file.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_NE(read(file).find("zalvek_alert{letter=\"C:\""), std::string::npos);
}

TEST_F(AtomicFileTest, FolderThatIsNotThereIsUnknownAndTheOldFileStays) {
  SimCheck c;
  c.disk('C', 1, 100, "/");
  // SetUp does not create "none", so the write has no folder to go to.
  const fs::path missing = dir / "none" / "zalvek.prom";
  const std::u8string path = missing.u8string();
  const CheckRun run = c.run({"--prometheus=" + std::string(path.begin(), path.end())});
  EXPECT_EQ(run.exitCode, 3);
  // rfind from position 0 matches only at the start, which makes this a prefix test.
  EXPECT_EQ(run.output.rfind("ZALVEK UNKNOWN - impossible d'écrire ", 0), 0u) << run.output;

  // A file that cannot be replaced (a folder stands at its name) stays, with no file left over.
  fs::create_directories(dir / "taken.prom" / "inside");
  EXPECT_THROW(writeFileAtomically(dir / "taken.prom", "x"), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(dir / "taken.prom" / "inside"));
  // Also shows that the failed run above did not create "none".
  EXPECT_EQ(names(), std::vector<std::string>{"taken.prom"});
}

}  // namespace
}  // namespace zalvek
