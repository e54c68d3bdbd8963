#include "sale/documents/amount_words.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace {

const std::array<const char*, 10> kUnits = {"",     "jeden", "dwa",    "trzy",  "cztery",
                                            "pięć", "sześć", "siedem", "osiem", "dziewięć"};
const std::array<const char*, 10> kTeens = {"dziesięć",    "jedenaście",    "dwanaście",  "trzynaście",
                                            "czternaście", "piętnaście",    "szesnaście", "siedemnaście",
                                            "osiemnaście", "dziewiętnaście"};
const std::array<const char*, 10> kTens = {"",
                                           "",
                                           "dwadzieścia",
                                           "trzydzieści",
                                           "czterdzieści",
                                           "pięćdziesiąt",
                                           "sześćdziesiąt",
                                           "siedemdziesiąt",
                                           "osiemdziesiąt",
                                           "dziewięćdziesiąt"};
const std::array<const char*, 10> kHundreds = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                                               "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};
const std::array<const char*, 10> kThousands = {"",
                                                "tysiąc",
                                                "dwa tysiące",
                                                "trzy tysiące",
                                                "cztery tysiące",
                                                "pięć tysięcy",
                                                "sześć tysięcy",
                                                "siedem tysięcy",
                                                "osiem tysięcy",
                                                "dziewięć tysięcy"};

// The name of a power of a thousand in its three grammatical numbers: one, 2–4, and many.
struct Scale {
  const char* one;
  const char* few;
  const char* many;
};
// Index k names 1000^k.
const std::array<Scale, 6> kScales = {{{"", "", ""},
                                       {"tysiąc", "tysiące", "tysięcy"},
                                       {"milion", "miliony", "milionów"},
                                       {"miliard", "miliardy", "miliardów"},
                                       {"bilion", "biliony", "bilionów"},
                                       {"biliard", "biliardy", "biliardów"}}};

// The first złoty amount past the words of the largest scale: 1000^6.
constexpr qint64 kWordsEnd = 1'000'000'000'000'000'000;

QString word(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The words of 1..999, appended one by one.
void appendGroup(int n, QStringList& words) {
  if (n >= 100) words << word(kHundreds[n / 100]);
  const int r = n % 100;
  if (r >= 10 && r <= 19) {
    words << word(kTeens[r - 10]);
    return;
  }
  if (r >= 20) words << word(kTens[r / 10]);
  if (r % 10 >= 1) words << word(kUnits[r % 10]);
}

// A lone 1 takes the singular and no number word; 2–4 (but not 12–14) the "few" form; the rest "many".
void appendScaled(int n, const Scale& scale, QStringList& words) {
  if (n == 1) {
    words << word(scale.one);
    return;
  }
  appendGroup(n, words);
  const int lastTwo = n % 100;
  const int last = n % 10;
  const bool few = last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
  words << word(few ? scale.few : scale.many);
}

QString zlotyInWords(qint64 zloty) {
  if (zloty == 0) return QStringLiteral("zero");
  QStringList words;
  std::array<int, kScales.size()> groups{};
  for (size_t k = 0; k < groups.size() && zloty > 0; ++k) {
    groups[k] = static_cast<int>(zloty % 1000);
    zloty /= 1000;
  }
  for (size_t k = groups.size(); k-- > 1;) {
    if (groups[k] != 0) appendScaled(groups[k], kScales[k], words);
  }
  if (groups[0] != 0) appendGroup(groups[0], words);
  return words.join(QLatin1Char(' '));
}

}  // namespace

QString NumberWord(int32_t N) {
  if (N < 1) return {};
  if (N <= 9) return word(kUnits[N]);
  if (N <= 19) return word(kTeens[N - 10]);
  if (N <= 99) return word(kTens[N / 10]);
  if (N <= 999) return word(kHundreds[N / 100]);
  if (N <= 9999) return word(kThousands[N / 1000]);
  return {};
}

QString AmountInWords(double Amount) {
  // Beyond any sum of grosz the figures stand, as they do for a sum beyond the words.
  if (!std::isfinite(Amount) || std::fabs(Amount) >= 1e36)
    return QString::number(Amount, 'f', 2).replace(u'.', u',') + " PLN";
  return amountInWords(static_cast<money::GroszSum>(std::round(Amount * 100.0)));
}

QString amountInWords(money::GroszSum grosz) {
  // Unsigned, so the most negative sum has a magnitude too.
  using Magnitude = unsigned __int128;
  const Magnitude magnitude = grosz < 0 ? Magnitude(0) - static_cast<Magnitude>(grosz) : static_cast<Magnitude>(grosz);
  // The words reach to the largest scale there is a word for; beyond it the figures stand.
  if (magnitude / 100 >= static_cast<Magnitude>(kWordsEnd))
    return money::fixedText(grosz, money::kGroszDecimals) + QStringLiteral(" PLN");
  const QString sign = grosz < 0 ? QStringLiteral("minus ") : QString();
  return sign + zlotyInWords(static_cast<qint64>(magnitude / 100)) + QStringLiteral(" PLN ") +
         QString::number(static_cast<int>(magnitude % 100)) + QStringLiteral("/100");
}
