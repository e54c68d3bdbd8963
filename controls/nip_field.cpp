/*
 * Makes a text field take only NIP digits, reads its value, and checks the check digit with the
 * user's consent. The validator rewrites the input to checks::nipDigits and keeps the cursor after
 * the same count of kept characters.
 */
#include "controls/nip_field.h"

#include <QRegularExpression>
#include <QValidator>

#include "base/checks.h"
#include "base/dialogs.h"
#include "controls/VYR.DarkMode.h"

namespace {
class NipValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const int before = static_cast<int>(checks::nipDigits(input.left(pos)).size());
    input = checks::nipDigits(input);
    pos = before;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,10}$"));
    // More than ten characters, or anything other than digits, is rejected.
    return digits.match(input).hasMatch() ? Acceptable : Invalid;
  }
};
}  // namespace

void makeNipField(TEdit* edit) {
  edit->setValidator(new NipValidator(edit));
}

std::optional<qint64> nipFieldValue(const QString& text) {
  const QString nip = checks::nipDigits(text);
  // An empty field means no NIP; it stays empty on screen.
  if (nip.isEmpty()) return 0;
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
  if (!digits.match(nip).hasMatch()) return std::nullopt;
  return nip.toLongLong();
}

bool acceptNipCheckDigit(const QString& text) {
  const QString digits = checks::nipDigits(text);
  // A wrong check digit still passes when the user answers yes.
  return checks::nipCheckDigitFits(digits) ||
         dialogs::ask(QStringLiteral("Pytanie"),
                      QStringLiteral("Numer NIP %1 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?").arg(digits));
}
