#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

// Money in whole grosz: the one type amounts are kept in, the one reading of a typed number, the
// one rule for a sale line's value and the one text of each form the program shows. Nothing here
// passes through a double, and no text depends on the locale: every number is written the Polish
// way (a decimal comma, '-' for minus).
namespace money {

// A sum of whole grosz that no count of stored values can overflow.
using GroszSum = __int128;

// Decimals of a typed field: złoty are kept as grosz, quantities as thousandths.
inline constexpr int kGroszDecimals = 2;
inline constexpr int kThousandthsDecimals = 3;

class Money {
 public:
  constexpr Money() = default;
  constexpr explicit Money(qint64 grosz) : grosz_(grosz) {}
  constexpr qint64 grosz() const { return grosz_; }

  // Złoty as typed, read as parseScaled reads them with two decimals.
  static std::optional<Money> parse(const QString& text);

  friend constexpr bool operator==(Money, Money) = default;
  friend constexpr auto operator<=>(Money, Money) = default;

 private:
  qint64 grosz_ = 0;
};

// A number as a person types it, as a whole count of 10^-decimals: "12,50" with two decimals is
// 1250. Whatever the locale: blanks of any kind are ignored; one leading '-' or U+2212 makes it
// negative; ',' and '.' are both decimal signs. When both appear the last one is the decimal sign
// and the others group the whole part in threes ("1,234.56", "1.234,56"); a single sign is the
// decimal one ("1.234" is 1,234); one sign repeated between groups of three groups ("1.234.567").
// Decimals beyond the field's round on the digits, halves away from zero ("1,005" is 101 grosz).
// nullopt for anything else ("12a", "12..5", "1,2,3", ""). A number beyond 64 bits is still a
// number: it comes back as the nearest 64-bit bound, which every range check refuses.
std::optional<qint64> parseScaled(const QString& text, int decimals);

// A sale line's value: the price times the quantity (thousandths) ÷ 1000, in whole grosz, the
// fraction of a grosz dropped toward zero. The list, the documents, the register and the limits all
// count a line at this value. Beyond 64 bits it stays at the nearest bound.
Money lineValue(Money price, qint64 thousandths);
// What the sale table's Amount_Total keeps for such a line: the product ÷ 1000 with its fraction,
// as near as a double holds it but never so near the next whole grosz that the readers, dropping
// the fraction, would count another value than lineValue.
double storedLineTotal(Money price, qint64 thousandths);

// The form of the lists: value ÷ 10^decimals with up to 15 significant digits, no grouping, no
// trailing zeros and no decimal sign for a whole value ("1234,5", "10", "-0,001"). Exact for every
// value of up to 15 significant digits; beyond, rounded to 15 on the digits, halves away from zero,
// and from 10^15 on in exponent form ("9,22337203685478E+16"), as a 15-digit "%g" writes them.
QString generalText(GroszSum scaled, int decimals);
// The form of the documents and of the register, in the PDF and the CSV alike: exactly `decimals`
// decimals, no grouping ("1234,56", "10,000", "-0,05"; zero is never "-0,00").
QString fixedText(GroszSum scaled, int decimals);
// The same with a decimal point, as XML's decimal numbers are written ("1234.56", "-0.05").
QString pointText(GroszSum scaled, int decimals);
// The form of the limits: złoty and grosz with the thousands set apart by a no-break space, also in
// four-digit amounts, and " zł" ("7 512,40 zł").
QString groupedZlotyText(GroszSum grosz);
// Whole złoty set apart in the same way, for the limits chart's axis ("12 000 zł", the unit after a
// no-break space).
QString wholeZlotyText(qint64 zloty);

}  // namespace money
