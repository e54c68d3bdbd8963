// The sales list at scale: 100 000 sales loaded, searched and summed through the frame, each
// against a bare read of the same rows and columns.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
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
#include "controls/VYR.DarkMode.h"
#include "sale/frm_sale.h"
#include "sale/sales_model.h"
#include "store/db_store.h"

namespace {
constexpr int kSales = 100000;
TFrame_Sale* gFrame = nullptr;

const char* const kSearchSql =
    "select * from Sale WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN :AmountFrom AND :AmountTo "
    "AND Product like :Product ;";
const qint64 kFrom = enc::dateToSeconds(QDate(2025, 1, 1));
const qint64 kTo = enc::dateToSeconds(QDate(2025, 12, 31));

// The same rows and columns as the list reads, with nothing built from them.
qint64 BareRead(QSqlQuery& q) {
  q.setForwardOnly(true);
  qint64 acc = 0;
  q.exec();
  while (q.next()) {
    for (int c : {0, 1, 2, 3, 5, 9}) acc += q.value(c).toLongLong();
    acc += q.value(6).toString().size() + q.value(7).toString().size();
    acc += q.value(8).toLongLong();
  }
  q.finish();
  return acc;
}

void BM_BareLoad(benchmark::State& state) {
  for (auto _ : state) {
    QSqlQuery q(DbConnection->database());
    q.prepare("select * from Sale ORDER BY ID Desc;");
    benchmark::DoNotOptimize(BareRead(q));
  }
}

void BM_LoadSales(benchmark::State& state) {
  for (auto _ : state) gFrame->LoadSales();
  state.counters["rows"] = gFrame->sales()->rowCount();
}

void BM_BareSearch(benchmark::State& state) {
  for (auto _ : state) {
    QSqlQuery q(DbConnection->database());
    q.prepare(kSearchSql);
    q.bindValue(":DateFrom", static_cast<int>(kFrom));
    q.bindValue(":DateTo", static_cast<int>(kTo));
    q.bindValue(":AmountFrom", 0);
    q.bindValue(":AmountTo", 99999900);
    q.bindValue(":Product", "%");
    benchmark::DoNotOptimize(BareRead(q));
  }
}

void BM_SearchSales(benchmark::State& state) {
  for (auto _ : state) gFrame->SearchSales(kFrom, kTo, 0, 99999900, 0, QString());
  state.counters["rows"] = gFrame->sales()->rowCount();
}

void BM_Sum(benchmark::State& state) {
  gFrame->LoadSales();
  for (auto _ : state) gFrame->BCButtonFocus7Click();
  state.counters["rows"] = gFrame->sales()->rowCount();
}

BENCHMARK(BM_BareLoad)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadSales)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SearchSales)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Sum)->Unit(benchmark::kMillisecond)->MinTime(2);

double ResidentMb() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}
}  // namespace

int main(int argc, char** argv) {
  bench::BenchApp app(argc, argv);
  if (!bench::StartFreshDatabase()) return 1;
  bench::FillSales({.count = kSales,
                    .products = {"Kawa", "Herbata", "Kawa mielona", "Usługa naprawy roweru", "Konsultacja"},
                    .withNips = true});

  auto frame = std::make_unique<TFrame_Sale>();
  frame->resize(1154, 752);
  frame->show();
  gFrame = frame.get();
  QCoreApplication::processEvents();
  const double before = ResidentMb();
  frame->InitFrame();
  QCoreApplication::processEvents();
  const double after = ResidentMb();

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d sales\n", kSales);
  {
    const double load = reporter.Time("BM_LoadSales"), bareLoad = reporter.Time("BM_BareLoad");
    const double search = reporter.Time("BM_SearchSales"), bareSearch = reporter.Time("BM_BareSearch");
    const double sum = reporter.Time("BM_Sum");
    if (bareLoad > 0) std::printf("LoadSales / bare read:    %.2f (limit 2)\n", load / bareLoad);
    if (bareSearch > 0) std::printf("SearchSales / bare query: %.2f (limit 2)\n", search / bareSearch);
    if (load > 0) std::printf("Sumuj / LoadSales:        %.3f (limit 0.1)\n", sum / load);
  }
  std::printf("List memory above the empty frame: %.1f MB (limit 30)\n", after - before);
  std::printf("Edt_Sum after the last Sumuj: %s\n", qPrintable(frame->ui.Edt_Sum->text()));
  frame.reset();
  DbConnection->close();
  return 0;
}
