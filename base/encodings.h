#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

// The storage encodings shared by every module. Money and its texts are in base/money.h.
namespace enc {

inline constexpr qint64 kSecondsPerDay = 86400;
inline constexpr qint64 kInt32Min = -2147483648LL;
inline constexpr qint64 kInt32Max = 2147483647LL;

inline bool fitsInt32(qint64 v) {
  return v >= kInt32Min && v <= kInt32Max;
}

// Midnight of the date as Unix seconds, taken as UTC whatever the local time zone.
qint64 dateToSeconds(const QDate& date);
// The UTC calendar date of the seconds (floor division, so negative values work too).
QDate secondsToDate(qint64 seconds);
// "YYYY-MM-DD" of the seconds.
QString secondsToDateText(qint64 seconds);

// A whole number (decimal digits, optional sign) as 64 bits; nullopt for anything else.
std::optional<qint64> parseWholeNumber(const QString& text);

// The whole grosz of a stored total: a fraction of a grosz is dropped toward zero.
qint64 wholeGrosz(double storedTotal);

}  // namespace enc
