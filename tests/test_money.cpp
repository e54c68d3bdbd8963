#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

#include "base/money.h"
#include "fixtures.h"

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Whatever happens inside, the other tests run under the Polish default again.
struct PolishAfterwards {
  ~PolishAfterwards() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
};

QString nbsp(const char* utf8) {
  return QString::fromUtf8(utf8).replace(u'_', QChar(0x00A0));
}
}  // namespace

// Every form the amount and quantity fields take, read straight to grosz (2 decimals) and
// thousandths (3 decimals).
TEST(MoneyParse, TypedTextBecomesTheScaledNumber) {
  struct Case {
    const char* typed;
    std::optional<qint64> grosz;
    std::optional<qint64> thousandths;
  } cases[] = {
      {"12.50", 1250, 12500},
      {"12,50", 1250, 12500},
      {"1.5", 150, 1500},
      {"1,234", 123, 1234},  // a single sign is the decimal one
      {"1.234", 123, 1234},
      {"1,234.56", 123456, 1234560},
      {"1.234,56", 123456, 1234560},
      {"1 234,56", 123456, 1234560},
      {"1\u00a0234,56", 123456, 1234560},
      {"1\u202f234\u2009567.5", 123456750, 1234567500},
      {"  42 ", 4200, 42000},
      {"1.234.567", 123456700, 1234567000},
      {"1,234,567.89", 123456789, 1234567890},
      {"1.234.567,89", 123456789, 1234567890},
      {"-3,25", -325, -3250},
      {"\u22123.25", -325, -3250},
      {"\u2212"
       "5",
       -500, -5000},
      {"- 7", -700, -7000},
      {",5", 50, 500},
      {"5.", 500, 5000},
      {"-0", 0, 0},
      {"-0,00", 0, 0},
      // Decimals beyond the field's round on the digits, halves away from zero.
      {"0,005", 1, 5},
      {"1,005", 101, 1005},  // a double of 1,005 lies below it, and rounded to 1,00
      {"-1,005", -101, -1005},
      {"0,0049999", 0, 5},
      {"-0,004", 0, -4},
      {"12.345", 1235, 12345},
      {"1,0005", 100, 1001},
      {"2,0004999", 200, 2000},
      {"0,333", 33, 333},
      {"4,35", 435, 4350},  // values a double holds a little below or above
      {"1.15", 115, 1150},
      {"0,29", 29, 290},
      {"1,001", 100, 1001},
      {"21474836,47", 2147483647, 21474836470},
      {"0000000000000000000000000012,5", 1250, 12500},  // leading zeros are no size
      // No numbers.
      {"12a", std::nullopt, std::nullopt},
      {"12..5", std::nullopt, std::nullopt},
      {"1,2,3", std::nullopt, std::nullopt},
      {"1.23.456", std::nullopt, std::nullopt},
      {"1234.567,8", std::nullopt, std::nullopt},  // the first group holds more than three digits
      {",234.5", std::nullopt, std::nullopt},
      {"1,234,56.7", std::nullopt, std::nullopt},
      {"1.234,567,89", std::nullopt, std::nullopt},  // the decimal sign twice
      {"1,234.5.6", std::nullopt, std::nullopt},
      {"1,5a", std::nullopt, std::nullopt},  // a letter among the decimals
      {"", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {".", std::nullopt, std::nullopt},
      {"-,", std::nullopt, std::nullopt},
      {"--5", std::nullopt, std::nullopt},
      {"5-", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {"1e5", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"\u0661\u0662", std::nullopt, std::nullopt},  // digits of another script
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(money::parseScaled(typed, money::kGroszDecimals), c.grosz) << c.typed;
    EXPECT_EQ(money::parseScaled(typed, money::kThousandthsDecimals), c.thousandths) << c.typed;
    const std::optional<money::Money> parsed = money::Money::parse(typed);
    EXPECT_EQ(parsed ? std::optional<qint64>(parsed->grosz()) : std::nullopt, c.grosz) << c.typed;
  }
  // The same under an English system: the rule never looks at the locale.
  const PolishAfterwards restore;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(money::parseScaled("12,50", 2), 1250);
  EXPECT_EQ(money::parseScaled("1.234,56", 2), 123456);
  EXPECT_EQ(money::parseScaled("1,234", 2), 123);
}

// A number too large for 64 bits is still a number, held at the bound of its sign, so that the
// screens say it is out of range rather than no number at all.
TEST(MoneyParse, ANumberBeyondSixtyFourBitsStaysANumberAtTheBound) {
  struct Case {
    QString typed;
    int decimals;
    qint64 scaled;
  } cases[] = {
      {"92233720368547758,07", 2, kMax},                                            // the largest that fits, exactly
      {"92233720368547758,08", 2, kMax},       {"92233720368547758,075", 2, kMax},  // rounding up would pass the bound
      {"-92233720368547758,08", 2, kMin},  // the most negative that fits, exactly
      {"-92233720368547758,09", 2, kMin},      {"9223372036854775,807", 3, kMax},
      {"9223372036854775,808", 3, kMax},       {QString(400, u'9'), 2, kMax},
      {"-" + QString(400, u'9'), 3, kMin},     {"1" + QString(30, u'0') + ",5", 2, kMax},
      {"99 999 999 999 999 999 999", 2, kMax},
  };
  for (const Case& c : cases) EXPECT_EQ(money::parseScaled(c.typed, c.decimals), c.scaled) << c.typed.toStdString();
  EXPECT_EQ(money::parseScaled("92233720368547758,06", 2), kMax - 1);
}

// A line's value: price × quantity ÷ 1000 with the fraction of a grosz dropped toward zero, and
// the stored total that the readers, dropping the same fraction, read back as that value.
TEST(MoneyLine, TheProductDropsTheFractionOfAGroszTowardZero) {
  struct Case {
    qint64 price;        // grosz
    qint64 thousandths;  // quantity
    qint64 value;        // grosz
  } cases[] = {
      {1, 333, 0},           // 0,01 zł × 0,333 = 0,00333 zł
      {1234, 1001, 1235},    // 12,34 × 1,001 = 12,35234
      {333, 3000, 999},      // 3,33 × 3
      {7, 500, 3},           // 0,07 × 0,5 = 0,035
      {1234, 333, 410},      // 12,34 × 0,333 = 4,10922
      {1999, 1500, 2998},    // 19,99 × 1,5 = 29,985
      {1999, -1500, -2998},  // a correction's negative quantity: toward zero, not down
      {1, -333, 0},
      {1234, -1001, -1235},
      {-1999, 1500, -2998},
      {2147483647, 2147483647, 4611686014132420},  // the highest price times the highest quantity
      {2147483647, -2147483648, -4611686016279904},
      {-2147483648, -2147483648, 4611686018427387},
      {2147483647, 1, 2147483},
      {0, 2147483647, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 × %2").arg(c.price).arg(c.thousandths).toStdString());
    EXPECT_EQ(money::lineValue(money::Money(c.price), c.thousandths), money::Money(c.value));
    // What Amount_Total keeps reads back, its fraction dropped, as the same value.
    const double stored = money::storedLineTotal(money::Money(c.price), c.thousandths);
    EXPECT_EQ(static_cast<qint64>(std::trunc(stored)), c.value);
    // And still with the fraction the column has always kept, where a double holds one.
    if (std::llabs(c.value) < 1'000'000'000) {
      EXPECT_DOUBLE_EQ(stored, static_cast<double>(c.price * c.thousandths) / 1000.0);
    }
  }
  // Beyond 64 bits the value stays at the bound.
  EXPECT_EQ(money::lineValue(money::Money(kMax), 2000).grosz(), kMax);
  EXPECT_EQ(money::lineValue(money::Money(kMax), -2000).grosz(), kMin);
}

// The lists' general form: exact up to 15 significant digits, the 15-digit "%g" rounding beyond.
TEST(MoneyText, TheListsGeneralForm) {
  struct Case {
    money::GroszSum value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 2, "0"},
      {1250, 2, "12,5"},
      {1200, 2, "12"},
      {1000, 2, "10"},
      {150, 2, "1,5"},
      {123450, 2, "1234,5"},
      {100000000, 2, "1000000"},
      {-410, 2, "-4,1"},
      {-1999, 2, "-19,99"},
      {1, 2, "0,01"},
      {1, 3, "0,001"},
      {-1, 3, "-0,001"},
      {1500, 3, "1,5"},
      {2000, 3, "2"},
      {333, 3, "0,333"},
      {2147483647, 2, "21474836,47"},
      {-2147483648LL, 3, "-2147483,648"},
      {123456789012345, 2, "1234567890123,45"},  // fifteen digits, all shown
      {-123456789012345, 3, "-123456789012,345"},
      {100000000000000000, 3, "100000000000000"},  // one significant digit, no exponent yet
      // Beyond fifteen significant digits: rounded to fifteen, halves away from zero.
      {1234567890123456, 2, "12345678901234,6"},
      {4611686014132420, 2, "46116860141324,2"},
      {4611686014132425, 2, "46116860141324,3"},
      {-4611686014132425, 2, "-46116860141324,3"},
      {-4611686016279904, 2, "-46116860162799"},
      {9999999999999999, 2, "100000000000000"},  // the carry runs through every digit
      // From 10^15 on, in exponent form.
      {99999999999999995, 2, "1E+15"},
      {100000000000000000, 2, "1E+15"},
      {money::GroszSum(150) * 1000000000000000000LL, 2, "1,5E+18"},
      {kMax, 2, "9,22337203685478E+16"},
      {kMin, 2, "-9,22337203685478E+16"},
      {money::GroszSum(1) << 126, 2, "8,50705917302346E+35"},
      {-(money::GroszSum(1) << 126), 2, "-8,50705917302346E+35"},
  };
  for (const Case& c : cases) EXPECT_EQ(money::generalText(c.value, c.decimals), QString::fromUtf8(c.text)) << c.text;
}

// For every value of up to fifteen significant digits the general form is exactly what the lists
// showed when they went through a double: the Polish locale's 15-digit "%g".
TEST(MoneyText, TheGeneralFormEqualsTheFifteenDigitG) {
  QLocale polish(QLocale::Polish, QLocale::Poland);
  polish.setNumberOptions(QLocale::OmitGroupSeparator);
  quint64 seed = 0x2545F4914F6CDD1DULL;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const int digits = 1 + static_cast<int>((seed >> 33) % 15);
    qint64 value = static_cast<qint64>((seed >> 8) % static_cast<quint64>(std::pow(10.0, digits)));
    if (seed & 1) value = -value;
    for (const int decimals : {2, 3}) {
      const double asDouble = static_cast<double>(value) / std::pow(10.0, decimals);
      const QString old = polish.toString(asDouble == 0.0 ? 0.0 : asDouble, 'g', 15);
      ASSERT_EQ(money::generalText(value, decimals), old) << value << " / 10^" << decimals;
    }
  }
}

// The documents' and the register's form (and XML's), the limits' grouped złoty and the chart's whole złoty.
TEST(MoneyText, FixedGroupedAndWholeZlotyForms) {
  struct Fixed {
    money::GroszSum value;
    int decimals;
    const char* text;
  } fixed[] = {
      {0, 2, "0,00"},
      {0, 3, "0,000"},
      {5, 2, "0,05"},
      {-5, 2, "-0,05"},
      {-1, 3, "-0,001"},
      {-500, 3, "-0,500"},
      {123456, 2, "1234,56"},
      {10000, 3, "10,000"},
      {1500, 3, "1,500"},
      {2147483647, 2, "21474836,47"},
      {-2147483648LL, 2, "-21474836,48"},
      {-2147483648LL, 3, "-2147483,648"},
      {kMin, 2, "-92233720368547758,08"},
      {-(money::GroszSum(1) << 126), 2, "-850705917302346158658436518579420528,64"},
      {std::numeric_limits<money::GroszSum>::min(), 2, "-1701411834604692317316873037158841057,28"},
      {7, 0, "7"},
  };
  for (const Fixed& c : fixed) {
    EXPECT_EQ(money::fixedText(c.value, c.decimals), QString::fromUtf8(c.text)) << c.text;
    // XML's form differs in the decimal sign alone.
    EXPECT_EQ(money::pointText(c.value, c.decimals), QString::fromUtf8(c.text).replace(u',', u'.')) << c.text;
  }

  struct Grouped {
    money::GroszSum grosz;
    const char* text;  // '_' for a no-break space
  } grouped[] = {
      {751240, "7_512,40 zł"},
      {1081350, "10_813,50 zł"},
      {100000, "1_000,00 zł"},
      {99999, "999,99 zł"},
      {0, "0,00 zł"},
      {-5, "-0,05 zł"},
      {-100000, "-1_000,00 zł"},
      {-99999, "-999,99 zł"},
      {123456789012, "1_234_567_890,12 zł"},
      {std::numeric_limits<money::GroszSum>::min(), "-1_701_411_834_604_692_317_316_873_037_158_841_057,28 zł"},
  };
  for (const Grouped& c : grouped) EXPECT_EQ(money::groupedZlotyText(c.grosz), nbsp(c.text)) << c.text;

  struct Whole {
    qint64 zloty;
    const char* text;
  } whole[] = {
      {0, "0_zł"},          {500, "500_zł"},           {5000, "5_000_zł"},
      {12000, "12_000_zł"}, {1000000, "1_000_000_zł"}, {-1000, "-1_000_zł"},
  };
  for (const Whole& c : whole) EXPECT_EQ(money::wholeZlotyText(c.zloty), nbsp(c.text)) << c.text;
}

// The texts are Polish whatever the system's locale says.
TEST(MoneyText, NoFormDependsOnTheLocale) {
  const PolishAfterwards restore;
  for (const QLocale& locale :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::German, QLocale::Switzerland)}) {
    QLocale::setDefault(locale);
    SCOPED_TRACE(locale.name().toStdString());
    EXPECT_EQ(money::generalText(-123450, 2), "-1234,5");
    EXPECT_EQ(money::generalText(kMax, 2), "9,22337203685478E+16");
    EXPECT_EQ(money::fixedText(-123456, 2), "-1234,56");
    EXPECT_EQ(money::pointText(-123456, 2), "-1234.56");
    EXPECT_EQ(money::groupedZlotyText(751240), nbsp("7_512,40 zł"));
    EXPECT_EQ(money::wholeZlotyText(12000), nbsp("12_000_zł"));
  }
}
