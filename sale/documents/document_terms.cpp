/*
 * Turns the buyer field's lines into a buyer with a NIP, builds the payment terms to store from
 * the document page's choices, and renders those terms as the text a bill prints. buyerFromLines
 * uses nipOfLine to find the NIP line. paymentTerms checks a transfer's due date with a
 * checks::Checker and collects any refusal. Each of the three text functions returns an empty
 * string when the terms are absent or do not apply to the method.
 */
#include "sale/documents/document_terms.h"

#include <QRegularExpression>

#include "base/checks.h"
#include "base/encodings.h"
#include "base/memo_text.h"
#include "store/settings_store.h"

// A missing or blank first line is refused at once, because that line becomes the buyer's name.
Result<BuyerText> buyerFromLines(const QStringList& lines) {
  if (lines.isEmpty() || lines.first().trimmed().isEmpty())
    return Result<BuyerText>::refused({QStringLiteral("Wpisz dane nabywcy: pierwszy wiersz to jego nazwa.")});
  BuyerText buyer;
  buyer.name = lines.first().trimmed();
  buyer.details = memo::crLfText(lines);
  // The scan starts at the second line, so the name itself is never read as a NIP. Only the first
  // NIP line counts. A NIP whose check digit fails is still kept and only flagged: {"Firma", "NIP:
  // 526-025-02-74"} gives nip 5260250274.
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString digits = nipOfLine(lines[i]);
    if (digits.isEmpty()) continue;
    buyer.nip = digits.toLongLong();
    buyer.nipCheckDigitFails = !checks::nipCheckDigitFits(digits);
    break;
  }
  return buyer;
}

QString nipOfLine(const QString& line) {
  // "NIP: 526-025-02-74", "NIP 5260250274" or a line of the number alone.
  static const QRegularExpression nipLine(QStringLiteral("^\\s*(?:NIP\\s*:?\\s*)?([0-9][0-9\\- ]*[0-9])\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
  // The pattern takes an optional "NIP" with an optional colon, then digits that may be split by
  // hyphens or spaces and that start and end with a digit.
  const QRegularExpressionMatch m = nipLine.match(line);
  if (!m.hasMatch()) return {};
  const QString digits = checks::nipDigits(m.captured(1));
  // A matching line with another count of digits, such as "12-34", gives an empty string.
  return digits.size() == 10 ? digits : QString();
}

bool paidAtOnce(const QString& method) {
  return method != kPaymentTransfer;
}

Result<store::PaymentTerms> paymentTerms(const QString& method, bool paid, const std::optional<QDate>& due,
                                         const QDate& documentDate, std::optional<qint64> buyerId) {
  // The account is read from the settings when the terms are made. due stays empty for every
  // method except a transfer.
  store::PaymentTerms terms{method, paid, std::nullopt, ReadSetting(QStringLiteral("Bank_Account")), buyerId};
  if (method == kPaymentTransfer) {
    checks::Checker check;
    const std::optional<qint32> day = check.date(due, QStringLiteral("Termin płatności"));
    // The before-the-document check runs only once the checker has accepted the date, so *due is
    // read only then.
    if (day && *due < documentDate)
      check.refuse(QStringLiteral("Termin płatności nie może przypadać przed datą dokumentu."));
    if (!check.ok()) return check.result(terms);
    terms.due = *day;
  }
  return terms;
}

QString paymentMethodText(const std::optional<store::PaymentTerms>& terms) {
  if (!terms) return {};
  QString text = QStringLiteral("Forma płatności: %1").arg(terms->method.toHtmlEscaped());
  // Cash that is paid prints "Zapłacono gotówką", and any other paid method prints "Zapłacono".
  // The method is HTML-escaped because the result is HTML with a <br />.
  if (terms->paid)
    text +=
        terms->method == kPaymentCash ? QStringLiteral("<br />Zapłacono gotówką") : QStringLiteral("<br />Zapłacono");
  return text;
}

QString paymentDueText(const std::optional<store::PaymentTerms>& terms) {
  // The due date is printed only for a transfer that has one.
  if (!terms || terms->method != kPaymentTransfer || !terms->due) return {};
  return QStringLiteral("Termin płatności: %1").arg(enc::secondsToDateText(*terms->due));
}

QString bankAccountText(const std::optional<store::PaymentTerms>& terms) {
  if (!terms || terms->method != kPaymentTransfer || terms->account.isEmpty()) return {};
  return QStringLiteral("Numer rachunku: %1").arg(checks::formatBankAccount(terms->account));
}
