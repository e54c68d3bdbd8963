#include "sale/documents/document_checks.h"

#include "base/checks.h"
#include "base/encodings.h"
#include "base/memo_text.h"
#include "store/documents_store.h"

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
  const TickedSale* previous = nullptr;
  for (const TickedSale& row : ticked) {
    // Calendar days: a date stored at another second than midnight is still its day.
    const QDate day = enc::secondsToDate(row.sale.date);
    if (haveDate && day > *documentDate) messages << kMsgSaleAfterDocument;
    if (row.sale.hasDoc) messages << kMsgAlreadyAssigned;
    if (row.correction) messages << kMsgCorrectionOnDocument;
    if (previous) {
      if (day != enc::secondsToDate(previous->sale.date)) messages << kMsgDatesDiffer;
      if (row.sale.nip != previous->sale.nip) messages << kMsgNipsDiffer;
    }
    previous = &row;
  }
  if (ticked.empty()) messages << kMsgNoneTicked;
  if (memoLines.isEmpty() || memoLines.first().isEmpty()) messages << kMsgNoBuyer;
  if (!messages.isEmpty()) return Result<DocumentToAssign>::refused(messages);

  DocumentToAssign document;
  document.buyer = memo::crLfText(memoLines);
  for (const TickedSale& row : ticked) document.saleIds.push_back(row.sale.id);
  return document;
}

Result<int> assignSaleDocument(const DocumentToAssign& document, const QDate& documentDate) {
  const store::AssignOutcome outcome =
      store::assignSaleDocument(document.buyer, enc::dateToSeconds(documentDate), document.saleIds, document.terms);
  switch (outcome.refusal) {
    case store::AssignOutcome::Refusal::SaleTaken: return Result<int>::refused({kMsgAlreadyAssigned});
    case store::AssignOutcome::Refusal::Correction: return Result<int>::refused({kMsgCorrectionOnDocument});
    case store::AssignOutcome::Refusal::None: break;
  }
  return *outcome.documentId;
}
