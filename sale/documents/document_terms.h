#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/result.h"
#include "store/documents_store.h"

// Saved buyers taken from the buyer's lines, and the payment terms a document carries and prints.

// A buyer as the buyer's field describes it: the first line is the name; a line with a NIP
// (separators dropped) gives its NIP.
struct BuyerText {
  QString name;
  QString details;  // every line, each ended by CR LF
  qint64 nip = 0;
  bool nipCheckDigitFails = false;  // a ten-digit NIP whose check digit does not fit
};
Result<BuyerText> buyerFromLines(const QStringList& lines);
// The ten digits of a line that gives a NIP ("NIP: 526-025-02-74", "NIP 5260250274" or the number
// alone); empty for any other line.
QString nipOfLine(const QString& line);

inline const QString kPaymentCash = QStringLiteral("gotówka");
inline const QString kPaymentTransfer = QStringLiteral("przelew");
// In the order the drop-down offers them.
inline const QStringList kPaymentMethods = {kPaymentCash, kPaymentTransfer, QStringLiteral("karta"),
                                            QStringLiteral("BLIK")};
// A transfer is due this many days after the document, unless the user says otherwise.
inline constexpr int kTransferDays = 14;
// Paid at once for every method but a transfer.
bool paidAtOnce(const QString& method);

// The terms as stored, from what the document page holds; refused for a due date the database
// cannot hold or one before the document. The account is the seller's one in force now.
Result<store::PaymentTerms> paymentTerms(const QString& method, bool paid, const std::optional<QDate>& due,
                                         const QDate& documentDate, std::optional<qint64> buyerId);

// What the bill prints at {PAYMENT_METHOD}, {PAYMENT_DUE} and {BANK_ACCOUNT}; empty where it
// does not apply (and for documents issued without terms).
QString paymentMethodText(const std::optional<store::PaymentTerms>& terms);
QString paymentDueText(const std::optional<store::PaymentTerms>& terms);
QString bankAccountText(const std::optional<store::PaymentTerms>& terms);
