// The sales list at scale: with 100 000 sales, opening the module, loading, searching and summing
// through the frame, each against a bare C read of the same rows and columns on the same SQLite
// connection; and the memory the loaded list holds. "--sales=1000000" measures the same at a
// million sales (about three minutes on two cores).
//
// The timings here fall into two groups: the machine runs in fast and slow spells of a few seconds,
// the bare read too. So every benchmark repeats, the repetitions of all of them run interleaved in
// random order (a slow spell then hits every benchmark alike) and the ratios use the medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QLineEdit>
#include <QTreeView>
#include <QScrollArea>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/encodings.h"
#include "bench_common.h"
#include "controls/VYR.DarkMode.h"
#include "sale/documents/document_checks.h"
#include "sale/frm_sale.h"
#include "sale/sales_model.h"
#include "store/db_store.h"

namespace {
constexpr int kDefaultSales = 100000;
constexpr int kMemoryCycles = 5;
// Stands for the main window's ScrollBox1, which holds the open module.
QScrollArea* gArea = nullptr;

const char* const kListSql = "select * from Sale ORDER BY ID Desc;";
const char* const kSearchSql =
    "select * from Sale WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN :AmountFrom AND :AmountTo "
    "AND Product like :Product ;";
// FillSales dates the sales from 2024-01-01 over 730 days: this range and these prices match all.
const qint64 kFrom = enc::dateToSeconds(QDate(2024, 1, 1));
const qint64 kTo = enc::dateToSeconds(QDate(2025, 12, 31));
constexpr qint64 kAmountFrom = 0;
constexpr qint64 kAmountTo = 99999900;

// What a bare read sees, so that no column read can be left out by the compiler.
struct BareResult {
  qint64 rows = 0;
  qint64 checksum = 0;
};

// Steps over every row reading every column: integers as int64, texts as their UTF-8 bytes, the
// total by its stored type (the program writes it as a floating-point value). Finalizes.
BareResult stepAll(sqlite3_stmt* statement) {
  auto column = [statement](const char* name) {
    for (int i = 0; i < sqlite3_column_count(statement); ++i)
      if (sqlite3_stricmp(sqlite3_column_name(statement, i), name) == 0) return i;
    return -1;
  };
  const int ints[] = {column("id"),       column("Date"), column("Amount"),
                      column("Quantity"), column("NIP"),  column("Doc_ID")};
  const int texts[] = {column("Unit"), column("Tax"), column("Product")};
  const int total = column("Amount_Total");
  BareResult r;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    ++r.rows;
    for (int c : ints) r.checksum += sqlite3_column_int64(statement, c);
    for (int c : texts) {
      const unsigned char* bytes = sqlite3_column_text(statement, c);
      const int size = sqlite3_column_bytes(statement, c);
      r.checksum += size + (size > 0 ? bytes[size - 1] : 0);
    }
    r.checksum += sqlite3_column_type(statement, total) == SQLITE_FLOAT
                      ? static_cast<qint64>(sqlite3_column_double(statement, total))
                      : sqlite3_column_int64(statement, total);
  }
  sqlite3_finalize(statement);
  return r;
}

sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3* db = DbConnection->sqliteHandle();
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
  return statement;
}

BareResult bareLoad() {
  return stepAll(prepare(kListSql));
}

BareResult bareSearch() {
  sqlite3_stmt* statement = prepare(kSearchSql);
  sqlite3_bind_int(statement, sqlite3_bind_parameter_index(statement, ":DateFrom"), static_cast<int>(kFrom));
  sqlite3_bind_int(statement, sqlite3_bind_parameter_index(statement, ":DateTo"), static_cast<int>(kTo));
  sqlite3_bind_int(statement, sqlite3_bind_parameter_index(statement, ":AmountFrom"), static_cast<int>(kAmountFrom));
  sqlite3_bind_int(statement, sqlite3_bind_parameter_index(statement, ":AmountTo"), static_cast<int>(kAmountTo));
  sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":Product"), "%", 1, SQLITE_STATIC);
  return stepAll(statement);
}

// The module's frame shown as the main window shows it, before its first load.
TFrame_Sale* showModule() {
  auto* frame = new TFrame_Sale(gArea);
  gArea->setWidget(frame);
  ApplyDarkStyle(frame);
  frame->setVisible(true);
  return frame;
}

// What the main window does when the module's button is pressed.
TFrame_Sale* openModule() {
  TFrame_Sale* frame = showModule();
  frame->InitFrame();
  return frame;
}

void closeModule() {
  delete gArea->takeWidget();
  // Whatever the frame left for deletion goes now, not during the next measurement.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void BM_BareLoad(benchmark::State& state) {
  BareResult r;
  for (auto _ : state) {
    r = bareLoad();
    benchmark::DoNotOptimize(r);
  }
  state.counters["rows"] = static_cast<double>(r.rows);
}

void BM_OpenModule(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    TFrame_Sale* frame = openModule();
    state.PauseTiming();
    QCoreApplication::processEvents();  // the first paint, which the window's event loop does next
    rows = frame->sales()->rowCount();
    closeModule();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

void BM_LoadSales(benchmark::State& state) {
  TFrame_Sale* frame = openModule();
  QCoreApplication::processEvents();
  for (auto _ : state) frame->LoadSales();
  state.counters["rows"] = frame->sales()->rowCount();
  closeModule();
}

void BM_BareSearch(benchmark::State& state) {
  BareResult r;
  for (auto _ : state) {
    r = bareSearch();
    benchmark::DoNotOptimize(r);
  }
  state.counters["rows"] = static_cast<double>(r.rows);
}

void BM_SearchSales(benchmark::State& state) {
  TFrame_Sale* frame = openModule();
  QCoreApplication::processEvents();
  for (auto _ : state) frame->SearchSales(kFrom, kTo, kAmountFrom, kAmountTo, 0, QString());
  state.counters["rows"] = frame->sales()->rowCount();
  closeModule();
}

// "Sumuj" over the whole list.
void BM_Sum(benchmark::State& state) {
  TFrame_Sale* frame = openModule();
  QCoreApplication::processEvents();
  for (auto _ : state) frame->BCButtonFocus7Click();
  state.counters["rows"] = frame->sales()->rowCount();
  closeModule();
}

// The first words typed into the quick filter over the whole list (every row's texts folded once),
// and a further word (only the kept texts searched).
void BM_QuickFilterFirst(benchmark::State& state) {
  TFrame_Sale* frame = openModule();
  QCoreApplication::processEvents();
  auto* filter = frame->findChild<QLineEdit*>(QStringLiteral("Edit_QuickFilter"));
  for (auto _ : state) {
    filter->setText(QStringLiteral("kawa 7"));
    state.PauseTiming();
    filter->clear();
    state.ResumeTiming();
  }
  closeModule();
}

void BM_QuickFilterNext(benchmark::State& state) {
  TFrame_Sale* frame = openModule();
  QCoreApplication::processEvents();
  auto* filter = frame->findChild<QLineEdit*>(QStringLiteral("Edit_QuickFilter"));
  filter->setText(QStringLiteral("kaw"));
  bool word = false;
  for (auto _ : state) {
    word = !word;
    filter->setText(word ? QStringLiteral("kawa 7") : QStringLiteral("kawa 8"));
  }
  state.counters["shown"] = frame->ui.ListView2->model()->rowCount();
  filter->clear();
  closeModule();
}

// A click on the "Kwota" header: the whole list sorted by price, then back by id.
void BM_SortByPrice(benchmark::State& state) {
  TFrame_Sale* frame = openModule();
  QCoreApplication::processEvents();
  bool up = false;
  for (auto _ : state) {
    up = !up;
    frame->ui.ListView2->sortByColumn(SalesModel::ColAmount, up ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  state.counters["rows"] = frame->sales()->rowCount();
  frame->ui.ListView2->sortByColumn(-1, Qt::AscendingOrder);
  closeModule();
}

// "Przypisz do transakcji" for 2 000 ticked sales: the document and every link in one transaction.
constexpr int kAssigned = 2000;
void BM_AssignDocument(benchmark::State& state) {
  DocumentToAssign document{QStringLiteral("Firma Sp. z o.o.\r\n"), {}};
  for (qint64 id = 1; id <= kAssigned; ++id) document.saleIds.push_back(id);
  for (auto _ : state) {
    state.PauseTiming();
    QSqlQuery(DbConnection->database()).exec(QStringLiteral("UPDATE sale SET Doc_ID = NULL"));
    state.ResumeTiming();
    const Result<int> id = assignSaleDocument(document, QDate(2026, 1, 1));
    if (!id.ok()) state.SkipWithError("the assignment was refused");
  }
  state.counters["sales"] = kAssigned;
}

void timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(9)->DisplayAggregatesOnly(true);
}
BENCHMARK(BM_BareLoad)->Apply(timed);
BENCHMARK(BM_OpenModule)->Apply(timed);
BENCHMARK(BM_LoadSales)->Apply(timed);
BENCHMARK(BM_BareSearch)->Apply(timed);
BENCHMARK(BM_SearchSales)->Apply(timed);
BENCHMARK(BM_Sum)->Apply(timed);
BENCHMARK(BM_QuickFilterFirst)->Apply(timed);
BENCHMARK(BM_QuickFilterNext)->Apply(timed);
BENCHMARK(BM_SortByPrice)->Apply(timed);
BENCHMARK(BM_AssignDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The memory the list adds: the shown frame with an empty list against the same frame after
// InitFrame has loaded every sale. The first cycle also pays Qt's first-use costs, hence the median.
double listMemoryMb() {
  std::vector<double> diffs;
  std::printf("list memory per cycle:");
  for (int i = 0; i < kMemoryCycles; ++i) {
    TFrame_Sale* frame = showModule();
    QCoreApplication::processEvents();
    const double empty = bench::trimmedResidentMb();
    frame->InitFrame();
    QCoreApplication::processEvents();
    diffs.push_back(bench::trimmedResidentMb() - empty);
    std::printf(" %.1f", diffs.back());
    closeModule();
  }
  std::printf(" MB\n\n");
  return median(diffs);
}

// One line of the summary; a benchmark left out by --benchmark_filter has no figure.
void printRatio(const char* what, double time, const char* against, double base, int digits, const char* goal) {
  if (time > 0 && base > 0)
    std::printf("%s: %.*f × %s (goal ≤ %s)\n", what, digits, time / base, against, goal);
  else
    std::printf("%s: not measured\n", what);
}

// Takes "--sales=<count>" off the command line, the rest being Google Benchmark's; the default
// count when it is not given, nothing when it is no positive count.
std::optional<int> takeSalesCount(std::vector<char*>& args) {
  static const QByteArray flag("--sales=");
  int count = kDefaultSales;
  for (auto it = args.begin() + 1; it != args.end();) {
    const QByteArray arg(*it);
    if (!arg.startsWith(flag)) {
      ++it;
      continue;
    }
    bool ok = false;
    count = arg.mid(flag.size()).toInt(&ok);
    if (!ok || count <= 0) return std::nullopt;
    it = args.erase(it);
  }
  return count;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  const std::optional<int> sales = takeSalesCount(args);
  if (!sales) {
    std::fprintf(stderr, "--sales= takes a positive number of sales\n");
    return 2;
  }
  // Interleaving is on unless the command line turns it off again: the later flag wins.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  bench::BenchApp app(count, args.data());
  if (!bench::StartFreshDatabase()) return 1;
  bench::FillSales({.count = *sales,
                    .products = {"Kawa", "Herbata", "Kawa mielona", "Usługa naprawy roweru", "Konsultacja"},
                    .withNips = true});

  QScrollArea area;
  area.setFrameShape(QFrame::NoFrame);
  area.setWidgetResizable(true);
  area.resize(1154, 752);
  area.show();
  gArea = &area;
  QCoreApplication::processEvents();

  // First, on a heap the timings have not churned yet.
  const double memory = listMemoryMb();

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bareRead = reporter.Time("BM_BareLoad"), load = reporter.Time("BM_LoadSales");
  std::printf("\n%d sales; medians of the repetitions\n", *sales);
  printRatio("opening the module", reporter.Time("BM_OpenModule"), "the bare read", bareRead, 2, "1.5");
  printRatio("LoadSales", load, "the bare read", bareRead, 2, "1.5");
  printRatio("search", reporter.Time("BM_SearchSales"), "the bare search", reporter.Time("BM_BareSearch"), 2, "1.5");
  printRatio("Sumuj", reporter.Time("BM_Sum"), "LoadSales", load, 3, "0.1");
  if (const double assign = reporter.Time("BM_AssignDocument"); assign > 0)
    std::printf("assigning a document to %d sales: %.0f ms (goal well under 1000 ms)\n", kAssigned, assign);
  // The memory goal is set for the default count; a larger list holds proportionally more.
  if (*sales == kDefaultSales)
    std::printf("list memory above the empty frame: %.1f MB (goal ≤ 30; median of %d cycles)\n", memory, kMemoryCycles);
  else
    std::printf("list memory above the empty frame: %.1f MB (median of %d cycles)\n", memory, kMemoryCycles);
  DbConnection->close();
  return 0;
}
