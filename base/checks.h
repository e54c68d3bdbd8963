#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <concepts>
#include <optional>

#include "base/result.h"

// Typed values checked against what the store's 32-bit parameters can carry, with one wording
// for every field: each failed check adds its Polish message, naming the field as it is labelled.
namespace checks {

// The days whose midnight fits a 32-bit date parameter: 1901-12-14 to 2038-01-19.
QDate firstStorableDay();
QDate lastStorableDay();

// A NIP as people write it: dashes and blanks dropped ("526-025-02-74" gives "5260250274").
QString nipDigits(const QString& text);
// Whether a ten-digit NIP's last digit is its check digit: the first nine weighted 6, 5, 7, 2, 3, 4,
// 5, 6, 7, summed, modulo 11. Other lengths have no check digit and pass.
bool nipCheckDigitFits(const QString& digits);
// A stored NIP as the program shows it: its digits, and nothing for none (0).
QString nipText(qint64 nip);

// A Polish bank account number as people write it: blanks dropped, and a "PL" in front too.
QString bankAccountDigits(const QString& text);
// Whether the digits are a Polish account number: 26 digits whose first two are the IBAN check
// digits (digits 3–26, then "2521" for PL, then digits 1–2, as one number, leave 1 modulo 97).
bool bankAccountValid(const QString& digits);
// The account as such numbers are written: "61 1090 1014 0000 0712 1981 2874".
QString formatBankAccount(const QString& digits);

// A floating-point number, or one that may be absent: złoty or units, not yet scaled.
template <typename T>
concept UnscaledNumber = std::floating_point<T> || std::floating_point<typename T::value_type>;

class Checker {
 public:
  // The day's midnight as stored, or nothing (and a message) for no date or one out of range.
  // A field whose text is no whole date (half typed, or a day that does not exist) is unreadable.
  std::optional<qint32> date(const std::optional<QDate>& day, const QString& field, bool unreadable = false);
  // The last second of the day, as the limits store a range's end.
  std::optional<qint32> dayEnd(const std::optional<QDate>& day, const QString& field);
  // A typed amount as grosz and a typed quantity as thousandths, as money::parseScaled reads the
  // field (nullopt: no number; a 64-bit bound: one too large), refused when the field holds no
  // number or one that does not fit.
  std::optional<qint32> grosz(const std::optional<qint64>& typedGrosz, const QString& field);
  std::optional<qint32> thousandths(const std::optional<qint64>& typedThousandths, const QString& field);
  // The same, refused also when not above zero: a price or quantity of a sale.
  std::optional<qint32> positiveGrosz(const std::optional<qint64>& typedGrosz, const QString& field);
  std::optional<qint32> positiveThousandths(const std::optional<qint64>& typedThousandths, const QString& field);
  // A value in złoty or units would be taken for whole grosz or thousandths: such a call must not build.
  template <UnscaledNumber T>
  std::optional<qint32> grosz(const T&, const QString&) = delete;
  template <UnscaledNumber T>
  std::optional<qint32> thousandths(const T&, const QString&) = delete;
  template <UnscaledNumber T>
  std::optional<qint32> positiveGrosz(const T&, const QString&) = delete;
  template <UnscaledNumber T>
  std::optional<qint32> positiveThousandths(const T&, const QString&) = delete;
  void refuse(const QString& message) { messages_ << message; }
  // For a number field whose text is no number; true when it holds one.
  bool number(const std::optional<qint64>& typed, const QString& field);

  bool ok() const { return messages_.isEmpty(); }
  const QStringList& messages() const { return messages_; }
  // The value when every check passed, else the refusal with every message.
  template <typename T>
  Result<T> result(T value) const {
    return ok() ? Result<T>(std::move(value)) : Result<T>::refused(messages_);
  }

 private:
  QStringList messages_;
};

}  // namespace checks
