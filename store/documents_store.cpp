/*
 * Writes and reads sale documents. assignSaleDocument checks the chosen sales, creates the
 * document, records its kind, issuer and optional payment terms, and points each sale at it, all
 * under one WriteTransaction. AddSaleDocument and SetSaleDocument open their own guards, which
 * join that outer one, so nothing stands until the outer commit and a failure anywhere undoes the
 * whole document. Each read makes its own store::Query, copies the values out and closes it before
 * returning.
 */
#include "store/documents_store.h"

#include "base/encodings.h"
#include "base/errors.h"
#include "store/db_store.h"

// The id is read inside this guard, right after the insert. An id outside the int32 range throws
// before commit, so the guard's destructor rolls the insert back. bindInt32 likewise refuses a
// date that does not fit.
int AddSaleDocument(const QString& buyer, qint64 date) {
  WriteTransaction transaction;
  store::Query q(QStringLiteral("INSERT INTO sale_document (Buyer,Date) VALUES (:Buyer,:Date );"));
  q.bindText(QStringLiteral("Buyer"), buyer);
  q.bindInt32(QStringLiteral("Date"), date);
  q.exec();
  const qint64 id = store::lastInsertedId();
  if (!enc::fitsInt32(id)) throw DbError(QStringLiteral("Numer dokumentu %1 jest poza zakresem.").arg(id));
  transaction.commit();
  return static_cast<int>(id);
}

// An id that matches no sale updates zero rows and raises no error. bindInt32 refuses either id
// when it is outside the int32 range.
void SetSaleDocument(qint64 saleId, qint64 documentId) {
  WriteTransaction transaction;
  store::Query q(QStringLiteral("Update sale Set Doc_ID=:Data WHERE ID=:ID"));
  q.bindInt32(QStringLiteral("Data"), documentId);
  q.bindInt32(QStringLiteral("ID"), saleId);
  q.exec();
  transaction.commit();
}

namespace store {

namespace {
// Any nonzero Invoice value, such as 1 or -1, counts as an invoice; only 0 is a bill.
DocumentKind kindOf(qint64 invoice) {
  return invoice != 0 ? DocumentKind::Invoice : DocumentKind::Bill;
}
}  // namespace

// Refuses with no document when any chosen sale already has a document or has a correction.
// Nothing has been written at those early returns, and the guard rolls back on its way out.
AssignOutcome assignSaleDocument(const QString& buyer, qint64 date, const std::vector<qint64>& saleIds,
                                 const std::optional<PaymentTerms>& terms, DocumentKind kind) {
  WriteTransaction transaction;
  QStringList ids;
  ids.reserve(static_cast<qsizetype>(saleIds.size()));
  for (qint64 id : saleIds) ids << QString::number(id);
  // A single parameter carries any number of ids as a JSON array that json_each reads: ids 4 and 7
  // become "[4,7]". An empty list gives "[]", both counts come to 0, and a document is made with
  // no sales.
  const QString idsJson = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
  // Each check opens a count(*) query, which always returns exactly one row, and reads its value.
  auto count = [&idsJson](const QString& sql) {
    Query q(sql);
    q.bindText(QStringLiteral("Ids"), idsJson);
    q.open();
    const qint64 n = q.asInt64(0);
    q.close();
    return n;
  };
  if (count(QStringLiteral(
          "SELECT count(*) FROM sale WHERE Doc_ID IS NOT NULL AND id IN (SELECT value FROM json_each(:Ids))")) > 0)
    return {std::nullopt, AssignOutcome::Refusal::SaleTaken};
  if (count(QStringLiteral(
          "SELECT count(*) FROM sale_correction WHERE Sale_ID IN (SELECT value FROM json_each(:Ids))")) > 0)
    return {std::nullopt, AssignOutcome::Refusal::Correction};
  // The guard inside AddSaleDocument joins this one, so its commit does not make the document
  // stand on its own.
  const int documentId = AddSaleDocument(buyer, date);
  // q is reused for each statement. setSql forgets the earlier parameters, so every statement
  // binds Doc again.
  Query q(QStringLiteral("UPDATE sale_document SET Invoice = :Invoice WHERE id = :Doc"));
  q.bindInt32(QStringLiteral("Invoice"), kind == DocumentKind::Invoice ? 1 : 0);
  q.bindInt32(QStringLiteral("Doc"), documentId);
  q.exec();
  // The document keeps the issuer, its NIP, its note and the account in force now, whatever the
  // settings say later. The NIP setting holds digits only, or nothing.
  q.setSql(QStringLiteral(
      "INSERT INTO sale_document_issuer (Doc_ID, Seller, City, Note, Seller_NIP) VALUES (:Doc, COALESCE((SELECT "
      "Value FROM Settings WHERE Name='Seller'), ''), COALESCE((SELECT Value FROM Settings WHERE Name='Doc_City'), "
      "''), COALESCE((SELECT Value FROM Settings WHERE Name='Document_Note'), ''), COALESCE(CAST(NULLIF(TRIM((SELECT "
      "Value FROM Settings WHERE Name='Seller_NIP')), '') AS INTEGER), 0))"));
  q.bindInt32(QStringLiteral("Doc"), documentId);
  q.exec();
  // With no terms given, no terms row is written, and documentTerms later returns nullopt for this
  // document.
  if (terms) {
    q.setSql(
        QStringLiteral("INSERT INTO sale_document_terms (Doc_ID, Buyer_ID, Method, Paid, Due, Account) "
                       "VALUES (:Doc, :Buyer, :Method, :Paid, :Due, :Account)"));
    q.bindInt32(QStringLiteral("Doc"), documentId);
    if (terms->buyerId)
      q.bindInt64(QStringLiteral("Buyer"), *terms->buyerId);
    else
      q.bindNull(QStringLiteral("Buyer"));
    q.bindText(QStringLiteral("Method"), terms->method);
    q.bindInt32(QStringLiteral("Paid"), terms->paid ? 1 : 0);
    if (terms->due)
      q.bindInt32(QStringLiteral("Due"), *terms->due);
    else
      q.bindNull(QStringLiteral("Due"));
    q.bindText(QStringLiteral("Account"), terms->account);
    q.exec();
  }
  // Any sale id that fails bindInt32's range check throws, and this guard then rolls back the
  // whole document.
  for (qint64 saleId : saleIds) SetSaleDocument(saleId, documentId);
  transaction.commit();
  return {documentId, AssignOutcome::Refusal::None};
}

// Reads columns by their position in the SELECT list. Due and Buyer_ID stay nullopt when they are
// NULL.
std::optional<PaymentTerms> documentTerms(int id) {
  Query q(QStringLiteral("SELECT Method, Paid, Due, Account, Buyer_ID FROM sale_document_terms WHERE Doc_ID = :ID"));
  q.bindInt32(QStringLiteral("ID"), id);
  q.open();
  std::optional<PaymentTerms> terms;
  if (!q.eof()) {
    PaymentTerms t{q.asText(0), q.asInt64(1) != 0, std::nullopt, q.asText(3), std::nullopt};
    if (!q.isNull(2)) t.due = q.asInt64(2);
    if (!q.isNull(4)) t.buyerId = q.asInt64(4);
    terms = t;
  }
  q.close();
  return terms;
}

std::optional<DocumentIssuer> documentIssuer(int id) {
  Query q(QStringLiteral("SELECT Seller, City, Note, Seller_NIP FROM sale_document_issuer WHERE Doc_ID = :ID"));
  q.bindInt32(QStringLiteral("ID"), id);
  q.open();
  std::optional<DocumentIssuer> issuer;
  if (!q.eof()) issuer = DocumentIssuer{q.asText(0), q.asText(1), q.asText(2), q.asInt64(3)};
  q.close();
  return issuer;
}

// The LEFT JOIN gives one row per sale, or a single NULL-sale row for a document with none.
// Ordering by d.id keeps each document's rows together, so a new summary starts whenever the id
// changes. For example, sales of 1000 and 250 grosz give totalGrosz 1250 and sales 2. saleDate
// ends as the date of whichever of those rows comes last.
std::vector<DocumentSummary> allDocuments() {
  std::vector<DocumentSummary> documents;
  Query q(QStringLiteral(
      "SELECT d.id, d.Date, d.Buyer, s.Amount_Total, s.Date, d.Invoice FROM sale_document d LEFT JOIN sale s ON "
      "s.Doc_ID = d.id ORDER BY d.id DESC"));
  for (q.open(); !q.eof(); q.next()) {
    const int id = static_cast<int>(q.asInt64(0));
    if (documents.empty() || documents.back().id != id)
      documents.push_back({id, q.asInt64(1), q.asText(2), 0, 0, 0, kindOf(q.asInt64(5))});
    if (q.isNull(3)) continue;  // a document whose sales are gone
    DocumentSummary& d = documents.back();
    const QVariant total = q.value(3);
    // A total stored as REAL goes through enc::wholeGrosz; an integer total is added as it is.
    d.totalGrosz += total.typeId() == QMetaType::Double ? enc::wholeGrosz(total.toDouble()) : total.toLongLong();
    d.saleDate = q.asInt64(4);
    ++d.sales;
  }
  q.close();
  return documents;
}

// The values are copied before the query closes, and a date outside the int32 range throws only
// after that close.
std::optional<SaleDocumentHeader> saleDocument(int id) {
  Query q(QStringLiteral("select Buyer, Date, Invoice from sale_document WHERE ID = :ID;"));
  q.bindInt32(QStringLiteral("ID"), id);
  q.open();
  std::optional<SaleDocumentHeader> header;
  if (!q.eof()) {
    const qint64 date = q.asInt64(1);
    const QString buyer = q.asText(0);
    const DocumentKind kind = kindOf(q.asInt64(2));
    q.close();
    if (!enc::fitsInt32(date)) throw DbError(QStringLiteral("Data dokumentu %1 jest poza zakresem").arg(date));
    header = SaleDocumentHeader{buyer, date, kind};
  }
  q.close();
  return header;
}

// There is no ORDER BY, so the lines come in whatever order SQLite returns them.
std::vector<DocumentLine> documentLines(int id) {
  std::vector<DocumentLine> lines;
  Query q(
      QStringLiteral("select Product, Amount, Quantity, Unit, Amount_Total, Date, NIP from sale WHERE Doc_ID = :ID;"));
  q.bindInt32(QStringLiteral("ID"), id);
  q.open();
  for (; !q.eof(); q.next()) {
    // A total written as a floating-point value may keep a fraction of a grosz; it is dropped.
    const QVariant total = q.value(4);
    const qint64 totalGrosz =
        total.typeId() == QMetaType::Double ? enc::wholeGrosz(total.toDouble()) : total.toLongLong();
    lines.push_back({q.asText(0), q.asInt64(1), q.asInt64(2), q.asText(3), totalGrosz, q.asInt64(5), q.asInt64(6)});
  }
  q.close();
  return lines;
}

}  // namespace store
