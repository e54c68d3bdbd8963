#include "sale/documents/document_checks.h"

#include "base/checks.h"
#include "base/encodings.h"
#include "base/errors.h"
#include "base/memo_text.h"
#include "store/documents_store.h"

namespace {
QDate rowDate(const QString& text) {
  const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) throw AppError(QStringLiteral("\"%1\" nie jest poprawną datą").arg(text));
  return date;
}
}  // namespace

Result<DocumentToAssign> checkSaleDocument(const std::vector<SaleRowText>& rows,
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
  int count = 0;
  const SaleRowText* previous = nullptr;
  for (const SaleRowText& row : rows) {
    if (!row.ticked) continue;
    if (haveDate && rowDate(row.date) > *documentDate) messages << kMsgSaleAfterDocument;
    if (!row.document.isEmpty()) messages << kMsgAlreadyAssigned;
    if (row.correction) messages << kMsgCorrectionOnDocument;
    ++count;
    if (previous) {
      if (row.date != previous->date) messages << kMsgDatesDiffer;
      if (row.nip != previous->nip) messages << kMsgNipsDiffer;
    }
    previous = &row;
  }
  if (count == 0) messages << kMsgNoneTicked;
  if (memoLines.isEmpty() || memoLines.first().isEmpty()) messages << kMsgNoBuyer;
  if (!messages.isEmpty()) return Result<DocumentToAssign>::refused(messages);

  // Read every id before anything is stored, so a bad caption cannot leave a document without sales.
  DocumentToAssign document;
  document.buyer = memo::crLfText(memoLines);
  for (const SaleRowText& row : rows) {
    if (!row.ticked) continue;
    const std::optional<qint64> id = enc::parseWholeNumber(row.id);
    if (!id) throw AppError(QStringLiteral("\"%1\" nie jest numerem transakcji").arg(row.id));
    document.saleIds.push_back(*id);
  }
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
