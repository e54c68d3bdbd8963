/*
 * Reads and adds rows of sale_limits, whose range ends are stored as seconds and decoded to QDate
 * when listed. insertLimitUnlessOverlapping opens a write transaction, reads every row through
 * allLimits, and inserts through insertLimit only when nothing overlaps.
 */
#include "store/limits_store.h"

#include "base/encodings.h"
#include "store/db_store.h"

namespace store {

std::vector<LimitRow> allLimits() {
  std::vector<LimitRow> rows;
  Query q(QStringLiteral("SELECT id, Date_Min, Date_Max, Amount, LimitTime FROM sale_limits ORDER BY Date_Min"));
  q.open();
  for (; !q.eof(); q.next()) {
    LimitRow r;
    r.id = q.asInt64(0);
    // Both range ends are decoded to whole days.
    r.first = enc::secondsToDate(q.asInt64(1));
    r.last = enc::secondsToDate(q.asInt64(2));
    r.amount = q.asInt64(3);
    r.limitTime = static_cast<int>(q.asInt64(4));
    rows.push_back(r);
  }
  q.close();
  return rows;
}

void insertLimit(qint64 dateMin, qint64 dateMax, qint64 amount, int limitTime) {
  WriteTransaction transaction;
  Query q(
      QStringLiteral("INSERT INTO sale_limits (Date_Min, Date_Max, Amount, LimitTime) VALUES (:Date_Min, :Date_Max, "
                     ":Amount, :LimitTime)"));
  q.bindInt32(QStringLiteral("Date_Min"), dateMin);
  q.bindInt32(QStringLiteral("Date_Max"), dateMax);
  q.bindInt32(QStringLiteral("Amount"), amount);
  q.bindInt32(QStringLiteral("LimitTime"), limitTime);
  q.exec();
  transaction.commit();
}

std::vector<LimitRow> insertLimitUnlessOverlapping(qint64 dateMin, qint64 dateMax, qint64 amount, int limitTime) {
  WriteTransaction transaction;
  // A stored range counts from its first day's start to its last day's end, as the list shows it.
  std::vector<LimitRow> overlapping;
  for (const LimitRow& row : allLimits()) {
    const qint64 rowFrom = enc::dateToSeconds(row.first);
    // rowTo is the last second of the last day: a last day starting at second D gives rowTo D +
    // kSecondsPerDay - 1.
    const qint64 rowTo = enc::dateToSeconds(row.last) + enc::kSecondsPerDay - 1;
    // Closed ranges overlap when each starts no later than the other ends. A new range that starts
    // on the stored range's last second therefore counts as overlapping.
    if (dateMin <= rowTo && rowFrom <= dateMax) overlapping.push_back(row);
  }
  // Returns without committing, since nothing was written.
  if (!overlapping.empty()) return overlapping;
  insertLimit(dateMin, dateMax, amount, limitTime);
  transaction.commit();
  return {};
}

}  // namespace store
