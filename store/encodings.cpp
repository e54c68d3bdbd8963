/*
 * Converts between the storage encodings and their display forms. Dates become seconds since the
 * Unix epoch at day granularity, by way of Julian day numbers. Money becomes whole grosz,
 * quantities become thousandths, and numbers are formatted and parsed in a locale with group
 * separators turned off. The helpers in the unnamed namespace supply floor division, the ungrouped
 * locale and the 32-bit range check that the public functions share.
 */
#include "store/encodings.h"

#include <cmath>
#include <limits>

namespace enc {
namespace {
// The Julian day number of 1970-01-01, so subtracting it from a Julian day gives days since the
// Unix epoch.
constexpr qint64 kUnixEpochJulianDay = 2440588;

// Rounds the quotient toward negative infinity, where C++ division truncates toward zero:
// FloorDiv(-1, 86400) gives -1, not 0, so a second before the epoch falls on the previous day.
qint64 FloorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

QLocale Ungrouped(const QLocale& locale) {
  QLocale l = locale;
  l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
  return l;
}

// Uses the same rounding as std::llround in ToGrosz (halves away from zero); NaN and infinities
// fail.
bool RoundedFits(double v) {
  if (!std::isfinite(v)) return false;
  const double r = std::round(v);
  return r >= static_cast<double>(kInt32Min) && r <= static_cast<double>(kInt32Max);
}
}  // namespace

qint64 DateToSeconds(const QDate& date) {
  // One day after the epoch gives (2440589 - 2440588) × kSecondsPerDay, the start of that day.
  return (date.toJulianDay() - kUnixEpochJulianDay) * kSecondsPerDay;
}

QDate SecondsToDate(qint64 seconds) {
  // Any second within a day maps back to that day, and negative seconds floor to earlier days.
  return QDate::fromJulianDay(FloorDiv(seconds, kSecondsPerDay) + kUnixEpochJulianDay);
}

QString SecondsToDateText(qint64 seconds) {
  return SecondsToDate(seconds).toString(QStringLiteral("yyyy-MM-dd"));
}

// Halves round away from zero: 0.125 zł is 12.5 grosz, which gives 13, and -0.125 gives -13.
qint64 ToGrosz(double zloty) {
  return std::llround(zloty * 100.0);
}
qint64 ToThousandths(double quantity) {
  return std::llround(quantity * 1000.0);
}
// Scales and rounds exactly as ToGrosz does, so a value that passes converts to a number inside
// the 32-bit column range.
bool GroszFitsInt32(double zloty) {
  return RoundedFits(zloty * 100.0);
}
bool ThousandthsFitsInt32(double quantity) {
  return RoundedFits(quantity * 1000.0);
}

QString GeneralNumber(double value, const QLocale& locale) {
  // -0.0 == 0.0 holds, so the assignment swaps a negative zero for a positive one.
  if (value == 0.0) value = 0.0;  // no "-0"
  return Ungrouped(locale).toString(value, 'g', 15);
}

QString FixedNumber(double value, int decimals, const QLocale& locale) {
  QString text = Ungrouped(locale).toString(value, 'f', decimals);
  // printf gives "-0,00" for a tiny negative; a sum of money never shows that.
  const QString zero = Ungrouped(locale).toString(0.0, 'f', decimals);
  // Compared as text because the rounding to decimals happens inside toString: -0.001 with two
  // decimals prints as the negative zero.
  if (text == QLatin1Char('-') + zero) text = zero;
  return text;
}

std::optional<double> ParseNumber(const QString& text, const QLocale& locale) {
  bool ok = false;
  const double v = Ungrouped(locale).toDouble(text.trimmed(), &ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<qint64> ParseWholeNumber(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

// Truncates toward zero: 1234.9 becomes 1234 and -1234.9 becomes -1234. Magnitudes of 9.2e18 and
// beyond, infinities included, clamp to the qint64 limits.
qint64 WholeGrosz(double storedTotal) {
  const double t = std::trunc(storedTotal);
  if (t >= 9.2e18 || t <= -9.2e18)
    return t > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  return static_cast<qint64>(t);
}

}  // namespace enc
