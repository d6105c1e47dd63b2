/*
 * Whole-program checks of the rate and comment texts that a scan pass writes into the drive rows.
 * Each test fills simulated drives, starts the program and advances the clock by 1 ms, which is
 * when the first pass runs. Drives and decimal symbol are set before that, because the pass builds
 * its texts from them. The tests that inject a fault, change the symbol later or vary the label
 * set up their own program instead of using the shared row check.
 */
#include <gtest/gtest.h>

#include "tests/support/SimProgram.h"

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using test::SimProgram;

struct Row {
  // In order: sectors per cluster, bytes per sector, free clusters, total clusters. The first two
  // multiply into the cluster size, so {2, 500, ...} means 1000 bytes.
  SimDrives::Counts counts;
  DriveKind kind;
  std::string label;
  std::string rate;
  std::string comment;
};

// The rows a pass writes for present drives, byte for byte, with the given decimal symbol.
void expectRows(const std::string& symbol, const std::vector<Row>& rows) {
  SimProgram p;
  p.sim.setDecimalSymbol(symbol);
  p.app.settingsChanged();
  char letter = 'C';
  // Drives take consecutive letters from C in row order, and the checks below walk the same order.
  // Passes stop at Z, so 24 rows is the limit.
  for (const Row& r : rows) p.drives().set(letter++, r.counts, r.kind, r.label);
  p.start();
  p.sim.advance(milliseconds(1));
  letter = 'C';
  for (const Row& r : rows) {
    EXPECT_EQ(p.rate(letter).text(), r.rate) << letter;
    EXPECT_EQ(p.comment(letter).text(), r.comment) << letter;
    ++letter;
  }
}

TEST(RowTextsInPass, PresentRowsCarryTheirRateAndComment) {
  // The figures match 0.95 Mo per million bytes and 0.93 Go per thousand million, rounded to four
  // decimals without trailing zeros: 681574400 bytes give 647.49568, written 647,4957. Percentages
  // are cut, not rounded: 123456789 of 987654321 is 12.49..., shown as 12.
  expectRows(",", {
      // 1000-byte clusters: 5,200,000,000 of 20,000,000,000 bytes.
      {{2, 500, 5200000, 20000000}, DriveKind::Fixed, "DATA", "26%libre",
       "4,836Go (5200000000octets) sur 18,6Go (20000000000octets) (Local -DATA)"},
      {{1, 1, 123456789, 987654321}, DriveKind::Remote, "PARTAGE", "12%libre",
       "117,2839Mo (123456789octets) sur 938,2716Mo (987654321octets) (Réseau -PARTAGE)"},
      {{1, 1, 2147450880u, 4294901760u}, DriveKind::Remote, "PARTAGE", "50%libre",
       "1,9971Go (2147450880octets) sur 3,9943Go (4294901760octets) (Réseau -PARTAGE)"},
      {{1, 1, 0, 681574400}, DriveKind::CdRom, "DISQUE", "0%libre",
       "647,4957Mo (681574400octets) (CD-ROM)DISQUE)"},
      {{1, 1, 1000000000, 2000000000}, DriveKind::Removable, "", "50%libre",
       "950Mo (1000000000octets) sur 1,86Go (2000000000octets))"},
      // Both counts at most 1 000 000: only the kind suffix, the label and ")".
      {{1, 1, 1000000, 1000000}, DriveKind::Fixed, "PETIT", "100%libre", " (Local -PETIT)"},
      {{1, 1, 0, 1474560}, DriveKind::Removable, "", "0%libre", "1,4008Mo (1474560octets))"},
      {{1, 1, 5, 10}, DriveKind::RamDisk, "RAM", "50%libre", "RAM)"},
      {{1, 1, 5, 10}, DriveKind::Unknown, "", "50%libre", ")"},
      {{1, 1, 5, 10}, DriveKind::Fixed, "", "50%libre", " (Local -)"},
  });
}

TEST(RowTextsInPass, FullStopSeparator) {
  expectRows(".", {{{2, 500, 5200000, 20000000}, DriveKind::Fixed, "DATA", "26%libre",
                    "4.836Go (5200000000octets) sur 18.6Go (20000000000octets) (Local -DATA)"}});
}

TEST(RowTextsInPass, DecimalSymbolIsUsedOnlyWhenItIsOneCharacter) {
  const Row hardDisk{{2, 500, 5200000, 20000000}, DriveKind::Fixed, "DATA", "26%libre", ""};
  struct Case {
    const char* symbol;
    const char* figure;
  };
  // An empty symbol or one of two characters falls back to the full stop. Length is counted in
  // characters, not bytes, or the last symbol would be refused.
  const Case cases[] = {{",", "4,836Go"}, {".", "4.836Go"}, {"", "4.836Go"}, {",,", "4.836Go"},
                        {"٫", "4٫836Go"}};  // one character, two bytes in UTF-8
  for (const Case& c : cases) {
    SimProgram p;
    p.sim.setDecimalSymbol(c.symbol);
    p.app.settingsChanged();
    p.drives().set('C', hardDisk.counts, hardDisk.kind, hardDisk.label);
    p.start();
    p.sim.advance(milliseconds(1));
    // The prefix length comes from the expected figure because it is in bytes: 7 with a comma, 8
    // with the two-byte symbol.
    EXPECT_EQ(p.comment('C').text().substr(0, std::string(c.figure).size()), c.figure) << c.symbol;
  }
}

TEST(RowTextsInPass, ChangeOfRegionalSettingsShowsFromTheNextPass) {
  SimProgram p;
  p.sim.setDecimalSymbol(",");
  p.app.settingsChanged();
  p.drives().set('C', {2, 500, 5200000, 20000000}, DriveKind::Fixed, "DATA");
  p.start();
  p.sim.advance(milliseconds(1));
  p.sim.changeDecimalSymbol(".");
  p.sim.runUntilIdle();
  EXPECT_EQ(p.comment('C').text().substr(0, 7), "4,836Go");  // rows keep their text
  // The second pass is due 5000 ms after the start of the first, and it rewrites the row with the
  // new symbol.
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(p.comment('C').text().substr(0, 7), "4.836Go");
}

TEST(RowTextsInPass, FaultWhileBuildingTheSizeTextKeepsWhatWasWritten) {
  SimProgram p;
  p.drives().set('C', {1, 1, 123456789, 987654321}, DriveKind::Fixed, "DATA");
  p.drives().drive('C').faultOnKind = true;  // the kind query inside the size text raises
  // A healthy drive after the faulty one: its row shows whether the pass got that far.
  p.disk('D', 1, 4);
  p.start();
  p.sim.advance(milliseconds(1));
  // Both size halves were already written when the kind query raised, so only " (Local -" is
  // absent; the label and ")" are still added.
  EXPECT_EQ(p.comment('C').text(),
            "117,2839Mo (123456789octets) sur 938,2716Mo (987654321octets)DATA)");
  EXPECT_EQ(p.rate('C').text(), "12%libre");
  // 100 - 12, the used share.
  EXPECT_EQ(p.bar('C').position(), 88);
  // The bar's colour asks for the kind again, outside the guard: that fault ends the pass.
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  EXPECT_EQ(p.sim.boxes()[0].request.text, "Erreur de lecture du disque.");
  // Still the text from before any pass, since D: was not reached.
  EXPECT_EQ(p.rate('D').text(), "inconnu");
}

TEST(RowTextsInPass, VolumeLabelsKeepTheirCharactersUpToTheFirstNul) {
  struct Case {
    std::string label;
    std::string end;
  };
  // The explicit length 7 keeps the characters after the NUL in the input; without it the string
  // would end at "ABC" and the cut would go untested.
  const Case cases[] = {
      {"Données été", " (Local -Données été)"},
      {std::string("ABC\0DEF", 7), " (Local -ABC)"},
      {std::string(300, 'x'), " (Local -" + std::string(256, 'x') + ")"},
  };
  for (const Case& c : cases) {
    SimProgram p;
    // 5 of 10 bytes is too small for a size text, so the comment is just suffix, label and ")".
    p.drives().set('C', {1, 1, 5, 10}, DriveKind::Fixed, c.label);
    p.start();
    p.sim.advance(milliseconds(1));
    EXPECT_EQ(p.comment('C').text(), c.end);
  }
}

TEST(RowTextsInPass, RateAboveAHundredIsWrittenAsItIs) {
  // More free than total clusters, as some file systems report.
  SimProgram p;
  p.drives().set('C', {1, 1, 103, 100}, DriveKind::Fixed, "");
  p.start();
  p.sim.advance(milliseconds(1));
  EXPECT_EQ(p.rate('C').text(), "103%libre");
  // 100 - 103 is -3, which the bar holds at 0, while the rate text keeps 103.
  EXPECT_EQ(p.bar('C').position(), 0);
}

}  // namespace
}  // namespace zalvek
