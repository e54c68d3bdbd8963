/*
 * Stores and reads correcting documents. Every read joins the corrected document and that
 * document's issuer row with LEFT JOINs, and COALESCE turns a missing invoice flag, seller NIP or
 * note into 0 or empty text. kColumns fixes the column order that readRow reads by index, so the
 * two must change together. Numbers are handed out per year inside the inserting write. The two
 * sums at the end read sale_correction and the correcting sales' totals, not this table.
 */
#include "store/correction_documents_store.h"

#include "base/encodings.h"
#include "store/db_store.h"

namespace store {
namespace {
// readRow reads these columns by position: index 20 is the invoice flag, 21 the issuer's NIP and
// 22 its note.
const char* const kColumns =
    "c.id, c.Number, c.Year, c.Date, c.Doc_ID, c.Sale_ID, c.Correction_ID, c.Reason, c.Sale_Date, c.Product, c.Unit, "
    "c.Amount, "
    "c.Quantity_Before, c.Quantity_After, c.Value_Before, c.Difference, c.Seller, c.City, d.Buyer, d.Date, "
    "COALESCE(d.Invoice, 0), COALESCE(i.Seller_NIP, 0), COALESCE(i.Note, '')";

CorrectionDocument readRow(const Query& q) {
  CorrectionDocument c;
  c.id = q.asInt64(0);
  c.number = static_cast<int>(q.asInt64(1));
  c.year = static_cast<int>(q.asInt64(2));
  c.date = q.asInt64(3);
  c.docId = q.asInt64(4);
  c.saleId = q.asInt64(5);
  c.correctionId = q.asInt64(6);
  c.reason = q.asText(7);
  c.saleDate = q.asInt64(8);
  c.product = q.asText(9);
  c.unit = q.asText(10);
  c.amount = q.asInt64(11);
  c.quantityBefore = q.asInt64(12);
  c.quantityAfter = q.asInt64(13);
  c.valueBefore = q.asInt64(14);
  c.difference = q.asInt64(15);
  c.seller = q.asText(16);
  c.city = q.asText(17);
  c.buyer = q.asText(18);
  c.docDate = q.asInt64(19);
  // Any non-zero Invoice value makes the document an invoice; a missing corrected document reads
  // as 0 through COALESCE and so becomes a bill.
  c.kind = q.asInt64(20) != 0 ? DocumentKind::Invoice : DocumentKind::Bill;
  c.docSellerNip = q.asInt64(21);
  c.docNote = q.asText(22);
  return c;
}

// The where text is appended after the joins exactly as given, so it may hold an ORDER BY instead
// of a WHERE, as allCorrectionDocuments passes.
QString selectSql(const char* where) {
  return QStringLiteral(
             "SELECT %1 FROM sale_correction_document c LEFT JOIN sale_document d ON d.id = c.Doc_ID LEFT JOIN "
             "sale_document_issuer i ON i.Doc_ID = c.Doc_ID %2")
      .arg(QString::fromLatin1(kColumns), QString::fromLatin1(where));
}

// Only the first row is read. The query is closed either way, which ends any read transaction it
// started.
std::optional<CorrectionDocument> readOne(Query& q) {
  q.open();
  std::optional<CorrectionDocument> document;
  if (!q.eof()) document = readRow(q);
  q.close();
  return document;
}

// A total written as a floating-point value may keep a fraction of a grosz; it is dropped.
qint64 wholeGroszOf(const QVariant& total) {
  // A value of any other type is taken as integer grosz through toLongLong.
  return total.typeId() == QMetaType::Double ? enc::wholeGrosz(total.toDouble()) : total.toLongLong();
}
}  // namespace

CorrectionDocument addCorrectionDocument(CorrectionDocument document) {
  WriteTransaction transaction;
  {
    // The next number of the year, read inside the write, so two copies never share one.
    Query next(QStringLiteral("SELECT COALESCE(MAX(Number), 0) + 1 FROM sale_correction_document WHERE Year = :Year"));
    next.bindInt32(QStringLiteral("Year"), document.year);
    next.open();
    // When the year has no correcting document yet, MAX is NULL and COALESCE gives 1 as the first
    // number. For example, numbers 1 to 7 in a year make the next one 8.
    document.number = static_cast<int>(next.asInt64(0));
    next.close();
  }
  Query insert(QStringLiteral(
      "INSERT INTO sale_correction_document (Number, Year, Date, Doc_ID, Sale_ID, Correction_ID, Reason, Sale_Date, "
      "Product, Unit, Amount, Quantity_Before, Quantity_After, Value_Before, Difference, Seller, City) VALUES "
      "(:Number, :Year, "
      ":Date, :Doc, :Sale, :Correction, :Reason, :SaleDate, :Product, :Unit, :Amount, :QuantityBefore, :QuantityAfter, "
      ":ValueBefore, :Difference, :Seller, :City)"));
  insert.bindInt32(QStringLiteral("Number"), document.number);
  insert.bindInt32(QStringLiteral("Year"), document.year);
  // bindInt32 throws DbError for a value outside 32 bits before anything is written; the
  // WriteTransaction then rolls back as the exception unwinds.
  insert.bindInt32(QStringLiteral("Date"), document.date);
  insert.bindInt64(QStringLiteral("Doc"), document.docId);
  insert.bindInt64(QStringLiteral("Sale"), document.saleId);
  insert.bindInt64(QStringLiteral("Correction"), document.correctionId);
  insert.bindText(QStringLiteral("Reason"), document.reason);
  insert.bindInt32(QStringLiteral("SaleDate"), document.saleDate);
  insert.bindText(QStringLiteral("Product"), document.product);
  insert.bindText(QStringLiteral("Unit"), document.unit);
  insert.bindInt32(QStringLiteral("Amount"), document.amount);
  insert.bindInt32(QStringLiteral("QuantityBefore"), document.quantityBefore);
  insert.bindInt32(QStringLiteral("QuantityAfter"), document.quantityAfter);
  insert.bindInt64(QStringLiteral("ValueBefore"), document.valueBefore);
  insert.bindInt64(QStringLiteral("Difference"), document.difference);
  insert.bindText(QStringLiteral("Seller"), document.seller);
  insert.bindText(QStringLiteral("City"), document.city);
  insert.exec();
  // This is read inside the same transaction, right after the insert, so it is the new row's id.
  document.id = lastInsertedId();
  transaction.commit();
  return document;
}

std::optional<CorrectionDocument> correctionDocument(qint64 id) {
  Query q(selectSql("WHERE c.id = :ID"));
  q.bindInt64(QStringLiteral("ID"), id);
  return readOne(q);
}

std::optional<CorrectionDocument> correctionDocumentOfSale(qint64 correctionId) {
  Query q(selectSql("WHERE c.Correction_ID = :ID"));
  q.bindInt64(QStringLiteral("ID"), correctionId);
  return readOne(q);
}

std::vector<CorrectionDocument> allCorrectionDocuments() {
  std::vector<CorrectionDocument> documents;
  Query q(selectSql("ORDER BY c.Doc_ID, c.Year, c.Number"));
  for (q.open(); !q.eof(); q.next()) documents.push_back(readRow(q));
  q.close();
  return documents;
}

void deleteCorrectionDocumentOfSale(qint64 correctionId) {
  WriteTransaction transaction;
  // A correcting sale with no correcting document deletes nothing and raises no error.
  Query q(QStringLiteral("DELETE FROM sale_correction_document WHERE Correction_ID = :ID"));
  q.bindInt64(QStringLiteral("ID"), correctionId);
  q.exec();
  transaction.commit();
}

std::map<qint64, money::GroszSum> correctionsByDocument() {
  std::map<qint64, money::GroszSum> byDocument;
  Query q(
      QStringLiteral("SELECT s.Doc_ID, k.Amount_Total FROM sale_correction c JOIN sale s ON s.id = c.Corrects_ID "
                     "JOIN sale k ON k.id = c.Sale_ID WHERE s.Doc_ID IS NOT NULL"));
  // Each correcting sale's total is added to the document of the sale it corrects (Corrects_ID
  // through s); sales with no document are left out. Corrections without a correcting document
  // count too, because this query never reads sale_correction_document.
  for (q.open(); !q.eof(); q.next()) byDocument[q.asInt64(0)] += wholeGroszOf(q.value(1));
  q.close();
  return byDocument;
}

money::GroszSum correctedGrosz(qint64 saleId) {
  money::GroszSum sum = 0;
  Query q(QStringLiteral(
      "SELECT k.Amount_Total FROM sale_correction c JOIN sale k ON k.id = c.Sale_ID WHERE c.Corrects_ID = :ID"));
  q.bindInt64(QStringLiteral("ID"), saleId);
  // This sums every correcting sale of the given sale. For example, corrections of -150 and +40
  // grosz give -110; a sale with none gives 0.
  for (q.open(); !q.eof(); q.next()) sum += wholeGroszOf(q.value(0));
  q.close();
  return sum;
}

}  // namespace store
