#pragma once

// What the benchmarks share: a private data folder with a fresh database, many sales written
// straight into it, and a reporter that keeps each run's time for the ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "store/db_store.h"
#include "store/schema.h"
#include "store/settings_store.h"

namespace bench {

// Everything a benchmark program needs before it runs: a private data folder (set before the
// application reads it), the application on the offscreen platform, Polish number formats.
struct BenchApp {
  BenchApp(int& argc, char** argv) : home(PrepareEnvironment(dir)), app(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    benchmark::Initialize(&argc, argv);
  }
  static bool PrepareEnvironment(const QTemporaryDir& folder) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    return folder.isValid();
  }
  QTemporaryDir dir;
  bool home;
  QApplication app;
};

// The per-user folders and a freshly created database; XDG_DATA_HOME must point somewhere private.
inline bool StartFreshDatabase() {
  InitAppFolders();
  connectDbObjects(DatabaseFile);
  return CreateDatabase() == 0;
}

struct SalesShape {
  int count = 100000;
  int spreadDays = 730;        // sales dated over this many days from 2024-01-01
  int amountModulus = 100000;  // unit prices 1,00 zł up to this many grosz
  QStringList products = {QStringLiteral("Kawa")};
  bool withNips = false;  // two sales in three get a ten-digit NIP
};

// Writes the sales in one transaction, bypassing the program's own insert.
inline void FillSales(const SalesShape& shape) {
  QSqlQuery q(DbConnection->database());
  DbConnection->database().transaction();
  q.prepare(
      "INSERT INTO sale (Date,Amount,Quantity,Amount_Total, Tax,Product,NIP, Unit) VALUES "
      "(:Date,:Amount,:Quantity,:Amount_Total, :Tax,:Product,:NIP, :Unit );");
  for (int i = 0; i < shape.count; ++i) {
    const qint64 amount = 100 + (i * 37) % shape.amountModulus;
    const qint64 quantity = 1000 + (i % 7) * 333;
    q.bindValue(":Date", static_cast<int>(enc::dateToSeconds(QDate(2024, 1, 1).addDays(i % shape.spreadDays))));
    q.bindValue(":Amount", static_cast<int>(amount));
    q.bindValue(":Quantity", static_cast<int>(quantity));
    q.bindValue(":Amount_Total", static_cast<double>(amount * quantity) / 1000.0);
    q.bindValue(":Tax", 0);
    q.bindValue(":Product", shape.products[i % shape.products.size()]);
    q.bindValue(":NIP", static_cast<qlonglong>(shape.withNips && i % 3 != 0 ? 1000000000LL + i : 0));
    q.bindValue(":Unit", "Sztuka");
    if (!q.exec()) std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
  }
  DbConnection->database().commit();
}

// Keeps the real time per iteration of every run, in milliseconds, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  // The time of the benchmark of that name, whatever arguments follow it ("/min_time:2.000").
  double Time(const std::string& name) const {
    for (const auto& [runName, t] : ms)
      if (runName == name || runName.rfind(name + "/", 0) == 0) return t;
    return 0.0;
  }
  std::map<std::string, double> ms;
};

}  // namespace bench
