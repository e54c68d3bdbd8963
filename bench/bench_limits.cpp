// The "Limity" page at scale: with 100 000 sales, its refresh (the list of limits, the income of
// every period in one aggregate query, the current-period line and the chart) against loading
// the sales list alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "bench_common.h"
#include "sale/frm_sale.h"
#include "sale/limits/income_limits.h"
#include "store/db_store.h"

namespace {
constexpr int kSales = 100000;
TFrame_Sale* gFrame = nullptr;

void BM_LoadSales(benchmark::State& state) {
  for (auto _ : state) gFrame->LoadSales();
}

// What "Limity" does: the list of limits, then the income, the line and the chart.
void BM_LimitsRefresh(benchmark::State& state) {
  for (auto _ : state) gFrame->BCButtonFocus9Click();
}

// The aggregate alone, for where the refresh spends its time.
void BM_IncomeByPeriod(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(limits::incomeByPeriod(limits::today()).size());
}

BENCHMARK(BM_LoadSales)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LimitsRefresh)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_IncomeByPeriod)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchApp app(argc, argv);
  if (!bench::StartFreshDatabase()) return 1;
  // Three years of sales, so every seed limit row has periods with income.
  bench::FillSales({.count = kSales, .spreadDays = 1095, .amountModulus = 10000});

  auto frame = std::make_unique<TFrame_Sale>();
  frame->resize(1154, 752);
  frame->show();
  gFrame = frame.get();
  frame->InitFrame();
  QCoreApplication::processEvents();

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double load = reporter.Time("BM_LoadSales");
  const double refresh = reporter.Time("BM_LimitsRefresh");
  std::printf("\n%d sales\n", kSales);
  if (load > 0) std::printf("Limity refresh / LoadSales: %.3f (limit 2)\n", refresh / load);
  frame.reset();
  DbConnection->close();
  return 0;
}
