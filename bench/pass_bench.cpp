// One scan pass over drives C: to Z:, all present, on the simulated backend: the cost of the
// measurement, the arithmetic, the texts and the row updates, with no system calls.
#include <benchmark/benchmark.h>

#include "tests/support/SimProgram.h"
#include "toolkit/Timer.h"

namespace {

using zalvek::test::SimProgram;

void BM_PassOver24Drives(benchmark::State& state) {
  SimProgram p;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const auto n = static_cast<std::uint32_t>(letter - 'C' + 1);
    p.disk(letter, 1000000u * n, 4000000000u - 1000u * n, zalvek::DriveKind::Fixed, "VOLUME");
  }
  p.drives().setRecording(false);
  p.start();
  for (auto _ : state) {
    p.form->Timer1Timer(p.form->Timer1);
  }
  benchmark::DoNotOptimize(p.rate('Z').text());
  state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_PassOver24Drives);

}  // namespace
