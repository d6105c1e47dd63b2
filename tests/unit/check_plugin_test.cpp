// zalvek-check as a plugin: exit codes and status lines for a table of levels, choices of drives
// and stuck volumes; the whole output of one run; bad arguments.
#include <gtest/gtest.h>

#include "tests/unit/CheckFixture.h"

namespace zalvek {
namespace {

using test::SimCheck;

// C: 26 % free of 20 GB, D: 3 % of 10 GB, E: 8 % of 10 GB, a full CD-ROM and a network share
// half free; clusters of 1000 bytes.
void machine(SimCheck& c) {
  // With 1000-byte clusters the free space reads off directly: 5200000 clusters are 5.2 GB on C:,
  // 300 MB on D: and 800 MB on E:. The levels in the tests are picked to fall between or exactly
  // on these figures, so changing one here shifts expected texts in both the table and the
  // whole-output test.
  c.disk('C', 5200000, 20000000, "/", DriveKind::Fixed, "SYSTEME");
  c.disk('D', 300000, 10000000, "/media/data", DriveKind::Fixed, "DATA");
  // No label is given, so the comment printed for E: ends right after the dash, as "(Local -)".
  c.disk('E', 800000, 10000000, "/srv");
  // At 0% this is the lowest share of the machine, which lets the table show that an OK line
  // passes over a CD-ROM while another drive is left to name.
  c.disk('F', 0, 600000, "/media/cdrom", DriveKind::CdRom, "DISQUE");
  c.disk('Z', 500000, 1000000, "/mnt/nfs", DriveKind::Remote, "partage");
}

std::string firstLine(const std::string& output) {
  // Without a newline, find gives npos and substr keeps the whole text.
  return output.substr(0, output.find('\n'));
}

// The status line without its performance data.
std::string status(const std::string& output) {
  const std::string line = firstLine(output);
  // A line that carries no performance data has no " | " and comes back whole, as for "aucun
  // lecteur".
  return line.substr(0, line.find(" | "));
}

// The exit code follows the plugin convention: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN. It is
// checked apart from the status word, so the two cannot drift from each other unnoticed.
struct Case {
  std::vector<std::string> args;
  std::vector<StuckVolume> stuck;
  int exitCode;
  std::string status;
};

// Levels are strict: D: with exactly 300000000 bytes free stays OK under "-c 300000000", and at 3%
// it is only a warning under "--critical=3%". Giving "-w" alone keeps the 5% critical level, so D:
// is still critical with "-w 10%". When states mix, critical wins over warning, warning over
// unknown, and unknown over OK. An OK line names the drive with the smallest share free, as E: at
// 8% rather than C: at 26%.
TEST(CheckPlugin, StatesOfATable) {
  const std::vector<Case> cases{
      // The window's level: critical below 5 %; a full CD-ROM never alerts.
      {{}, {}, 2, "ZALVEK CRITICAL - D: 3%libre (/media/data)"},
      {{"-w", "10%"}, {}, 2, "ZALVEK CRITICAL - D: 3%libre (/media/data), E: 8%libre (/srv)"},
      {{"-c", "2%"}, {}, 0, "ZALVEK OK - D: 3%libre (/media/data)"},
      {{"-w", "10%", "-c", "2%"},
       {},
       1,
       "ZALVEK WARNING - D: 3%libre (/media/data), E: 8%libre (/srv)"},
      {{"--warning=9%", "--critical=3%"},
       {},
       1,
       "ZALVEK WARNING - D: 3%libre (/media/data), E: 8%libre (/srv)"},
      // Bytes only.
      {{"-c", "500MB"}, {}, 2, "ZALVEK CRITICAL - D: 3%libre (/media/data)"},
      {{"-c", "1G"},
       {},
       2,
       "ZALVEK CRITICAL - D: 3%libre (/media/data), E: 8%libre (/srv), Z: 50%libre (/mnt/nfs)"},
      {{"-c", "300000000"}, {}, 0, "ZALVEK OK - D: 3%libre (/media/data)"},
      // Both: both must hold.
      {{"-c", "5%", "-c", "100MB"}, {}, 0, "ZALVEK OK - D: 3%libre (/media/data)"},
      {{"-c", "1%", "-w", "10%", "-w", "500MB"},
       {},
       1,
       "ZALVEK WARNING - D: 3%libre (/media/data)"},
      {{"-c9%", "-c900MB"}, {}, 2, "ZALVEK CRITICAL - D: 3%libre (/media/data), E: 8%libre (/srv)"},
      // Drive choice, by letter and by mount point.
      {{"-d", "E", "-w", "10%"}, {}, 1, "ZALVEK WARNING - E: 8%libre (/srv)"},
      {{"-d", "/srv/", "-d", "c:"}, {}, 0, "ZALVEK OK - E: 8%libre (/srv)"},
      {{"--drive=/media/cdrom"}, {}, 0, "ZALVEK OK - F: 0%libre (/media/cdrom)"},
      {{"-x", "fixed"}, {}, 0, "ZALVEK OK - Z: 50%libre (/mnt/nfs)"},
      {{"-x", "fixed,network", "-x", "cdrom"}, {}, 3, "ZALVEK UNKNOWN - aucun lecteur"},
      {{"-d", "Q"}, {}, 3, "ZALVEK UNKNOWN - Q: ...absent..."},
      {{"-d", "/nope", "-d", "C", "-c", "1%"}, {}, 3, "ZALVEK UNKNOWN - /nope ...absent..."},
      {{"-d", "D", "-d", "/nope"},
       {},
       2,
       "ZALVEK CRITICAL - D: 3%libre (/media/data), /nope ...absent..."},
      // A chosen drive of an excluded kind is left out, not missing.
      {{"-d", "F", "-x", "cdrom"}, {}, 3, "ZALVEK UNKNOWN - aucun lecteur"},
      // Stuck volumes: CRITICAL, or UNKNOWN when asked; chosen like drives.
      {{},
       {{"/mnt/dead", 'Y'}},
       2,
       "ZALVEK CRITICAL - D: 3%libre (/media/data), Y: ne répond pas (/mnt/dead)"},
      {{"-c", "1%"}, {{"/mnt/dead", 'Y'}}, 2, "ZALVEK CRITICAL - Y: ne répond pas (/mnt/dead)"},
      {{"-c", "1%", "--stuck-unknown"},
       {{"/mnt/dead", 'Y'}},
       3,
       "ZALVEK UNKNOWN - Y: ne répond pas (/mnt/dead)"},
      {{"--stuck-unknown"},
       {{"/mnt/dead", 'Y'}},
       2,
       "ZALVEK CRITICAL - D: 3%libre (/media/data), Y: ne répond pas (/mnt/dead)"},
      {{"-w", "10%", "-c", "1%", "--stuck-unknown"},
       {{"/mnt/dead", 'Y'}},
       1,
       "ZALVEK WARNING - D: 3%libre (/media/data), E: 8%libre (/srv), "
       "Y: ne répond pas (/mnt/dead)"},
      {{"-d", "/srv"}, {{"/mnt/dead", 'Y'}}, 0, "ZALVEK OK - E: 8%libre (/srv)"},
      {{"-d", "/mnt/gone"},
       {{"/mnt/gone", std::nullopt}},
       2,
       "ZALVEK CRITICAL - /mnt/gone ne répond pas"},
      {{"-d", "Y"}, {{"/mnt/dead", 'Y'}}, 2, "ZALVEK CRITICAL - Y: ne répond pas (/mnt/dead)"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps the drives and stuck volumes of one from reaching the
    // next.
    SimCheck check;
    machine(check);
    check.directory.stuck = c.stuck;
    const CheckRun run = check.run(c.args);
    // The joined arguments only label a failure, since the cases have no names.
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    EXPECT_EQ(run.exitCode, c.exitCode) << args;
    EXPECT_EQ(status(run.output), c.status) << args;
  }
}

TEST(CheckPlugin, WholeOutput) {
  SimCheck c;
  machine(c);
  c.directory.stuck = {{"/mnt/dead", 'Y'}};
  // With a percentage and a byte count both given, a drive must be under both, so the byte field
  // shows the smaller limit. For C:, 10% of 20 GB is 2000000000, so 1G, or 1073741824, is shown;
  // for D:, 10% of 10 GB is 1000000000, which is smaller and is shown instead.
  const CheckRun run = c.run({"-w", "10%", "-w", "1G", "-c", "5%"});
  EXPECT_EQ(run.exitCode, 2);
  // The stuck volume appears in the status and in the last line but has no performance data, as it
  // has no figures. The decimal comma comes from the fixture's symbol and appears only in the
  // readable lines.
  EXPECT_EQ(run.output,
            "ZALVEK CRITICAL - D: 3%libre (/media/data), E: 8%libre (/srv), "
            "Y: ne répond pas (/mnt/dead) | "
            "'C:'=5200000000B;1073741824:;1000000000:;0;20000000000 'C: %libre'=26%;10:;5:;0;100 "
            "'D:'=300000000B;1000000000:;500000000:;0;10000000000 'D: %libre'=3%;10:;5:;0;100 "
            "'E:'=800000000B;1000000000:;500000000:;0;10000000000 'E: %libre'=8%;10:;5:;0;100 "
            "'F:'=0B;60000000:;30000000:;0;600000000 'F: %libre'=0%;10:;5:;0;100 "
            "'Z:'=500000000B;100000000:;50000000:;0;1000000000 'Z: %libre'=50%;10:;5:;0;100\n"
            "C: 26%libre 4,836Go (5200000000octets) sur 18,6Go (20000000000octets) "
            "(Local -SYSTEME) [/]\n"
            "D: 3%libre 285Mo (300000000octets) sur 9,3Go (10000000000octets) (Local -DATA) "
            "[/media/data]\n"
            "E: 8%libre 760Mo (800000000octets) sur 9,3Go (10000000000octets) (Local -) [/srv]\n"
            "F: 0%libre 570Mo (600000000octets) (CD-ROM)DISQUE) [/media/cdrom]\n"
            "Z: 50%libre 475Mo (500000000octets) sur 950Mo (1000000000octets) (Réseau -partage) "
            "[/mnt/nfs]\n"
            "Y: ne répond pas (/mnt/dead)\n");
}

TEST(CheckPlugin, NoThresholdFieldsWithoutALevelAndRootsOfWindows) {
  SimCheck c;
  c.disk('C', 26, 100, "C:\\");     // Windows: the mount point is the root, said by the letter
  // Set on the drives directly because disk() always gives 1000-byte clusters; the mount point it
  // would have recorded is therefore added by hand.
  c.drives.set('D', {0, 0, 0, 0});  // no figures: "pas de disque"
  c.directory.mountPoints['D'] = "D:\\";
  // Without arguments only the 5% critical level exists: the warning fields stay empty, and C:
  // gets 5000 of its 100000 bytes as critical limit. D: has no performance data, and its missing
  // figures alone make the result UNKNOWN.
  const CheckRun run = c.run({});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output,
            "ZALVEK UNKNOWN - D: pas de disque | 'C:'=26000B;;5000:;0;100000 "
            "'C: %libre'=26%;;5:;0;100\n"
            "C: 26%libre  (Local -)\n"  // the comment begins with its suffix's blank
            "D: pas de disque\n");
}

TEST(CheckPlugin, BadArgumentsEndWithUnknownAndTheUsageBeforeAnyQuery) {
  const std::vector<std::vector<std::string>> cases{
      {"-w"},      {"-w", ""},       {"-w", "5", "-w", "6"}, {"--warning"},    {"-q"},
      {"--quiet"}, {"extra"},        {"-x", "floppy"},       {"-x", "cdrom,"}, {"--help=yes"},
      {"-Vx"},     {"--prometheus"}, {"-c", "200%"},
  };
  // The cases cover missing, empty, repeated and out-of-range values, unknown options and kinds, a
  // stray word, and a value given to an option that takes none.
  for (const auto& args : cases) {
    SimCheck c;
    // The drives are present so that an empty call log proves that the arguments ended the run,
    // not that there was nothing to ask.
    machine(c);
    const CheckRun run = c.run(args);
    EXPECT_EQ(run.exitCode, 3) << args[0];
    // A reverse search limited to position 0 succeeds only when the output starts with this text.
    EXPECT_EQ(run.output.rfind("ZALVEK UNKNOWN - ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("\nUsage : zalvek-check "), std::string::npos) << run.output;
    EXPECT_TRUE(c.drives.calls().empty()) << args[0];
  }
}

TEST(CheckPlugin, HelpAndVersion) {
  for (const char* arg : {"-h", "--help"}) {
    SimCheck c;
    const CheckRun run = c.run({arg});
    EXPECT_EQ(run.exitCode, 0);
    // ZALVEK_VERSION has to be a string literal macro, since it is joined to its neighbours at
    // compile time.
    EXPECT_EQ(run.output.rfind("zalvek-check " ZALVEK_VERSION "\n", 0), 0u);
    EXPECT_NE(run.output.find("--prometheus"), std::string::npos);
    EXPECT_TRUE(c.drives.calls().empty());
  }
  for (const char* arg : {"-V", "--version"}) {
    SimCheck c;
    // A valid level ahead of the version option does not keep it from ending the run.
    const CheckRun run = c.run({"-w", "5%", arg});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "zalvek-check " ZALVEK_VERSION "\n");
  }
}

TEST(CheckPlugin, FaultOfTheLabelQueryIsUnknown) {
  SimCheck c;
  c.disk('C', 1, 2, "/");
  // At 50% free C: would be OK, so the UNKNOWN can come only from the fault. The message replaces
  // the whole output: no performance data, no drive lines and no usage text.
  c.drives.drive('C').faultOnLabel = true;
  const CheckRun run = c.run({});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "ZALVEK UNKNOWN - Erreur de lecture du disque\n");
}

}  // namespace
}  // namespace zalvek
