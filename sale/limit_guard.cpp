/*
 * Builds income-against-limit figures for the sale views and stores new limits, using the shared
 * DbQuery. ReadLimits decodes sale_limits. IncomeByPeriod cuts each row into months or quarters up
 * to today and adds up the daily sale totals in each, and CurrentPeriod picks today's period from
 * that list. The text functions format periods in Polish with grouped złoty, and AddSaleLimit
 * validates a new row, refuses overlaps, inserts it and commits.
 */
#include "sale/limit_guard.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>

#include "store/db_store.h"
#include "store/encodings.h"

namespace limits {
namespace {
QDate PeriodStart(const QDate& day, int limitTime) {
  // Quarter start from the month: May (5) gives ((5-1)/3)*3+1 = 4, so April 1. Monthly limits
  // start on the first of the day's own month.
  const int month = limitTime == 3 ? ((day.month() - 1) / 3) * 3 + 1 : day.month();
  return QDate(day.year(), month, 1);
}

// "7 512,40 zł": thousands set apart by a no-break space, also in four-digit amounts.
QString Zloty(double grosz) {
  // Rounded to whole grosz before dividing: 751240.4 grosz becomes 7512.40 in two-decimal form.
  QString text = enc::FixedNumber(std::round(grosz) / 100.0, 2);
  const QString decimal = QLocale().decimalPoint();
  int end = text.indexOf(decimal);
  if (end < 0) end = text.size();
  const int begin = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  // Spaces go in every three digits leftward from the decimal point, never before the minus sign:
  // 7512,40 becomes 7 512,40, and -1234,00 becomes -1 234,00.
  for (int i = end - 3; i > begin; i -= 3) text.insert(i, QChar(0x00A0));
  return text + QStringLiteral(" zł");
}

// "7 512,40 zł z 10 813,50 zł (69 %)"
QString IncomeOfLimit(const PeriodIncome& period) {
  // The tiny addend stops a share that floating-point division leaves a hair below a whole percent
  // from flooring one lower. With no limit the share shows as 0 %.
  const int percent = period.limit > 0 ? static_cast<int>(std::floor(period.Share() * 100.0 + 1e-9)) : 0;
  return QStringLiteral("%1 z %2 (%3 %)")
      .arg(Zloty(period.income), Zloty(static_cast<double>(period.limit)))
      .arg(percent);
}

std::function<QDate()>& Clock() {
  static std::function<QDate()> clock;
  return clock;
}
}  // namespace

QDate Today() {
  return Clock() ? Clock()() : QDate::currentDate();
}

void SetClock(std::function<QDate()> clock) {
  Clock() = std::move(clock);
}

Level PeriodIncome::State() const {
  if (limit <= 0) return Level::Ok;
  // Compared in whole grosz, so income equal to the limit is only Warning. Above 80 % is tested as
  // income*10 > limit*8: with a limit of 10000, 8000 is Ok and 8001 is Warning.
  const double income_ = std::round(income);
  if (income_ > static_cast<double>(limit)) return Level::Over;
  if (income_ * 10.0 > static_cast<double>(limit) * 8.0) return Level::Warning;
  return Level::Ok;
}

QString PeriodIncome::Label() const {
  if (limitTime == 3) return QStringLiteral("%1 Q%2").arg(first.year()).arg((first.month() - 1) / 3 + 1);
  return first.toString(QStringLiteral("yyyy-MM"));
}

std::vector<LimitRow> ReadLimits() {
  std::vector<LimitRow> rows;
  DbQuery->SetSQL(
      QStringLiteral("SELECT id, Date_Min, Date_Max, Amount, LimitTime FROM sale_limits ORDER BY Date_Min"));
  DbQuery->Open();
  while (!DbQuery->Eof()) {
    LimitRow r;
    r.id = DbQuery->AsInt64(0);
    r.first = enc::SecondsToDate(DbQuery->AsInt64(1));
    r.last = enc::SecondsToDate(DbQuery->AsInt64(2));
    r.amount = DbQuery->AsInt64(3);
    r.limitTime = static_cast<int>(DbQuery->AsInt64(4));
    rows.push_back(r);
    DbQuery->Next();
  }
  DbQuery->Close();
  return rows;
}

std::vector<PeriodIncome> IncomeByPeriod(const QDate& today) {
  const std::vector<LimitRow> rows = ReadLimits();

  // Income per sale day; periods then add up their days.
  std::map<qint64, double> byDay;
  DbQuery->SetSQL(QStringLiteral("SELECT Date, SUM(Amount_Total) FROM sale GROUP BY Date"));
  DbQuery->Open();
  while (!DbQuery->Eof()) {
    byDay[DbQuery->AsInt64(0)] += DbQuery->AsDouble(1);
    DbQuery->Next();
  }
  DbQuery->Close();

  std::vector<PeriodIncome> periods;
  for (const LimitRow& row : rows) {
    if (row.limitTime != 1 && row.limitTime != 3) continue;
    // Rows with another period length, an invalid date or an end before their start give no
    // periods.
    if (!row.first.isValid() || !row.last.isValid() || row.last < row.first) continue;
    // A quarterly row from 2025-02-15 to 2025-08-10 yields 02-15..03-31, 04-01..06-30 and
    // 07-01..08-10. The last of these appears once today reaches July 1, since a period begun
    // today counts.
    for (QDate start = PeriodStart(row.first, row.limitTime); start <= row.last && start <= today;
         start = start.addMonths(row.limitTime)) {
      PeriodIncome p;
      p.first = std::max(start, row.first);
      p.last = std::min(start.addMonths(row.limitTime).addDays(-1), row.last);
      p.limitTime = row.limitTime;
      p.limit = row.amount;
      const qint64 from = enc::DateToSeconds(p.first);
      // The range ends at the last second of the last day, so sales stamped at any time on that
      // day count.
      const qint64 to = enc::DateToSeconds(p.last) + enc::kSecondsPerDay - 1;
      for (auto it = byDay.lower_bound(from); it != byDay.end() && it->first <= to; ++it) p.income += it->second;
      periods.push_back(p);
    }
  }
  std::sort(periods.begin(), periods.end(),
            [](const PeriodIncome& a, const PeriodIncome& b) { return a.first < b.first; });
  return periods;
}

std::optional<PeriodIncome> CurrentPeriod(const std::vector<PeriodIncome>& periods, const QDate& today) {
  // The list is scanned from its newest end, so where overlapping rows both cover today, the
  // period starting last wins.
  for (auto it = periods.rbegin(); it != periods.rend(); ++it)
    if (it->first <= today && today <= it->last) return *it;
  return std::nullopt;
}

QString CurrentPeriodText(const PeriodIncome& period) {
  const QString name = period.limitTime == 3 ? QStringLiteral("Bieżący kwartał") : QStringLiteral("Bieżący miesiąc");
  return name + QStringLiteral(": ") + IncomeOfLimit(period);
}

QString PeriodText(const PeriodIncome& period) {
  return period.Label() + QStringLiteral(": ") + IncomeOfLimit(period);
}

QString NoLimitText(const QDate& today) {
  return QStringLiteral("Brak limitu przychodu dla dnia %1. Dodaj limit na nowy okres poniżej.")
      .arg(today.toString(QStringLiteral("yyyy-MM-dd")));
}

QStringList AddSaleLimit(const std::optional<QDate>& first, const std::optional<QDate>& last,
                         const std::optional<double>& amountZloty, int limitTime) {
  QStringList messages;
  if (!first || !last) messages << QStringLiteral("Podaj datę początkową i końcową limitu.");
  if (first && last && *last < *first)
    messages << QStringLiteral("Data końcowa nie może być wcześniejsza niż data początkowa.");
  // Every failed check adds its message, so the user sees all of them at once. The amount must be
  // finite, positive in grosz and fit a 32-bit column.
  if (!amountZloty || !std::isfinite(*amountZloty) || enc::ToGrosz(*amountZloty) <= 0)
    messages << QStringLiteral("Podaj kwotę limitu większą od zera.");
  else if (!enc::GroszFitsInt32(*amountZloty))
    messages << QStringLiteral("Kwota limitu jest zbyt duża.");
  if (limitTime != 1 && limitTime != 3) messages << QStringLiteral("Wybierz okres limitu: Miesiąc lub Kwartał.");
  if (!messages.isEmpty()) return messages;

  const qint64 from = enc::DateToSeconds(*first);
  const qint64 to = enc::DateToSeconds(*last) + enc::kSecondsPerDay - 1;
  // The columns are bound as 32-bit values, so dates whose seconds exceed that range are refused
  // before any row is read.
  if (!enc::FitsInt32(from) || !enc::FitsInt32(to)) {
    messages << QStringLiteral("Daty limitu muszą mieścić się w latach 1901–2038.");
    return messages;
  }
  for (const LimitRow& row : ReadLimits()) {
    const qint64 rowFrom = enc::DateToSeconds(row.first);
    const qint64 rowTo = enc::DateToSeconds(row.last) + enc::kSecondsPerDay - 1;
    // The ranges are inclusive, so a new limit starting on the day an existing one ends overlaps
    // it. Each clashing row adds its own message.
    if (from <= rowTo && rowFrom <= to)
      messages << QStringLiteral("Podany okres pokrywa się z istniejącym limitem od %1 do %2.")
                      .arg(row.first.toString(QStringLiteral("yyyy-MM-dd")),
                           row.last.toString(QStringLiteral("yyyy-MM-dd")));
  }
  if (!messages.isEmpty()) return messages;

  DbQuery->SetSQL(
      QStringLiteral("INSERT INTO sale_limits (Date_Min, Date_Max, Amount, LimitTime) VALUES (:Date_Min, :Date_Max, "
                     ":Amount, :LimitTime)"));
  DbQuery->BindInt32(QStringLiteral("Date_Min"), from);
  DbQuery->BindInt32(QStringLiteral("Date_Max"), to);
  DbQuery->BindInt32(QStringLiteral("Amount"), enc::ToGrosz(*amountZloty));
  DbQuery->BindInt32(QStringLiteral("LimitTime"), limitTime);
  DbQuery->ExecSQL();
  // Committed through the shared transaction; the empty list returned tells the caller the row was
  // stored.
  DbTransaction->Commit();
  return messages;
}

}  // namespace limits
