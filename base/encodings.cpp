/*
 * Converts dates to and from UTC Unix seconds through Julian day numbers, parses decimal whole
 * numbers and truncates stored totals to whole grosz.
 */
#include "base/encodings.h"

#include <cmath>
#include <limits>

namespace enc {
namespace {
constexpr qint64 kUnixEpochJulianDay = 2440588;

qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  // Truncating division rounds toward zero, and stepping down one turns it into floor division: -1
  // / 86400 gives 0, then -1, the day before the epoch.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

qint64 dateToSeconds(const QDate& date) {
  return (date.toJulianDay() - kUnixEpochJulianDay) * kSecondsPerDay;
}

QDate secondsToDate(qint64 seconds) {
  return QDate::fromJulianDay(floorDiv(seconds, kSecondsPerDay) + kUnixEpochJulianDay);
}

QString secondsToDateText(qint64 seconds) {
  return secondsToDate(seconds).toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<qint64> parseWholeNumber(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

qint64 wholeGrosz(double storedTotal) {
  const double t = std::trunc(storedTotal);
  // Values at or past about ±9.2e18 are pinned to qint64's bounds instead of being cast.
  if (t >= 9.2e18 || t <= -9.2e18)
    return t > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  return static_cast<qint64>(t);
}

}  // namespace enc
