#pragma once

#include <QDate>
#include <vector>

// The income limits of table sale_limits. Existing rows are never changed.

namespace store {

// One row, decoded.
struct LimitRow {
  qint64 id = 0;
  QDate first;        // first day of the validity range
  QDate last;         // last day of the validity range
  qint64 amount = 0;  // limit per period, grosz
  int limitTime = 0;  // months per period: 1 or 3
};

// Every limit, oldest range first.
std::vector<LimitRow> allLimits();
// Stores a limit: its range as the first and the last second (UTC), the amount in grosz.
void insertLimit(qint64 dateMin, qint64 dateMax, qint64 amount, int limitTime);
// Stores the limit only when no stored range shares a day with it, and returns the ranges that do
// (nothing stored). The look and the insert run in one write transaction: a second copy of the
// program cannot store an overlapping limit in between.
std::vector<LimitRow> insertLimitUnlessOverlapping(qint64 dateMin, qint64 dateMax, qint64 amount, int limitTime);

}  // namespace store
