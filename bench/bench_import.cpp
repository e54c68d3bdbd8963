// Importing a shop's CSV export of 10 000 sales into a register that already holds 100 000: reading
// the file (decoding, the records, what is detected) apart from the import itself, which converts
// every row, compares it with the register, stores the rows in one transaction and checks the
// limits, as "Importuj" does.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QSqlQuery>
#include <cstdio>

#include "bench_common.h"
#include "sale/import/sales_import.h"
#include "store/db_store.h"

namespace {
constexpr int kRows = 10000;
constexpr int kStoredSales = 100000;

QString g_path;

// An export as a shop writes it: a byte-order mark, a header, decimal commas, quoted names, a NIP in
// every third row; its days fall among the register's own.
QByteArray exportFile() {
  QByteArray out(
      "\xEF\xBB\xBF"
      "Data;Produkt;Ilość;Cena;Wartość;Jednostka;NIP\r\n");
  for (int i = 0; i < kRows; ++i) {
    const QDate day = QDate(2025, 1, 1).addDays(i % 365);
    const qint64 price = 100 + (i * 53) % 50000;
    const qint64 quantity = 1000 + (i % 5) * 250;
    const qint64 total = price * quantity / 1000;
    out += day.toString(Qt::ISODate).toUtf8() + ";\"Towar nr " + QByteArray::number(i % 700) + "; partia " +
           QByteArray::number(i % 13) + "\";" + QByteArray::number(quantity / 1000) + ',' +
           QByteArray::number(quantity % 1000).rightJustified(3, '0') + ';' + QByteArray::number(price / 100) + ',' +
           QByteArray::number(price % 100).rightJustified(2, '0') + ';' + QByteArray::number(total / 100) + ',' +
           QByteArray::number(total % 100).rightJustified(2, '0') + ";szt.;" +
           (i % 3 == 0 ? QByteArray("5260250274") : QByteArray()) + "\r\n";
  }
  return out;
}

QByteArray readBytes() {
  QFile file(g_path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_ReadFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(csvimport::readFile(readBytes()).ok());
}

void BM_Import(benchmark::State& state) {
  const Result<csvimport::LoadedFile> loaded = csvimport::readFile(readBytes());
  if (!loaded.ok()) {
    state.SkipWithError("the file was not read");
    return;
  }
  QSqlQuery q(DbConnection->database());
  for (auto _ : state) {
    const csvimport::ImportOutcome outcome =
        csvimport::importRows(csvimport::previewRows(loaded->table, loaded->format), {});
    state.PauseTiming();
    if (outcome.imported != kRows) state.SkipWithError("not every row was imported");
    // The next round finds the register as this one did.
    q.exec(QStringLiteral("DELETE FROM sale WHERE id > %1").arg(kStoredSales));
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchApp app(argc, argv);
  if (!bench::StartFreshDatabase()) return 1;
  bench::FillSales({.count = kStoredSales});
  g_path = app.dir.filePath(QStringLiteral("sklep.csv"));
  QFile file(g_path);
  if (!file.open(QIODevice::WriteOnly) || file.write(exportFile()) < 0) return 1;
  file.close();

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d rows of a CSV export into a register of %d sales\n", kRows, kStoredSales);
  std::printf("Reading the file: %.1f ms\n", reporter.Time("BM_ReadFile"));
  std::printf("Import beyond the reading: %.1f ms (goal under 1000 ms)\n", reporter.Time("BM_Import"));
  DbConnection->close();
  return 0;
}
