/*
 * Computes each limit period's income against its limit in exact whole grosz, and stores new
 * limits through the store layer. incomeByPeriod cuts every limit row into months or quarters up
 * to today and sums daily income into each. currentLimitPeriod finds only today's period from the
 * limits, and currentPeriodIncome fills in its income with one range query. The text functions
 * format periods in Polish, and addSaleLimit collects every failed check before asking the store
 * to insert unless the range overlaps.
 */
#include "sale/limits/income_limits.h"

#include <algorithm>
#include <limits>
#include <map>

#include "base/checks.h"
#include "base/encodings.h"
#include "base/money.h"
#include "store/limits_store.h"
#include "store/sales_store.h"

namespace limits {
namespace {
QDate periodStart(const QDate& day, int limitTime) {
  // Month 8 gives ((8-1)/3)*3+1 = 7, so a quarter starting on July 1.
  const int month = limitTime == 3 ? ((day.month() - 1) / 3) * 3 + 1 : day.month();
  return QDate(day.year(), month, 1);
}

// Whole percent, rounded down, in exact arithmetic: 79,99 % never shows as 80 %.
int sharePercent(const PeriodIncome& period) {
  money::GroszSum percent = 0;
  if (period.limit > 0) {
    const money::GroszSum scaled = period.income * 100;
    percent = scaled / period.limit;
    // Integer division truncates toward zero, so an inexact negative quotient is pulled down by
    // one to floor it: income -1 with limit 1000 gives -100/1000 = 0, then -1. Income 7999 with
    // limit 10000 gives 79.
    if (scaled % period.limit != 0 && scaled < 0) --percent;
  }
  // Clamped so that any quotient fits the int the text takes.
  return static_cast<int>(
      std::clamp<money::GroszSum>(percent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// "7 512,40 zł z 10 813,50 zł (69 %)"
QString incomeOfLimit(const PeriodIncome& period) {
  return QStringLiteral("%1 z %2 (%3 %)")
      .arg(zlotyText(period.income), zlotyText(period.limit))
      .arg(sharePercent(period));
}

std::function<QDate()>& clockSlot() {
  static std::function<QDate()> clock;
  return clock;
}
}  // namespace

QDate today() {
  return clockSlot() ? clockSlot()() : QDate::currentDate();
}

void setClock(std::function<QDate()> clock) {
  clockSlot() = std::move(clock);
}

Level PeriodIncome::state() const {
  if (limit <= 0) return Level::Ok;
  // Exact integer comparisons: income equal to the limit is Warning, not Over. Above 80 % is
  // tested as income*10 > limit*8, so with a limit of 10000, 8000 is Ok and 8001 is Warning.
  if (income > limit) return Level::Over;
  if (income * 10 > money::GroszSum(limit) * 8) return Level::Warning;
  return Level::Ok;
}

QString PeriodIncome::label() const {
  // The quarter comes from first's month, which clipping moves only within its quarter.
  if (limitTime == 3) return QStringLiteral("%1 Q%2").arg(first.year()).arg((first.month() - 1) / 3 + 1);
  return first.toString(QStringLiteral("yyyy-MM"));
}

std::vector<PeriodIncome> incomeByPeriod(const QDate& today) {
  const std::vector<LimitRow> rows = store::allLimits();
  // Income per sale day; periods then add up their days.
  const std::map<qint64, money::GroszSum> byDay = store::incomeByDay();

  std::vector<PeriodIncome> periods;
  for (const LimitRow& row : rows) {
    if (row.limitTime != 1 && row.limitTime != 3) continue;
    if (!row.first.isValid() || !row.last.isValid() || row.last < row.first) continue;
    // Starts at the calendar start before the row's first day, and includes a period that begins
    // today.
    for (QDate start = periodStart(row.first, row.limitTime); start <= row.last && start <= today;
         start = start.addMonths(row.limitTime)) {
      PeriodIncome p;
      p.first = std::max(start, row.first);
      p.last = std::min(start.addMonths(row.limitTime).addDays(-1), row.last);
      p.limitTime = row.limitTime;
      p.limit = row.amount;
      const qint64 from = enc::dateToSeconds(p.first);
      // Ends at the last second of the last day, so every day key of the period falls between from
      // and to.
      const qint64 to = enc::dateToSeconds(p.last) + enc::kSecondsPerDay - 1;
      for (auto it = byDay.lower_bound(from); it != byDay.end() && it->first <= to; ++it) p.income += it->second;
      periods.push_back(p);
    }
  }
  std::sort(periods.begin(), periods.end(),
            [](const PeriodIncome& a, const PeriodIncome& b) { return a.first < b.first; });
  return periods;
}

std::optional<PeriodIncome> currentPeriod(const std::vector<PeriodIncome>& periods, const QDate& today) {
  for (auto it = periods.rbegin(); it != periods.rend(); ++it)
    if (it->first <= today && today <= it->last) return *it;
  return std::nullopt;
}

std::optional<PeriodIncome> currentLimitPeriod(const QDate& today) {
  // The period of each limit row that holds today, as incomeByPeriod cuts it; of several, the one
  // that begins last, as currentPeriod picks it.
  std::optional<PeriodIncome> current;
  for (const LimitRow& row : store::allLimits()) {
    if (row.limitTime != 1 && row.limitTime != 3) continue;
    if (!row.first.isValid() || !row.last.isValid() || row.last < row.first) continue;
    // Only rows that hold today are used, and the period is cut from today's own calendar start,
    // so no earlier periods are built.
    if (today < row.first || row.last < today) continue;
    const QDate start = periodStart(today, row.limitTime);
    PeriodIncome p;
    p.first = std::max(start, row.first);
    p.last = std::min(start.addMonths(row.limitTime).addDays(-1), row.last);
    p.limitTime = row.limitTime;
    p.limit = row.amount;
    // Using <= lets a row read later with the same first day replace the current one.
    if (!current || current->first <= p.first) current = p;
  }
  return current;
}

std::optional<PeriodIncome> currentPeriodIncome(const QDate& today) {
  std::optional<PeriodIncome> current = currentLimitPeriod(today);
  if (current)
    current->income = store::incomeBetween(enc::dateToSeconds(current->first),
                                           enc::dateToSeconds(current->last) + enc::kSecondsPerDay - 1);
  return current;
}

QString currentPeriodText(const PeriodIncome& period) {
  const QString name = period.limitTime == 3 ? QStringLiteral("Bieżący kwartał") : QStringLiteral("Bieżący miesiąc");
  return name + QStringLiteral(": ") + incomeOfLimit(period);
}

QString periodText(const PeriodIncome& period) {
  return period.label() + QStringLiteral(": ") + incomeOfLimit(period);
}

QString periodDetails(const PeriodIncome& period) {
  const QString day = QStringLiteral("yyyy-MM-dd");
  return QStringLiteral("Okres: %1 (%2 – %3)\nPrzychód: %4\nLimit: %5\nUdział w limicie: %6 %")
      .arg(period.label(), period.first.toString(day), period.last.toString(day), zlotyText(period.income),
           zlotyText(period.limit))
      .arg(sharePercent(period));
}

QString zlotyText(money::GroszSum grosz) {
  return money::groupedZlotyText(grosz);
}

QString noLimitText(const QDate& today) {
  return QStringLiteral("Brak limitu przychodu dla dnia %1. Dodaj limit na nowy okres poniżej.")
      .arg(today.toString(QStringLiteral("yyyy-MM-dd")));
}

Result<Done> addSaleLimit(const std::optional<QDate>& first, const std::optional<QDate>& last,
                          const std::optional<qint64>& amountGrosz, int limitTime) {
  checks::Checker check;
  const std::optional<qint32> from = check.date(first, QStringLiteral("Od"));
  const std::optional<qint32> to = check.dayEnd(last, QStringLiteral("Do"));
  // This check runs only when the checker yielded values for both dates.
  if (from && to && *last < *first)
    check.refuse(QStringLiteral("Data końcowa nie może być wcześniejsza niż data początkowa."));
  std::optional<qint32> amount;
  // A missing or non-positive amount gets only this message; the checker's grosz check runs only
  // on positive amounts.
  if (!amountGrosz || *amountGrosz <= 0)
    check.refuse(QStringLiteral("Podaj kwotę limitu większą od zera."));
  else
    amount = check.grosz(amountGrosz, QStringLiteral("Kwota"));
  if (limitTime != 1 && limitTime != 3) check.refuse(QStringLiteral("Wybierz okres limitu: Miesiąc lub Kwartał."));
  // All field refusals are returned together before the store is touched.
  if (!check.ok()) return check.result(Done{});

  // Looked for and stored in one transaction, so another copy of the program cannot store an
  // overlapping limit in between.
  for (const LimitRow& row : store::insertLimitUnlessOverlapping(*from, *to, *amount, limitTime))
    check.refuse(
        QStringLiteral("Podany okres pokrywa się z istniejącym limitem od %1 do %2.")
            .arg(row.first.toString(QStringLiteral("yyyy-MM-dd")), row.last.toString(QStringLiteral("yyyy-MM-dd"))));
  // Each overlapping row already stored adds its own refusal; when there are none, the result is
  // Done.
  return check.result(Done{});
}

}  // namespace limits
