/*
 * Normalises and checks typed values (NIP, Polish bank accounts, dates, amounts, quantities)
 * against what 32-bit stored fields can hold. Checker collects one Polish message for each failed
 * check through refuse. Each of its methods returns nullopt for a refused value and leaves the
 * checking free to go on, so a single pass gathers every message, and result then yields the value
 * or all the refusals. Dates become seconds through enc::dateToSeconds, while amounts and
 * quantities arrive already scaled to grosz and thousandths.
 */
#include "base/checks.h"

#include <QRegularExpression>

#include "base/encodings.h"
#include "base/money.h"

namespace checks {
namespace {
QString dayText(const QDate& day) {
  return day.toString(QStringLiteral("yyyy-MM-dd"));
}
}  // namespace

QDate firstStorableDay() {
  const QDate floor = enc::secondsToDate(enc::kInt32Min);
  // secondsToDate of the minimum gives the day holding that instant, and that day's midnight can
  // lie before the minimum; the following day is then the first whose midnight fits.
  return enc::dateToSeconds(floor) < enc::kInt32Min ? floor.addDays(1) : floor;
}

QDate lastStorableDay() {
  // A day's midnight is never later than any second within it, so the day of the maximum always
  // fits.
  return enc::secondsToDate(enc::kInt32Max);
}

QString nipDigits(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c != QLatin1Char('-') && !c.isSpace()) digits += c;
  return digits;
}

bool nipCheckDigitFits(const QString& digits) {
  if (digits.size() != 10) return true;
  static const int kWeights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  int sum = 0;
  // Worked: "5260250274" gives 5·6+2·5+6·7+0·2+2·3+5·4+0·5+2·6+7·7 = 169, and 169 % 11 = 4, which
  // is its last digit. A remainder of 10 matches no digit, so such a number never passes.
  for (int i = 0; i < 9; ++i) sum += digits[i].digitValue() * kWeights[i];
  return sum % 11 == digits[9].digitValue();
}

QString nipText(qint64 nip) {
  // 0 is what is stored for no NIP.
  return nip == 0 ? QString() : QString::number(nip);
}

bool Checker::number(const std::optional<qint64>& typed, const QString& field) {
  if (typed) return true;
  refuse(QStringLiteral("Pole „%1” nie zawiera liczby. Wpisz ją cyframi, z przecinkiem lub kropką.").arg(field));
  return false;
}

QString bankAccountDigits(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (!c.isSpace()) digits += c;
  // Only this prefix is removed; any other letter stays and fails bankAccountValid.
  if (digits.startsWith(QLatin1String("PL"), Qt::CaseInsensitive)) digits.remove(0, 2);
  return digits;
}

bool bankAccountValid(const QString& digits) {
  static const QRegularExpression form(QStringLiteral("^[0-9]{26}$"));
  if (!form.match(digits).hasMatch()) return false;
  const QString rearranged = digits.mid(2) + QStringLiteral("2521") + digits.left(2);
  int remainder = 0;
  // Reducing one digit at a time keeps the remainder below 97, so the 30-digit number never has to
  // fit in an int.
  for (QChar c : rearranged) remainder = (remainder * 10 + c.digitValue()) % 97;
  return remainder == 1;
}

QString formatBankAccount(const QString& digits) {
  QString text = digits.left(2);
  // Groups of four follow the two check digits; the last group is shorter when the length is not 2
  // plus a multiple of four.
  for (int i = 2; i < digits.size(); i += 4) text += QLatin1Char(' ') + digits.mid(i, 4);
  return text;
}

std::optional<qint32> Checker::date(const std::optional<QDate>& day, const QString& field, bool unreadable) {
  // An unreadable field gets only this message, and the other checks are skipped.
  if (unreadable) {
    refuse(QStringLiteral("Data w polu „%1” jest niepełna, taki dzień nie istnieje albo leży poza zakresem pola.")
               .arg(field));
    return std::nullopt;
  }
  if (!day || !day->isValid()) {
    refuse(QStringLiteral("Pole „%1” nie zawiera daty. Wybierz datę.").arg(field));
    return std::nullopt;
  }
  const qint64 seconds = enc::dateToSeconds(*day);
  if (!enc::fitsInt32(seconds)) {
    refuse(QStringLiteral("Data w polu „%1” musi mieścić się w zakresie od %2 do %3.")
               .arg(field, dayText(firstStorableDay()), dayText(lastStorableDay())));
    return std::nullopt;
  }
  return static_cast<qint32>(seconds);
}

std::optional<qint32> Checker::dayEnd(const std::optional<QDate>& day, const QString& field) {
  // With no date, date() adds the usual message.
  if (!day || !day->isValid()) return date(day, field);
  // Computed in 64 bits, so adding a day's seconds cannot overflow before the range check.
  const qint64 seconds = enc::dateToSeconds(*day) + enc::kSecondsPerDay - 1;
  // Both ends must fit: on the last storable day the midnight fits but the day's end does not,
  // which is why the message names the day before it.
  if (!enc::fitsInt32(enc::dateToSeconds(*day)) || !enc::fitsInt32(seconds)) {
    // The last whole day that fits ends a day before the last midnight that does.
    refuse(QStringLiteral("Data w polu „%1” musi mieścić się w zakresie od %2 do %3.")
               .arg(field, dayText(firstStorableDay()), dayText(lastStorableDay().addDays(-1))));
    return std::nullopt;
  }
  return static_cast<qint32>(seconds);
}

std::optional<qint32> Checker::grosz(const std::optional<qint64>& typed, const QString& field) {
  // number has already added the message for a field with no number.
  if (!number(typed, field)) return std::nullopt;
  // An amount typed too large arrives as a 64-bit bound, which is refused here.
  if (!enc::fitsInt32(*typed)) {
    refuse(QStringLiteral("Kwota w polu „%1” musi mieścić się w zakresie od %2 do %3.")
               .arg(field, money::fixedText(enc::kInt32Min, money::kGroszDecimals),
                    money::fixedText(enc::kInt32Max, money::kGroszDecimals)));
    return std::nullopt;
  }
  return static_cast<qint32>(*typed);
}

std::optional<qint32> Checker::thousandths(const std::optional<qint64>& typed, const QString& field) {
  if (!number(typed, field)) return std::nullopt;
  if (!enc::fitsInt32(*typed)) {
    refuse(QStringLiteral("Ilość w polu „%1” musi mieścić się w zakresie od %2 do %3.")
               .arg(field, money::fixedText(enc::kInt32Min, money::kThousandthsDecimals),
                    money::fixedText(enc::kInt32Max, money::kThousandthsDecimals)));
    return std::nullopt;
  }
  return static_cast<qint32>(*typed);
}

std::optional<qint32> Checker::positiveGrosz(const std::optional<qint64>& typed, const QString& field) {
  const std::optional<qint32> grosz = this->grosz(typed, field);
  // A refused amount is already nullopt with its message, so only a value that fits is tested for
  // its sign.
  if (grosz && *grosz <= 0) {
    refuse(QStringLiteral("Kwota w polu „%1” musi być większa od zera.").arg(field));
    return std::nullopt;
  }
  return grosz;
}

std::optional<qint32> Checker::positiveThousandths(const std::optional<qint64>& typed, const QString& field) {
  const std::optional<qint32> thousandths = this->thousandths(typed, field);
  if (thousandths && *thousandths <= 0) {
    refuse(QStringLiteral("Ilość w polu „%1” musi być większa od zera.").arg(field));
    return std::nullopt;
  }
  return thousandths;
}

}  // namespace checks
