/*
 * Checks the ticked rows of the sales list before a sale document is given to them, then stores
 * the document and links the sales. CheckSaleDocument gathers every failure message and, only when
 * none fails, parses the ticked ids. AssignSaleDocument refuses any result not marked ok.
 * ConfirmCheckAndAssign asks first, shows the messages in order and assigns. MemoLines and
 * CrLfLines turn the buyer edit's text into lines and back into the stored CR LF form.
 */
#include "sale/document_checks.h"

#include "app/dialogs.h"
#include "app/errors.h"
#include "store/db_store.h"
#include "store/encodings.h"

QStringList MemoLines(const QString& text) {
  if (text.isEmpty()) return {};
  QString normalized = text;
  // CR LF is replaced before a lone CR, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Only one trailing break is dropped: "a\n\n" gives ["a", ""].
  if (normalized.endsWith(QLatin1Char('\n'))) normalized.chop(1);
  return normalized.split(QLatin1Char('\n'));
}

QString CrLfLines(const QStringList& lines) {
  QString out;
  for (const QString& line : lines) out += line + QStringLiteral("\r\n");
  return out;
}

namespace {
QDate RowDate(const QString& text) {
  const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) throw AppError(QStringLiteral("\"%1\" nie jest poprawną datą").arg(text));
  return date;
}
}  // namespace

DocumentCheckResult CheckSaleDocument(const std::vector<SaleRowText>& rows, const std::optional<QDate>& documentDate,
                                      const QStringList& memoLines) {
  DocumentCheckResult result;
  result.buyer = CrLfLines(memoLines);

  bool ok = true;
  const bool haveDate = documentDate.has_value() && documentDate->isValid();
  if (!haveDate) {
    result.messages << kMsgNoDocumentDate;
    ok = false;
  }
  int count = 0;
  const SaleRowText* previous = nullptr;
  for (const SaleRowText& row : rows) {
    if (!row.ticked) continue;
    // The && keeps RowDate from running without a document date, so row date text is parsed, and
    // can throw, only when a date was chosen.
    if (haveDate && RowDate(row.date) > *documentDate) {
      result.messages << kMsgSaleAfterDocument;
      ok = false;
    }
    if (!row.document.isEmpty()) {
      result.messages << kMsgAlreadyAssigned;
      ok = false;
    }
    ++count;
    // previous only ever points at a ticked row, so each ticked row is compared with the ticked
    // row before it: dates A, B, A give two "Niezgodne daty" messages.
    if (previous) {
      if (row.date != previous->date) {
        result.messages << kMsgDatesDiffer;
        ok = false;
      }
      if (row.nip != previous->nip) {
        result.messages << kMsgNipsDiffer;
        ok = false;
      }
    }
    previous = &row;
  }
  if (count == 0) {
    ok = false;
    result.messages << kMsgNoneTicked;
  }
  if (memoLines.isEmpty() || memoLines.first().isEmpty()) {
    ok = false;
    result.messages << kMsgNoBuyer;
  }
  // Every message above also cleared ok, so a passing result carries no messages.
  if (!ok) return result;

  // Read every id before anything is stored, so a bad caption cannot leave a document without sales.
  for (const SaleRowText& row : rows) {
    if (!row.ticked) continue;
    const std::optional<qint64> id = enc::ParseWholeNumber(row.id);
    if (!id) throw AppError(QStringLiteral("\"%1\" nie jest numerem transakcji").arg(row.id));
    result.saleIds.push_back(*id);
  }
  result.ok = true;
  return result;
}

int AssignSaleDocument(const DocumentCheckResult& checked, const QDate& documentDate) {
  if (!checked.ok) throw AppError(QStringLiteral("Dokument sprzedaży nie przeszedł sprawdzenia"));
  const int documentId = AddSaleDocument(checked.buyer, enc::DateToSeconds(documentDate));
  for (qint64 saleId : checked.saleIds) SetSaleDocument(saleId, documentId);
  return documentId;
}

std::optional<int> ConfirmCheckAndAssign(const std::vector<SaleRowText>& rows, const std::optional<QDate>& documentDate,
                                         const QStringList& memoLines) {
  if (!dialogs::Ask(kAssignCaption, kAssignQuestion)) return std::nullopt;
  const DocumentCheckResult checked = CheckSaleDocument(rows, documentDate, memoLines);
  for (const QString& message : checked.messages) dialogs::ShowMessage(message);
  if (!checked.ok) return std::nullopt;
  return AssignSaleDocument(checked, *documentDate);
}
