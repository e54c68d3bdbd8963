#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "base/result.h"
#include "ksef/ksef_api.h"
#include "ksef/ksef_client.h"
#include "store/ksef_store.h"

// Which e-invoice a sale leads to, the bytes that go to KSeF, and what is kept of each send. The
// XML once sent is kept as sent: a check later, the file and the QR code all use those bytes.
namespace ksef {

struct Target {
  store::KsefDocument kind = store::KsefDocument::Invoice;
  qint64 docId = 0;      // the invoice's or the correcting document's id
  qint64 invoiceId = 0;  // the invoice itself, or the one corrected: whose seller it is
  QString name;      // "Faktura 1/2026", "Faktura korygująca K/1/2026"
  QString xmlPath;   // Documents/f_<id>_<year>.xml, fk_<n>_<year>.xml
  QString upoPath;   // the same with "_upo"
};

// The e-invoice of the sale: its invoice, or for a correcting sale its correcting document.
// Refused, saying why, for a sale without a document, on a bill, or a correction of an invoice
// that KSeF has not accepted.
Result<Target> targetOfSale(qint64 saleId);

// The record of the target, if a send of it was ever begun.
std::optional<store::KsefRecord> recordOf(const Target& target);

// What may be done with the target now: nothing when it has its KSeF number (the reason), a
// check of its state when KSeF has it undecided, else a send.
enum class Action { Send, Check, None };
Action actionFor(const std::optional<store::KsefRecord>& record);
// Why an accepted document is not sent again.
QString acceptedText(const Target& target, const store::KsefRecord& record);

// The bytes to send: those kept of an earlier send (record, as recordOf gives it) when KSeF has
// them, else built now.
Result<QByteArray> xmlToSend(const Target& target, const std::optional<store::KsefRecord>& record,
                             const QDateTime& now);

// Keeps what a send or a check came to: the record (with the bytes sent, unless it failed before
// KSeF had them), the XML file holding exactly those bytes, the UPO beside it. Returns the message
// that ends the send for the user.
QString keepOutcome(const Target& target, Environment environment, const QByteArray& xml, const Outcome& outcome);

// For {KSEF_CODE}: once KSeF accepted the document, its verification QR code (the link from the
// seller's NIP, the issue date and the XML as sent) captioned with the KSeF number; before, a line
// saying it is not accepted yet.
QString verificationCodeOf(store::KsefDocument kind, qint64 docId, qint64 sellerNip, const QDate& issueDate);

// "—", "wysłana", "przyjęta <numer>", "odrzucona": the documents list's "KSeF" cell; tooltip the
// refusal's code and description.
QString stateText(const std::optional<store::KsefRecord>& record);
QString stateTooltip(const std::optional<store::KsefRecord>& record);

}  // namespace ksef
