#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Income of each limit period against its limit, and the limits the user adds.
namespace limits {

// One row of sale_limits, decoded.
struct LimitRow {
  qint64 id = 0;
  QDate first;        // first day of the validity range
  QDate last;         // last day of the validity range
  qint64 amount = 0;  // limit per period, grosz
  int limitTime = 0;  // months per period: 1 or 3
};

enum class Level { Ok, Warning, Over };

// A calendar month or quarter of a limit row, clipped to the row's range.
struct PeriodIncome {
  QDate first;
  QDate last;
  int limitTime = 0;
  double income = 0.0;  // grosz, as the documents count it (a fraction of a grosz kept)
  qint64 limit = 0;     // grosz
  double Share() const { return limit > 0 ? income / static_cast<double>(limit) : 0.0; }
  Level State() const;
  QString Label() const;  // "2026 Q1", "2025-03"
};

// Today's date for the limit views; tests set a fixed day, nullptr restores the calendar.
QDate Today();
void SetClock(std::function<QDate()> clock);

// The rows of sale_limits, oldest first.
std::vector<LimitRow> ReadLimits();

// Every period of every limit row that has begun by today, oldest first, with its income. One
// aggregate query over the sales.
std::vector<PeriodIncome> IncomeByPeriod(const QDate& today);

// The period today falls in, or nothing when no limit row covers today.
std::optional<PeriodIncome> CurrentPeriod(const std::vector<PeriodIncome>& periods, const QDate& today);

// "Bieżący kwartał: 7 512,40 zł z 10 813,50 zł (69 %)".
QString CurrentPeriodText(const PeriodIncome& period);
// "2026 Q2: 7 512,40 zł z 10 813,50 zł (69 %)", for one bar of the chart.
QString PeriodText(const PeriodIncome& period);
// What to say when today lies outside every limit row.
QString NoLimitText(const QDate& today);

// Checks a new limit and stores it. Returns the Polish messages of the failed checks; empty when
// the row was stored. Existing rows are never changed.
QStringList AddSaleLimit(const std::optional<QDate>& first, const std::optional<QDate>& last,
                         const std::optional<double>& amountZloty, int limitTime);

}  // namespace limits
