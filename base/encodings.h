#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

// The storage encodings shared by every module, and the number texts of the lists and documents.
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

// Złoty to grosz and units to thousandths: ×100 / ×1000, nearest, halves away from zero.
qint64 toGrosz(double zloty);
qint64 toThousandths(double quantity);
// Whether the typed value converts to a whole number that the 32-bit parameters can carry.
bool groszFitsInt32(double zloty);
bool thousandthsFitsInt32(double quantity);

// Up to 15 significant digits, the locale's decimal separator, no grouping, no trailing zeros.
QString generalNumber(double value, const QLocale& locale = QLocale());
// Fixed notation with the given decimals, the locale's separator, no grouping ("%.2f").
QString fixedNumber(double value, int decimals, const QLocale& locale = QLocale());
// Reads a number written with the locale's decimal separator (no grouping); nullopt if it is not one.
std::optional<double> parseNumber(const QString& text, const QLocale& locale = QLocale());
// A number as a person types it, whatever the locale: spaces of any kind ignored, an optional
// leading minus ('-' or U+2212), "," and "." both taken as the decimal sign. When both appear the
// last one is the decimal sign and the others group the whole part in threes ("1,234.56",
// "1.234,56"); a single sign is the decimal one ("1.234" is 1.234); one sign repeated between
// groups of three is grouping ("1.234.567"). nullopt for anything else ("12a", "12..5", "1,2,3").
std::optional<double> parseTypedNumber(const QString& text);
// A whole number (decimal digits, optional sign) as 64 bits; nullopt for anything else.
std::optional<qint64> parseWholeNumber(const QString& text);

// The whole grosz of a stored total: a fraction of a grosz is dropped toward zero.
qint64 wholeGrosz(double storedTotal);

// A sum of whole grosz that no count of stored values can overflow.
using GroszSum = __int128;
// The sum in złoty with two decimals, the locale's separator and no grouping, like "%.2f" but
// exact at any size: "-1234,56".
QString groszSumText(GroszSum grosz, const QLocale& locale = QLocale());

}  // namespace enc
