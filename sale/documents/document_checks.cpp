/*
 * Checks the ticked sales before a document is given to them and hands the passing set to the
 * store. checkSaleDocument collects one message per failing check and sale, then one summary
 * sentence from FaultySales naming the sales at fault, and refuses when any message exists;
 * otherwise it returns the CR LF buyer text and the ids. The caller fills in payment terms and
 * kind before assignSaleDocument, which turns the store's refusal into the same messages the
 * checks use.
 */
#include "sale/documents/document_checks.h"

#include "base/checks.h"
#include "base/encodings.h"
#include "base/memo_text.h"
#include "store/documents_store.h"

namespace {
// "12", "12 i 14", "12, 14 i 16".
QString saleNumbers(const std::vector<qint64>& ids) {
  QStringList numbers;
  for (qint64 id : ids) numbers << QString::number(id);
  // Empty ids give "", one id gives it alone; from two on the last is joined by " i ": {12, 14,
  // 16} gives "12, 14 i 16".
  if (numbers.size() < 2) return numbers.join(QString());
  const QString last = numbers.takeLast();
  return numbers.join(QStringLiteral(", ")) + QStringLiteral(" i ") + last;
}

// The sales at fault, one sentence for each kind of fault: the messages above say what is wrong,
// this one says with which sales.
class FaultySales {
 public:
  enum Fault { AfterDocument, Assigned, Correction, OtherDate, OtherNip, FaultCount };
  void add(Fault fault, qint64 id) { ids_[fault].push_back(id); }
  QString text(qint64 first) const {
    const QString what[FaultCount] = {
        QStringLiteral("data późniejsza niż data dokumentu"),
        QStringLiteral("ma już dokument sprzedaży"),
        QStringLiteral("korekty nie można przypisać do dokumentu"),
        QStringLiteral("data inna niż w sprzedaży nr %1").arg(first),
        QStringLiteral("NIP inny niż w sprzedaży nr %1").arg(first),
    };
    QStringList sentences;
    // Sentences follow the enum order, not the order in which the sales failed.
    for (int f = 0; f < FaultCount; ++f)
      if (!ids_[f].empty()) sentences << QStringLiteral("Sprzedaż nr %1: %2.").arg(saleNumbers(ids_[f]), what[f]);
    return sentences.join(u' ');
  }

 private:
  std::vector<qint64> ids_[FaultCount];
};
}  // namespace

Result<DocumentToAssign> checkSaleDocument(const std::vector<TickedSale>& ticked,
                                           const std::optional<QDate>& documentDate, const QStringList& memoLines) {
  QStringList messages;
  const bool haveDate = documentDate.has_value() && documentDate->isValid();
  if (!haveDate) {
    messages << kMsgNoDocumentDate;
  } else {
    // A day the database cannot hold gets the same words as every other such date.
    checks::Checker range;
    range.date(documentDate, QStringLiteral("Data"));
    messages << range.messages();
  }
  FaultySales faulty;
  const TickedSale* previous = nullptr;
  for (const TickedSale& row : ticked) {
    // Calendar days: a date stored at another second than midnight is still its day.
    const QDate day = enc::secondsToDate(row.sale.date);
    const qint64 id = row.sale.id;
    if (haveDate && day > *documentDate) {
      messages << kMsgSaleAfterDocument;
      faulty.add(FaultySales::AfterDocument, id);
    }
    if (row.sale.hasDoc) {
      messages << kMsgAlreadyAssigned;
      faulty.add(FaultySales::Assigned, id);
    }
    if (row.correction) {
      messages << kMsgCorrectionOnDocument;
      faulty.add(FaultySales::Correction, id);
    }
    if (previous) {
      // The plain messages compare neighbours while the summary compares with the first sale:
      // dates A, B, B give one "Niezgodne daty" but name both the second and the third sale.
      if (day != enc::secondsToDate(previous->sale.date)) messages << kMsgDatesDiffer;
      if (row.sale.nip != previous->sale.nip) messages << kMsgNipsDiffer;
      // The sentence names each sale against the first ticked one, whatever its neighbour.
      const store::SaleRecord& first = ticked.front().sale;
      if (day != enc::secondsToDate(first.date)) faulty.add(FaultySales::OtherDate, id);
      if (row.sale.nip != first.nip) faulty.add(FaultySales::OtherNip, id);
    }
    previous = &row;
  }
  if (ticked.empty()) messages << kMsgNoneTicked;
  if (memoLines.isEmpty() || memoLines.first().isEmpty()) messages << kMsgNoBuyer;
  // front() is only read when at least one sale is ticked.
  const QString faultySales = ticked.empty() ? QString() : faulty.text(ticked.front().sale.id);
  if (!faultySales.isEmpty()) messages << faultySales;
  // Refused on any message, including the range messages from the Checker.
  if (!messages.isEmpty()) return Result<DocumentToAssign>::refused(messages);

  DocumentToAssign document;
  document.buyer = memo::crLfText(memoLines);
  // terms and kind stay at their defaults here.
  for (const TickedSale& row : ticked) document.saleIds.push_back(row.sale.id);
  return document;
}

Result<int> assignSaleDocument(const DocumentToAssign& document, const QDate& documentDate) {
  const store::AssignOutcome outcome = store::assignSaleDocument(document.buyer, enc::dateToSeconds(documentDate),
                                                                 document.saleIds, document.terms, document.kind);
  // Each store refusal maps to the message the checks would have given for that sale.
  switch (outcome.refusal) {
    case store::AssignOutcome::Refusal::SaleTaken: return Result<int>::refused({kMsgAlreadyAssigned});
    case store::AssignOutcome::Refusal::Correction: return Result<int>::refused({kMsgCorrectionOnDocument});
    case store::AssignOutcome::Refusal::None: break;
  }
  // Reached only with Refusal::None; the new document's id comes from the store outcome.
  return *outcome.documentId;
}
