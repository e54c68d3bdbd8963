/*
 * Checks the conversion of amounts to Polish words. AmountInWords takes złoty as a double,
 * amountInWords takes whole grosz, and NumberWord names only the leading place of a small number.
 * The output has the form "words PLN n/100". A negative amount starts with "minus". An amount past
 * the largest named scale comes out as digits with a comma before the grosz.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <limits>

#include "sale/documents/amount_words.h"

namespace {

struct Case {
  double amount;
  const char* words;
};

// Besides the exact text, these checks catch empty word pieces joined with spaces, for example the
// missing tens in 305.10. The pattern also requires grosz written as one or two digits without a
// leading zero ("5/100").
void ExpectWords(const Case& c) {
  const QString result = AmountInWords(c.amount);
  EXPECT_EQ(result, QString::fromUtf8(c.words)) << "amount " << c.amount;
  EXPECT_FALSE(result.contains(QStringLiteral("  "))) << result.toStdString();
  EXPECT_FALSE(result.startsWith(QLatin1Char(' '))) << result.toStdString();
  EXPECT_FALSE(result.contains(QStringLiteral("  PLN"))) << result.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S.* PLN \\d{1,2}/100$")).match(result).hasMatch())
      << result.toStdString();
}

}  // namespace

// One thousand is plain "tysiąc", without "jeden", as in 1001.01 → "tysiąc jeden".
TEST(AmountWords, UpToNineThousandAsTheWordTableGives) {
  const Case cases[] = {
      {0.00, "zero PLN 0/100"},
      {0.05, "zero PLN 5/100"},
      {7.00, "siedem PLN 0/100"},
      {10.00, "dziesięć PLN 0/100"},
      {15.50, "piętnaście PLN 50/100"},
      {20.00, "dwadzieścia PLN 0/100"},
      {25.99, "dwadzieścia pięć PLN 99/100"},
      {100.00, "sto PLN 0/100"},
      {115.00, "sto piętnaście PLN 0/100"},
      {305.10, "trzysta pięć PLN 10/100"},
      {340.00, "trzysta czterdzieści PLN 0/100"},
      {1000.00, "tysiąc PLN 0/100"},
      {1001.01, "tysiąc jeden PLN 1/100"},
      {2045.45, "dwa tysiące czterdzieści pięć PLN 45/100"},
      {3499.50, "trzy tysiące czterysta dziewięćdziesiąt dziewięć PLN 50/100"},
      {5000.00, "pięć tysięcy PLN 0/100"},
      {9999.99, "dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć PLN 99/100"},
  };
  for (const Case& c : cases) ExpectWords(c);
}

TEST(AmountWords, FloatingPointNoiseIsRoundedToWholeGrosz) {
  const double sum = 0.1 + 0.2;
  ASSERT_NE(sum, 0.3);
  ExpectWords({sum, "zero PLN 30/100"});
  // 0.9999999999999999 × 100 is just below 100. Cutting off the fraction would give 99 grosz,
  // whereas rounding to the nearest grosz carries into "jeden PLN 0/100".
  const double almostOne = 0.9999999999999999;
  ASSERT_LT(almostOne, 1.0);
  ExpectWords({almostOne, "jeden PLN 0/100"});
  // 10.00 + 2.50 + 0.05 in floating point, the three-sale document total.
  ExpectWords({(1000.0 + 250.0 + 5.0) / 100.0, "dwanaście PLN 55/100"});
  ExpectWords({19.99 * 3, "pięćdziesiąt dziewięć PLN 97/100"});
}

// Counts ending in 2–4, other than 12–14, take "tysiące" or "miliony", and the rest take "tysięcy"
// or "milionów". So 22000 gives "dwa tysiące", 12000 gives "dwanaście tysięcy", and 21000 gives
// "dwadzieścia jeden tysięcy".
TEST(AmountWords, LargerAmountsInflectThousandsAndMillions) {
  const Case cases[] = {
      {10000, "dziesięć tysięcy PLN 0/100"},
      {11000, "jedenaście tysięcy PLN 0/100"},
      {12000, "dwanaście tysięcy PLN 0/100"},
      {14500, "czternaście tysięcy pięćset PLN 0/100"},
      {21000, "dwadzieścia jeden tysięcy PLN 0/100"},
      {22000, "dwadzieścia dwa tysiące PLN 0/100"},
      {24001, "dwadzieścia cztery tysiące jeden PLN 0/100"},
      {25000, "dwadzieścia pięć tysięcy PLN 0/100"},
      {100000, "sto tysięcy PLN 0/100"},
      {101000, "sto jeden tysięcy PLN 0/100"},
      {112000, "sto dwanaście tysięcy PLN 0/100"},
      {122000, "sto dwadzieścia dwa tysiące PLN 0/100"},
      {999999.99, "dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć PLN 99/100"},
      {1000000, "milion PLN 0/100"},
      {1001000, "milion tysiąc PLN 0/100"},
      {2000000, "dwa miliony PLN 0/100"},
      {5000000, "pięć milionów PLN 0/100"},
      {12000000, "dwanaście milionów PLN 0/100"},
      {13400000, "trzynaście milionów czterysta tysięcy PLN 0/100"},
      {22000000, "dwadzieścia dwa miliony PLN 0/100"},
      {23002003.03, "dwadzieścia trzy miliony dwa tysiące trzy PLN 3/100"},
      {114000000, "sto czternaście milionów PLN 0/100"},
      {999999999,
       "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
       "dziewięćset dziewięćdziesiąt dziewięć PLN 0/100"},
      {1000000000, "miliard PLN 0/100"},
      {3000000000.5, "trzy miliardy PLN 50/100"},
  };
  for (const Case& c : cases) ExpectWords(c);
}

TEST(AmountWords, NumberWordGivesTheLeadingPlace) {
  // Only the highest place is named: 29 gives "dwadzieścia", 1999 gives "tysiąc" and 9999 gives
  // "dziewięć tysięcy". Zero, negative numbers and 10000 give an empty string.
  const std::pair<int32_t, const char*> cases[] = {
      {-5, ""},
      {0, ""},
      {1, "jeden"},
      {9, "dziewięć"},
      {10, "dziesięć"},
      {19, "dziewiętnaście"},
      {20, "dwadzieścia"},
      {29, "dwadzieścia"},
      {99, "dziewięćdziesiąt"},
      {100, "sto"},
      {250, "dwieście"},
      {999, "dziewięćset"},
      {1000, "tysiąc"},
      {1999, "tysiąc"},
      {2000, "dwa tysiące"},
      {5000, "pięć tysięcy"},
      {9999, "dziewięć tysięcy"},
      {10000, ""},
  };
  for (const auto& [n, word] : cases) EXPECT_EQ(NumberWord(n), QString::fromUtf8(word)) << n;
}

// Whole grosz in words exactly, to the largest scale there is a word for; figures beyond it.
TEST(AmountWords, WholeGroszExactlyUpToTheLargestScale) {
  // 10^18 złoty is 10^20 grosz, which is past the 64-bit range, and the minimum case expects 39
  // digits, so GroszSum is wider than 64 bits.
  const money::GroszSum kQuintillion = 1'000'000'000'000'000'000;  // złoty: the first without a word
  struct Case {
    money::GroszSum grosz;
    const char* words;
  } cases[] = {
      {0, "zero PLN 0/100"},
      {-2998, "minus dwadzieścia dziewięć PLN 98/100"},
      {-5, "minus zero PLN 5/100"},
      {4611686014132420,
       "czterdzieści sześć bilionów sto szesnaście miliardów osiemset sześćdziesiąt milionów "
       "sto czterdzieści jeden tysięcy trzysta dwadzieścia cztery PLN 20/100"},
      {9223372036854775807LL,
       "dziewięćdziesiąt dwa biliardy dwieście trzydzieści trzy biliony siedemset dwadzieścia miliardów "
       "trzysta sześćdziesiąt osiem milionów pięćset czterdzieści siedem tysięcy siedemset pięćdziesiąt osiem "
       "PLN 7/100"},
      {kQuintillion * 100 - 1,
       "dziewięćset dziewięćdziesiąt dziewięć biliardów dziewięćset dziewięćdziesiąt dziewięć bilionów "
       "dziewięćset dziewięćdziesiąt dziewięć miliardów dziewięćset dziewięćdziesiąt dziewięć milionów "
       "dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć PLN 99/100"},
      {kQuintillion * 100, "1000000000000000000,00 PLN"},
      {-kQuintillion * 100 - 5, "-1000000000000000000,05 PLN"},
      {std::numeric_limits<money::GroszSum>::min(), "-1701411834604692317316873037158841057,28 PLN"},
  };
  for (const Case& c : cases) EXPECT_EQ(amountInWords(c.grosz), QString::fromUtf8(c.words)) << c.words;
  // The named operation takes złoty and says what the grosz version says.
  EXPECT_EQ(AmountInWords(1e18), "1000000000000000000,00 PLN");
  EXPECT_EQ(AmountInWords(-29.98), "minus dwadzieścia dziewięć PLN 98/100");
}
