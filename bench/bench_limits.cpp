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

#include "app/app_paths.h"
#include "sale/frm_sale.h"
#include "sale/limit_guard.h"
#include "store/db_store.h"
#include "store/encodings.h"

namespace {
constexpr int kSales = 100000;
TFrame_Sale* gFrame = nullptr;

// Sales spread over three years, so every seed limit row has periods with income.
void FillSales() {
  QSqlQuery q(DbConnection->Database());
  DbConnection->Database().transaction();
  q.prepare(
      "INSERT INTO sale (Date,Amount,Quantity,Amount_Total, Tax,Product,NIP, Unit) VALUES "
      "(:Date,:Amount,:Quantity,:Amount_Total, :Tax,:Product,:NIP, :Unit );");
  for (int i = 0; i < kSales; ++i) {
    const qint64 amount = 100 + (i * 37) % 10000;
    const qint64 quantity = 1000 + (i % 7) * 333;
    q.bindValue(":Date", static_cast<int>(enc::DateToSeconds(QDate(2024, 1, 1).addDays(i % 1095))));
    q.bindValue(":Amount", static_cast<int>(amount));
    q.bindValue(":Quantity", static_cast<int>(quantity));
    q.bindValue(":Amount_Total", static_cast<double>(amount * quantity) / 1000.0);
    q.bindValue(":Tax", 0);
    q.bindValue(":Product", "Kawa");
    q.bindValue(":NIP", 0);
    q.bindValue(":Unit", "Sztuka");
    if (!q.exec()) std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
  }
  DbConnection->Database().commit();
}

void BM_LoadSales(benchmark::State& state) {
  for (auto _ : state) gFrame->LoadSales();
}

// What "Limity" does: the list of limits, then the income, the line and the chart.
void BM_LimitsRefresh(benchmark::State& state) {
  for (auto _ : state) gFrame->BCButtonFocus9Click();
}

// The aggregate alone, for where the refresh spends its time.
void BM_IncomeByPeriod(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(limits::IncomeByPeriod(limits::Today()).size());
}

BENCHMARK(BM_LoadSales)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LimitsRefresh)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_IncomeByPeriod)->Unit(benchmark::kMillisecond)->MinTime(2);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> ms;
};
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  benchmark::Initialize(&argc, argv);

  InitAppFolders();
  ConnectDbObjects(DatabaseFile);
  if (CreateDatabase() != 0) return 1;
  FillSales();

  auto frame = std::make_unique<TFrame_Sale>();
  frame->resize(1154, 752);
  frame->show();
  gFrame = frame.get();
  frame->InitFrame();
  QCoreApplication::processEvents();

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&reporter](const std::string& name) {
    for (const auto& [runName, ms] : reporter.ms)
      if (runName == name || runName.rfind(name + "/", 0) == 0) return ms;
    return 0.0;
  };
  const double load = time("BM_LoadSales");
  const double refresh = time("BM_LimitsRefresh");
  std::printf("\n%d sales\n", kSales);
  if (load > 0) std::printf("Limity refresh / LoadSales: %.3f (limit 2)\n", refresh / load);
  frame.reset();
  DbConnection->Close();
  return 0;
}
