#pragma once

// What the benchmarks share: a private data folder with a fresh database, many sales written
// straight into it, a reporter that keeps each run's time for the ratios, and the process's
// resident memory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "base/polish_locale.h"
#include "store/db_store.h"
#include "store/schema.h"
#include "store/settings_store.h"

namespace bench {

// Everything a benchmark program needs before it runs: a private data folder (set before the
// application reads it), the application on the offscreen platform, the program's Polish locale.
struct BenchApp {
  BenchApp(int& argc, char** argv) : home(PrepareEnvironment(dir)), app(argc, argv) {
    benchmark::Initialize(&argc, argv);
  }
  static bool PrepareEnvironment(const QTemporaryDir& folder) {
    usePolishLocale();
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
  if (CreateDatabase() != 0) return false;
  // The tables later versions added, as the program's start adds them.
  store::upgradeDatabase();
  return true;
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

// Keeps the real time per iteration of every run, in milliseconds, for the ratios. Of a benchmark
// that repeats it keeps the median of the repetitions, which one slow repetition does not move.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration)
        ms[r.benchmark_name()] = r.GetAdjustedRealTime();
      else if (r.aggregate_name == "median")
        medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
  }
  // The time of the benchmark of that name, whatever arguments follow it ("/min_time:2.000"):
  // its median when it repeats.
  double Time(const std::string& name) const {
    if (const auto m = medians_.find(name); m != medians_.end()) return m->second;
    for (const auto& [runName, t] : ms)
      if (runName == name || runName.rfind(name + "/", 0) == 0) return t;
    return 0.0;
  }
  std::map<std::string, double> ms;

 private:
  std::map<std::string, double> medians_;  // by function name
};

// The process's resident memory in MB. malloc_trim first hands the allocator's free pages back,
// so memory that was freed but is still cached does not count.
inline double trimmedResidentMb() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long long sizePages = 0, residentPages = 0;
  statm >> sizePages >> residentPages;
  return static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace bench
