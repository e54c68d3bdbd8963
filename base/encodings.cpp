#include "base/encodings.h"

#include <cmath>
#include <limits>

namespace enc {
namespace {
constexpr qint64 kUnixEpochJulianDay = 2440588;

qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

QLocale ungrouped(const QLocale& locale) {
  QLocale l = locale;
  l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
  return l;
}

bool roundedFits(double v) {
  if (!std::isfinite(v)) return false;
  const double r = std::round(v);
  return r >= static_cast<double>(kInt32Min) && r <= static_cast<double>(kInt32Max);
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

qint64 toGrosz(double zloty) {
  return std::llround(zloty * 100.0);
}
qint64 toThousandths(double quantity) {
  return std::llround(quantity * 1000.0);
}
bool groszFitsInt32(double zloty) {
  return roundedFits(zloty * 100.0);
}
bool thousandthsFitsInt32(double quantity) {
  return roundedFits(quantity * 1000.0);
}

QString generalNumber(double value, const QLocale& locale) {
  if (value == 0.0) value = 0.0;  // no "-0"
  return ungrouped(locale).toString(value, 'g', 15);
}

QString fixedNumber(double value, int decimals, const QLocale& locale) {
  QString text = ungrouped(locale).toString(value, 'f', decimals);
  // printf gives "-0,00" for a tiny negative; a sum of money never shows that.
  const QString zero = ungrouped(locale).toString(0.0, 'f', decimals);
  if (text == QLatin1Char('-') + zero) text = zero;
  return text;
}

std::optional<double> parseNumber(const QString& text, const QLocale& locale) {
  bool ok = false;
  const double v = ungrouped(locale).toDouble(text.trimmed(), &ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<double> parseTypedNumber(const QString& text) {
  QString s;  // the text without its spaces, which only ever group digits
  for (const QChar c : text)
    if (!c.isSpace()) s += c;
  const bool negative = s.startsWith(u'-') || s.startsWith(QChar(0x2212));
  if (negative) s.remove(0, 1);

  const qsizetype lastComma = s.lastIndexOf(u','), lastDot = s.lastIndexOf(u'.');
  qsizetype point = qMax(lastComma, lastDot);  // where the decimal sign is; -1 for none
  if (point >= 0 && s.count(s[point]) > 1) {
    // A sign that repeats can only group digits, and then no other sign may follow as the decimal one.
    if (lastComma >= 0 && lastDot >= 0) return std::nullopt;
    point = -1;
  }
  const QString whole = point >= 0 ? s.left(point) : s;
  const QString fraction = point >= 0 ? s.mid(point + 1) : QString();

  // Any sign left in the whole part groups it: 1 to 3 digits first, then exactly three in each group.
  const QStringList groups = QString(whole).replace(u',', u'.').split(u'.');
  for (qsizetype i = 1; i < groups.size(); ++i)
    if (groups[i].size() != 3) return std::nullopt;
  if (groups.size() > 1 && (groups[0].isEmpty() || groups[0].size() > 3)) return std::nullopt;

  const QString wholeDigits = groups.join(QString());
  if (wholeDigits.isEmpty() && fraction.isEmpty()) return std::nullopt;
  for (const QString& part : {wholeDigits, fraction})
    for (const QChar c : part)
      if (c < u'0' || c > u'9') return std::nullopt;

  // QString::toDouble reads the C locale's form whatever the system's locale is.
  QString plain = wholeDigits.isEmpty() ? QStringLiteral("0") : wholeDigits;
  if (!fraction.isEmpty()) plain += u'.' + fraction;
  bool ok = false;
  const double v = plain.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  if (v == 0.0) return 0.0;  // no "-0"
  return negative ? -v : v;
}

std::optional<qint64> parseWholeNumber(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

qint64 wholeGrosz(double storedTotal) {
  const double t = std::trunc(storedTotal);
  if (t >= 9.2e18 || t <= -9.2e18)
    return t > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  return static_cast<qint64>(t);
}

QString groszSumText(GroszSum grosz, const QLocale& locale) {
  const bool negative = grosz < 0;
  // Digits from the magnitude, kept unsigned so the most negative sum has one too.
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(grosz) : grosz;
  QString digits;
  do {
    digits.prepend(QChar(u'0' + static_cast<char16_t>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0);
  while (digits.size() < 3) digits.prepend(QLatin1Char('0'));
  QString text = digits.left(digits.size() - 2) + locale.decimalPoint() + digits.right(2);
  if (negative) text.prepend(locale.negativeSign());
  return text;
}

}  // namespace enc
