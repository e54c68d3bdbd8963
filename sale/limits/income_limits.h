#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "base/checks.h"
#include "base/encodings.h"
#include "base/money.h"
#include "base/result.h"
#include "store/limits_store.h"

// Income of each limit period against its limit, and the limits the user adds.
namespace limits {

using LimitRow = store::LimitRow;

enum class Level { Ok, Warning, Over };

// A calendar month or quarter of a limit row, clipped to the row's range.
struct PeriodIncome {
  QDate first;
  QDate last;
  int limitTime = 0;
  money::GroszSum income = 0;  // the sales' whole grosz
  qint64 limit = 0;            // grosz
  double share() const { return limit > 0 ? static_cast<double>(income) / static_cast<double>(limit) : 0.0; }
  Level state() const;
  QString label() const;  // "2026 Q1", "2025-03"
};

// Today's date for the limit views; tests set a fixed day, nullptr restores the calendar.
QDate today();
void setClock(std::function<QDate()> clock);

// Every period of every limit row that has begun by today, oldest first, with its income. One
// aggregate query over the sales.
std::vector<PeriodIncome> incomeByPeriod(const QDate& today);

// The period today falls in, or nothing when no limit row covers today.
std::optional<PeriodIncome> currentPeriod(const std::vector<PeriodIncome>& periods, const QDate& today);
// The same period found from the limits alone, its income left at 0 for the caller to add up.
std::optional<PeriodIncome> currentLimitPeriod(const QDate& today);
// The same period with its income, read from the sales of its own days only.
std::optional<PeriodIncome> currentPeriodIncome(const QDate& today);

// "Bieżący kwartał: 7 512,40 zł z 10 813,50 zł (69 %)".
QString currentPeriodText(const PeriodIncome& period);
// "2026 Q2: 7 512,40 zł z 10 813,50 zł (69 %)", for one bar of the chart.
QString periodText(const PeriodIncome& period);
// The same in lines, for the bar's tooltip: the period with its days, income, limit and share.
QString periodDetails(const PeriodIncome& period);
// "7 512,40 zł": money::groupedZlotyText, thousands set apart by a no-break space.
QString zlotyText(money::GroszSum grosz);
// What to say when today lies outside every limit row.
QString noLimitText(const QDate& today);

// Checks a new limit and stores it, or refuses with the Polish messages of the failed checks. The
// amount is whole grosz as typed (nullopt: no number). Existing rows are never changed.
Result<Done> addSaleLimit(const std::optional<QDate>& first, const std::optional<QDate>& last,
                          const std::optional<qint64>& amountGrosz, int limitTime);
// An amount in złoty would be taken for grosz.
template <checks::UnscaledNumber T>
Result<Done> addSaleLimit(const std::optional<QDate>& first, const std::optional<QDate>& last, const T& amountZloty,
                          int limitTime) = delete;

}  // namespace limits
