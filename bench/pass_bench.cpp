// One scan pass over drives C: to Z:, all present, on the simulated backend: the cost of the
// measurement, the arithmetic, the texts, the colours and the row updates, with no system calls.
// Once with every drive fine, once with every drive in alert: each alert beeps and shows the
// alert picture, which must cost no more than a comparison once that picture is shown.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/SimProgram.h"
#include "toolkit/Timer.h"

namespace {

using zalvek::test::SimProgram;

void BM_PassOver24Drives(benchmark::State& state) {
  const bool alerting = state.range(0) != 0;
  SimProgram p;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const auto n = static_cast<std::uint32_t>(letter - 'C' + 1);
    // Below 1% free, or above half free; the threshold is 5%.
    const std::uint32_t free = alerting ? 1000000u * n : 2000000000u + 1000000u * n;
    p.disk(letter, free, 4000000000u - 1000u * n, zalvek::DriveKind::Fixed, "VOLUME");
  }
  p.drives().setRecording(false);
  p.start();
  for (auto _ : state) {
    p.form->Timer1Timer(p.form->Timer1);
    p.sim.clearBeeps();
  }
  if (p.form->rows.bar('Z' - '@')->colour() !=
      (alerting ? zalvek::colours::red : zalvek::colours::lime)) {
    state.SkipWithError("the drives did not take the expected state");
  }
  benchmark::DoNotOptimize(p.rate('Z').text());
  state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_PassOver24Drives)->ArgName("alerting")->Arg(0)->Arg(1);

// The same pass once every drive has an hour of passes behind it, 5 s apart: each row's trend
// fitted to a full history and its text made at every pass. Either every drive's free space
// stays (each says "Stable"), or every drive fills 30000 clusters a pass (each foretells that it
// is full in a few days, and its comment changes at every pass too). A fixed count of passes, so
// that the filling drives stay above the threshold.
void BM_PassWithHistories(benchmark::State& state) {
  const bool filling = state.range(0) != 0;
  SimProgram p;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const auto n = static_cast<std::uint32_t>(letter - 'C' + 1);
    p.disk(letter, 2000000000u + 1000000u * n, 4000000000u - 1000u * n, zalvek::DriveKind::Fixed,
           "VOLUME");
  }
  p.drives().setRecording(false);
  p.start();
  const auto nextPass = [&] {
    p.sim.sleep(std::chrono::milliseconds(5000));
    if (filling) {
      for (char letter = 'C'; letter <= 'Z'; ++letter) {
        p.drives().drive(letter).counts->freeClusters -= 30000;
      }
    }
    p.form->Timer1Timer(p.form->Timer1);
  };
  for (int i = 0; i < 12 * 60; ++i) nextPass();  // an hour
  for (auto _ : state) nextPass();
  const std::string& hint = p.rate('Z').hint();
  if (hint.find(filling ? "plein dans" : "Stable") == std::string::npos) {
    state.SkipWithError(("the trend did not come out as expected: " + hint).c_str());
  }
  state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_PassWithHistories)->ArgName("filling")->Arg(0)->Arg(1)->Iterations(20000);

}  // namespace
