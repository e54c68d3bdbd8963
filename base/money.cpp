#include "base/money.h"

#include <cmath>
#include <limits>

namespace money {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr int kSignificant = 15;
constexpr char16_t kNoBreakSpace = u'\u00A0';

using Magnitude = unsigned __int128;

Magnitude magnitudeOf(GroszSum value) {
  // Unsigned, so the most negative sum has one too.
  return value < 0 ? Magnitude(0) - static_cast<Magnitude>(value) : static_cast<Magnitude>(value);
}

qint64 saturated(GroszSum value) {
  return value > kMax ? kMax : value < kMin ? kMin : static_cast<qint64>(value);
}

// The decimal digits of m, the most significant first; "0" for zero. Returns how many.
int digitsOf(Magnitude m, char* out) {
  char reversed[40];
  int n = 0;
  // The 128-bit division is slow; the values of a sale fit 64 bits.
  while (m > std::numeric_limits<quint64>::max()) {
    reversed[n++] = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  }
  quint64 small = static_cast<quint64>(m);
  do {
    reversed[n++] = static_cast<char>('0' + static_cast<int>(small % 10));
    small /= 10;
  } while (small > 0);
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Thousands set apart by a no-break space, also in four-digit numbers; the digits end at `end`.
QString groupThousands(QString text, qsizetype end) {
  const qsizetype begin = text.startsWith(u'-') ? 1 : 0;
  for (qsizetype i = end - 3; i > begin; i -= 3) text.insert(i, QChar(kNoBreakSpace));
  return text;
}

}  // namespace

std::optional<Money> Money::parse(const QString& text) {
  const std::optional<qint64> grosz = parseScaled(text, kGroszDecimals);
  if (!grosz) return std::nullopt;
  return Money(*grosz);
}

std::optional<qint64> parseScaled(const QString& text, int decimals) {
  QString s;  // the text without its blanks, which only ever group digits
  s.reserve(text.size());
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
  const QStringView whole = point >= 0 ? QStringView(s).left(point) : QStringView(s);
  const QStringView fraction = point >= 0 ? QStringView(s).mid(point + 1) : QStringView();

  // Any sign left in the whole part groups it: 1 to 3 digits first, then exactly three in each group.
  qsizetype groupStart = 0;
  int groups = 0;
  for (qsizetype i = 0; i <= whole.size(); ++i) {
    if (i < whole.size() && whole[i] != u',' && whole[i] != u'.') continue;
    const qsizetype size = i - groupStart;
    if (groups > 0 && size != 3) return std::nullopt;
    if (groups == 0 && i < whole.size() && (size == 0 || size > 3)) return std::nullopt;
    ++groups;
    groupStart = i + 1;
  }
  qsizetype wholeDigits = 0;
  for (const QChar c : whole) {
    if (c == u',' || c == u'.') continue;
    if (!isDigit(c)) return std::nullopt;
    ++wholeDigits;
  }
  for (const QChar c : fraction)
    if (!isDigit(c)) return std::nullopt;
  if (wholeDigits == 0 && fraction.isEmpty()) return std::nullopt;

  // The magnitude on the digits, held at the bound of its sign once it passes it.
  const quint64 bound = negative ? quint64(kMax) + 1 : quint64(kMax);
  quint64 m = 0;
  bool beyond = false;
  const auto push = [&](int digit) {
    if (beyond) return;
    if (m > (bound - quint64(digit)) / 10) {
      beyond = true;
      m = bound;
      return;
    }
    m = m * 10 + quint64(digit);
  };
  for (const QChar c : whole)
    if (isDigit(c)) push(c.unicode() - u'0');
  for (int i = 0; i < decimals; ++i) push(i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
  // Halves away from zero: the first decimal dropped decides.
  if (fraction.size() > decimals && fraction[decimals] >= u'5' && !beyond) {
    if (m == bound)
      beyond = true;
    else
      ++m;
  }
  return negative ? static_cast<qint64>(0 - m) : static_cast<qint64>(m);
}

Money lineValue(Money price, qint64 thousandths) {
  // Integer division drops the fraction toward zero, for a correction's negative quantity too.
  return Money(saturated(GroszSum(price.grosz()) * thousandths / 1000));
}

double storedLineTotal(Money price, qint64 thousandths) {
  const GroszSum product = GroszSum(price.grosz()) * thousandths;
  const qint64 whole = lineValue(price, thousandths).grosz();
  const double total = static_cast<double>(product) / 1000.0;
  // Near the top of the 32-bit columns a double holds no fraction of a grosz and may round up to
  // the next one; the whole grosz themselves it holds exactly.
  return std::trunc(total) == static_cast<double>(whole) ? total : static_cast<double>(whole);
}

QString generalText(GroszSum scaled, int decimals) {
  if (scaled == 0) return QStringLiteral("0");
  char d[48];
  int n = digitsOf(magnitudeOf(scaled), d);
  int exponent = n - 1 - decimals;  // the power of ten of the first digit
  if (n > kSignificant) {
    const bool up = d[kSignificant] >= '5';
    n = kSignificant;
    if (up) {
      int i = n - 1;
      while (i >= 0 && d[i] == '9') d[i--] = '0';
      if (i >= 0) {
        ++d[i];
      } else {  // 999… became 1000…
        d[0] = '1';
        ++exponent;
      }
    }
  }
  while (n > 1 && d[n - 1] == '0') --n;

  char out[64];
  int o = 0;
  if (scaled < 0) out[o++] = '-';
  if (exponent >= kSignificant || exponent < -4) {
    out[o++] = d[0];
    if (n > 1) {
      out[o++] = ',';
      for (int i = 1; i < n; ++i) out[o++] = d[i];
    }
    out[o++] = 'E';
    out[o++] = exponent < 0 ? '-' : '+';
    char e[8];
    const int en = digitsOf(static_cast<Magnitude>(exponent < 0 ? -exponent : exponent), e);
    if (en < 2) out[o++] = '0';
    for (int i = 0; i < en; ++i) out[o++] = e[i];
  } else if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) out[o++] = i < n ? d[i] : '0';
    if (n > exponent + 1) {
      out[o++] = ',';
      for (int i = exponent + 1; i < n; ++i) out[o++] = d[i];
    }
  } else {
    out[o++] = '0';
    out[o++] = ',';
    for (int i = 0; i < -exponent - 1; ++i) out[o++] = '0';
    for (int i = 0; i < n; ++i) out[o++] = d[i];
  }
  return QString::fromLatin1(out, o);
}

namespace {
QString fixedTextWith(GroszSum scaled, int decimals, char sign) {
  char d[48];
  int n = digitsOf(magnitudeOf(scaled), d);
  // At least one digit before the decimal sign: 5 grosz are "0,05".
  const int width = decimals + 1;
  if (n < width) {
    const int pad = width - n;
    for (int i = n - 1; i >= 0; --i) d[i + pad] = d[i];
    for (int i = 0; i < pad; ++i) d[i] = '0';
    n = width;
  }
  char out[64];
  int o = 0;
  if (scaled < 0) out[o++] = '-';
  for (int i = 0; i < n; ++i) {
    if (i == n - decimals) out[o++] = sign;
    out[o++] = d[i];
  }
  return QString::fromLatin1(out, o);
}
}  // namespace

QString fixedText(GroszSum scaled, int decimals) {
  return fixedTextWith(scaled, decimals, ',');
}

QString pointText(GroszSum scaled, int decimals) {
  return fixedTextWith(scaled, decimals, '.');
}

QString groupedZlotyText(GroszSum grosz) {
  const QString text = fixedText(grosz, kGroszDecimals);
  return groupThousands(text, text.size() - kGroszDecimals - 1) + QStringLiteral(" zł");
}

QString wholeZlotyText(qint64 zloty) {
  const QString digits = QString::number(zloty);
  return groupThousands(digits, digits.size()) + QChar(kNoBreakSpace) + QStringLiteral("zł");
}

}  // namespace money
