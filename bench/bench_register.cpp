// The register for the tax office at scale: a year of 100 000 sales, its CSV written to the disk and
// its HTML made from the shipped template (reading the sales, the rows, the day sums, the limits).
// The PDF adds the converter's own time, which is not measured here.
#include <benchmark/benchmark.h>

#include <QDate>
#include <cstdio>

#include "bench_common.h"
#include "sale/register/sales_register.h"
#include "store/db_store.h"

namespace {
constexpr int kSales = 100000;
const ledger::Period kYear{ledger::Kind::Year, 2024, 1};

void BM_RegisterCsv(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ledger::writeCsv(kYear));
}

void BM_RegisterHtml(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ledger::registerHtml(ledger::readRegister(kYear)).lines.size());
}

BENCHMARK(BM_RegisterCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_RegisterHtml)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchApp app(argc, argv);
  if (!bench::StartFreshDatabase()) return 1;
  // Every day of 2024 (a leap year) has sales; products that need quoting and escaping.
  bench::FillSales({.count = kSales,
                    .spreadDays = 366,
                    .products = {QStringLiteral("Kawa; ziarnista"), QStringLiteral("Śruby \"M8\" <ocynk>"),
                                 QStringLiteral("Usługa\r\nserwisowa")}});

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d sales in %d\n", kSales, kYear.year);
  std::printf("CSV:  %.1f ms (goal under 1000 ms)\n", reporter.Time("BM_RegisterCsv"));
  std::printf("HTML: %.1f ms (goal under 2000 ms)\n", reporter.Time("BM_RegisterHtml"));
  DbConnection->close();
  return 0;
}
