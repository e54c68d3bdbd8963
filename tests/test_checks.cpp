/*
 * Checks how `checks::Checker` turns user values into stored 32-bit encodings, and the messages it
 * adds when it refuses them. Each check either returns the encoding or adds one message naming the
 * field. `result` then returns the value, or refuses with all the messages in the order they were
 * added. Compile-time concepts make sure a floating value cannot be passed where scaled integers
 * are expected. A last test covers how a NIP is reduced to its digits and whether its check digit
 * fits.
 */
#include <gtest/gtest.h>

#include "base/checks.h"
#include "base/money.h"
#include "fixtures.h"

// Each field's value either becomes its stored encoding or adds the one wording of its kind.
TEST(Checks, ValuesBecomeTheirEncodingsOrOneMessageEach) {
  // `check` is a plain function pointer, which works because every case's lambda captures nothing.
  struct Case {
    const char* name;
    std::optional<qint32> (*check)(checks::Checker&);
    std::optional<qint32> value;
    const char* message;
  };
  // Dates encode to the seconds of their midnight. 2038-01-19 gives 2147472000, the last midnight
  // within qint32. A day end is the next midnight minus one second, e.g. 1830297599 for
  // 2027-12-31. The end of 2038-01-19 would be 2147558399, which is over the limit, so day ends
  // stop at 2038-01-18. Amounts must fit qint32 in grosz, so "-0,005" rounds to -1 and
  // "21474836,48" is one grosz too high. Forty nines are too large for 64 bits but still get the
  // range message.
  const Case cases[] = {
      {"a date", [](checks::Checker& c) { return c.date(QDate(2025, 4, 25), "Data"); }, 1745539200, nullptr},
      {"the last storable date", [](checks::Checker& c) { return c.date(QDate(2038, 1, 19), "Data"); }, 2147472000,
       nullptr},
      {"a day too late", [](checks::Checker& c) { return c.date(QDate(2038, 1, 20), "Data"); }, std::nullopt,
       "Data w polu „Data” musi mieścić się w zakresie od 1901-12-14 do 2038-01-19."},
      {"a day too early", [](checks::Checker& c) { return c.date(QDate(1901, 12, 13), "Data od"); }, std::nullopt,
       "Data w polu „Data od” musi mieścić się w zakresie od 1901-12-14 do 2038-01-19."},
      {"an emptied picker", [](checks::Checker& c) { return c.date(std::nullopt, "Data"); }, std::nullopt,
       "Pole „Data” nie zawiera daty. Wybierz datę."},
      {"the end of a day", [](checks::Checker& c) { return c.dayEnd(QDate(2027, 12, 31), "Do"); }, 1830297599, nullptr},
      {"a day whose end does not fit", [](checks::Checker& c) { return c.dayEnd(QDate(2038, 1, 19), "Do"); },
       std::nullopt, "Data w polu „Do” musi mieścić się w zakresie od 1901-12-14 do 2038-01-18."},
      {"złoty as grosz", [](checks::Checker& c) { return c.grosz(money::parseScaled("-0,005", 2), "Kwota"); }, -1,
       nullptr},
      {"the highest price", [](checks::Checker& c) { return c.grosz(money::parseScaled("21474836,47", 2), "Kwota"); },
       2147483647, nullptr},
      {"the lowest amount", [](checks::Checker& c) { return c.grosz(money::parseScaled("-21474836,48", 2), "Kwota"); },
       -2147483648LL, nullptr},
      {"a price a grosz too high",
       [](checks::Checker& c) { return c.grosz(money::parseScaled("21474836,48", 2), "Kwota od"); }, std::nullopt,
       "Kwota w polu „Kwota od” musi mieścić się w zakresie od -21474836,48 do 21474836,47."},
      {"an amount too large for 64 bits",
       [](checks::Checker& c) { return c.grosz(money::parseScaled(QString(40, u'9'), 2), "Kwota"); }, std::nullopt,
       "Kwota w polu „Kwota” musi mieścić się w zakresie od -21474836,48 do 21474836,47."},
      {"an amount that is no number", [](checks::Checker& c) { return c.grosz(money::parseScaled("12a", 2), "Kwota"); },
       std::nullopt, "Pole „Kwota” nie zawiera liczby. Wpisz ją cyframi, z przecinkiem lub kropką."},
      {"a price of zero", [](checks::Checker& c) { return c.positiveGrosz(money::parseScaled("0,004", 2), "Kwota"); },
       std::nullopt, "Kwota w polu „Kwota” musi być większa od zera."},
      {"a quantity as thousandths",
       [](checks::Checker& c) { return c.thousandths(money::parseScaled("1,001", 3), "Ilość"); }, 1001, nullptr},
      {"a quantity too large",
       [](checks::Checker& c) { return c.thousandths(money::parseScaled("2147484", 3), "Ilość"); }, std::nullopt,
       "Ilość w polu „Ilość” musi mieścić się w zakresie od -2147483,648 do 2147483,647."},
      {"a quantity far too large",
       [](checks::Checker& c) {
         return c.positiveThousandths(money::parseScaled("-" + QString(30, u'9'), 3), "Ilość");
       },
       std::nullopt, "Ilość w polu „Ilość” musi mieścić się w zakresie od -2147483,648 do 2147483,647."},
      {"a quantity of zero",
       [](checks::Checker& c) { return c.positiveThousandths(money::parseScaled("0,0004", 3), "Ilość"); }, std::nullopt,
       "Ilość w polu „Ilość” musi być większa od zera."},
  };
  // A fresh checker for each case, so no messages carry over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    checks::Checker checker;
    EXPECT_EQ(c.check(checker), c.value);
    EXPECT_EQ(checker.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
  }
}

// Złoty or units given where grosz or thousandths are asked for would be taken for them: a caller
// still handing over a double does not build.
template <typename Value, typename C = checks::Checker>
concept GroszTakes = requires(C c, Value v) {
  // Satisfied only if `grosz` accepts this value type with a field name.
  c.grosz(v, QString());
};
template <typename Value, typename C = checks::Checker>
concept ThousandthsTake = requires(C c, Value v) {
  c.positiveThousandths(v, QString());
};
// Floating values are refused at compile time. Scaled 64-bit integers, plain or optional, are
// accepted.
static_assert(!GroszTakes<double> && !GroszTakes<std::optional<double>> && !GroszTakes<float>);
static_assert(!ThousandthsTake<double> && !ThousandthsTake<std::optional<double>>);
static_assert(GroszTakes<std::optional<qint64>> && GroszTakes<qint64> && ThousandthsTake<std::optional<qint64>>);

// Three failures of different kinds come back as three messages, in the order they were added.
// With no messages, `result` returns the given value.
TEST(Checks, ARefusalCarriesEveryMessageInOrder) {
  checks::Checker checker;
  checker.date(std::nullopt, "Data od");
  checker.refuse("NIP musi być liczbą całkowitą złożoną z samych cyfr.");
  checker.grosz(money::parseScaled("1 000 000 000 000", 2), "Kwota do");
  const Result<int> result = checker.result(7);
  ASSERT_FALSE(result.ok());
  ASSERT_EQ(result.messages().size(), 3);
  EXPECT_TRUE(result.messages()[0].contains("Data od"));
  EXPECT_TRUE(result.messages()[1].startsWith("NIP"));
  EXPECT_TRUE(result.messages()[2].contains("Kwota do"));

  checks::Checker clean;
  EXPECT_EQ(clean.result(7).value(), 7);
}

// A NIP keeps only its digits: dashes, spaces and no-break spaces are dropped. Only ten-digit
// numbers have their check digit tested. When the weighted sum leaves 10, no single digit can
// match.
TEST(Checks, NipAsWrittenAndItsCheckDigit) {
  struct Case {
    const char* written;
    const char* digits;
    bool checkDigitFits;
  } cases[] = {
      {"5260250274", "5260250274", true},     // the weighted sum 169 leaves 4
      {"526-025-02-74", "5260250274", true},  // dashes
      {"526 025 02 74", "5260250274", true},  // blanks
      {"526\u00a0025\u00a002\u00a074", "5260250274", true},
      {"5260250275", "5260250275", false},  // one off
      {"1234567890", "1234567890", false},
      {"0000000000", "0000000000", true},
      {"1300000000", "1300000000", false},  // the sum leaves 10: no digit fits
      {"123", "123", true},                 // other lengths have no check digit
      {"52602502741", "52602502741", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    const QString digits = checks::nipDigits(QString::fromUtf8(c.written));
    EXPECT_EQ(digits, QString::fromUtf8(c.digits)) << c.written;
    EXPECT_EQ(checks::nipCheckDigitFits(digits), c.checkDigitFits) << c.written;
  }
}
