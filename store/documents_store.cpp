#include "store/documents_store.h"

#include "base/encodings.h"
#include "base/errors.h"
#include "store/db_store.h"

int AddSaleDocument(const QString& buyer, qint64 date) {
  WriteTransaction transaction;
  DbQuery->setSql(QStringLiteral("INSERT INTO sale_document (Buyer,Date) VALUES (:Buyer,:Date );"));
  DbQuery->bindText(QStringLiteral("Buyer"), buyer);
  DbQuery->bindInt32(QStringLiteral("Date"), date);
  DbQuery->exec();
  DbQuery->setSql(QStringLiteral("SELECT last_insert_rowid() AS ID"));
  DbQuery->open();
  const qint64 id = DbQuery->valueByName(QStringLiteral("ID")).toLongLong();
  DbQuery->close();
  if (!enc::fitsInt32(id)) throw DbError(QStringLiteral("Numer dokumentu %1 jest poza zakresem.").arg(id));
  transaction.commit();
  return static_cast<int>(id);
}

void SetSaleDocument(qint64 saleId, qint64 documentId) {
  WriteTransaction transaction;
  DbQuery->setSql(QStringLiteral("Update sale Set Doc_ID=:Data WHERE ID=:ID"));
  DbQuery->bindInt32(QStringLiteral("Data"), documentId);
  DbQuery->bindInt32(QStringLiteral("ID"), saleId);
  DbQuery->exec();
  transaction.commit();
}

namespace store {

AssignOutcome assignSaleDocument(const QString& buyer, qint64 date, const std::vector<qint64>& saleIds,
                                 const std::optional<PaymentTerms>& terms) {
  WriteTransaction transaction;
  QStringList ids;
  ids.reserve(static_cast<qsizetype>(saleIds.size()));
  for (qint64 id : saleIds) ids << QString::number(id);
  const QString idsJson = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
  auto count = [&idsJson](const QString& sql) {
    DbQuery->setSql(sql);
    DbQuery->bindText(QStringLiteral("Ids"), idsJson);
    DbQuery->open();
    const qint64 n = DbQuery->asInt64(0);
    DbQuery->close();
    return n;
  };
  if (count(QStringLiteral(
          "SELECT count(*) FROM sale WHERE Doc_ID IS NOT NULL AND id IN (SELECT value FROM json_each(:Ids))")) > 0)
    return {std::nullopt, AssignOutcome::Refusal::SaleTaken};
  if (count(QStringLiteral(
          "SELECT count(*) FROM sale_correction WHERE Sale_ID IN (SELECT value FROM json_each(:Ids))")) > 0)
    return {std::nullopt, AssignOutcome::Refusal::Correction};
  const int documentId = AddSaleDocument(buyer, date);
  // The document keeps the issuer and the account in force now, whatever the settings say later.
  DbQuery->setSql(QStringLiteral(
      "INSERT INTO sale_document_issuer (Doc_ID, Seller, City) VALUES (:Doc, COALESCE((SELECT Value FROM Settings "
      "WHERE Name='Seller'), ''), COALESCE((SELECT Value FROM Settings WHERE Name='Doc_City'), ''))"));
  DbQuery->bindInt32(QStringLiteral("Doc"), documentId);
  DbQuery->exec();
  if (terms) {
    DbQuery->setSql(QStringLiteral(
        "INSERT INTO sale_document_terms (Doc_ID, Buyer_ID, Method, Paid, Due, Account) "
        "VALUES (:Doc, :Buyer, :Method, :Paid, :Due, :Account)"));
    DbQuery->bindInt32(QStringLiteral("Doc"), documentId);
    if (terms->buyerId)
      DbQuery->bindInt64(QStringLiteral("Buyer"), *terms->buyerId);
    else
      DbQuery->bindNull(QStringLiteral("Buyer"));
    DbQuery->bindText(QStringLiteral("Method"), terms->method);
    DbQuery->bindInt32(QStringLiteral("Paid"), terms->paid ? 1 : 0);
    if (terms->due)
      DbQuery->bindInt32(QStringLiteral("Due"), *terms->due);
    else
      DbQuery->bindNull(QStringLiteral("Due"));
    DbQuery->bindText(QStringLiteral("Account"), terms->account);
    DbQuery->exec();
  }
  for (qint64 saleId : saleIds) SetSaleDocument(saleId, documentId);
  transaction.commit();
  return {documentId, AssignOutcome::Refusal::None};
}

std::optional<PaymentTerms> documentTerms(int id) {
  DbQuery->setSql(
      QStringLiteral("SELECT Method, Paid, Due, Account, Buyer_ID FROM sale_document_terms WHERE Doc_ID = :ID"));
  DbQuery->bindInt32(QStringLiteral("ID"), id);
  DbQuery->open();
  std::optional<PaymentTerms> terms;
  if (!DbQuery->eof()) {
    PaymentTerms t{DbQuery->asText(0), DbQuery->asInt64(1) != 0, std::nullopt, DbQuery->asText(3), std::nullopt};
    if (!DbQuery->isNull(2)) t.due = DbQuery->asInt64(2);
    if (!DbQuery->isNull(4)) t.buyerId = DbQuery->asInt64(4);
    terms = t;
  }
  DbQuery->close();
  return terms;
}

std::optional<DocumentIssuer> documentIssuer(int id) {
  DbQuery->setSql(QStringLiteral("SELECT Seller, City FROM sale_document_issuer WHERE Doc_ID = :ID"));
  DbQuery->bindInt32(QStringLiteral("ID"), id);
  DbQuery->open();
  std::optional<DocumentIssuer> issuer;
  if (!DbQuery->eof()) issuer = DocumentIssuer{DbQuery->asText(0), DbQuery->asText(1)};
  DbQuery->close();
  return issuer;
}

std::vector<DocumentSummary> allDocuments() {
  std::vector<DocumentSummary> documents;
  DbQuery->setSql(QStringLiteral(
      "SELECT d.id, d.Date, d.Buyer, s.Amount_Total, s.Date FROM sale_document d LEFT JOIN sale s ON s.Doc_ID = d.id "
      "ORDER BY d.id DESC"));
  for (DbQuery->open(); !DbQuery->eof(); DbQuery->next()) {
    const int id = static_cast<int>(DbQuery->asInt64(0));
    if (documents.empty() || documents.back().id != id)
      documents.push_back({id, DbQuery->asInt64(1), DbQuery->asText(2), 0, 0, 0});
    if (DbQuery->isNull(3)) continue;  // a document whose sales are gone
    DocumentSummary& d = documents.back();
    const QVariant total = DbQuery->value(3);
    d.totalGrosz += total.typeId() == QMetaType::Double ? enc::wholeGrosz(total.toDouble()) : total.toLongLong();
    d.saleDate = DbQuery->asInt64(4);
    ++d.sales;
  }
  DbQuery->close();
  return documents;
}

std::optional<SaleDocumentHeader> saleDocument(int id) {
  DbQuery->setSql(QStringLiteral("select * from sale_document WHERE ID = :ID;"));
  DbQuery->bindInt32(QStringLiteral("ID"), id);
  DbQuery->open();
  std::optional<SaleDocumentHeader> header;
  if (!DbQuery->eof()) {
    const qint64 date = DbQuery->asInt64(2);
    const QString buyer = DbQuery->asText(1);
    DbQuery->close();
    if (!enc::fitsInt32(date)) throw DbError(QStringLiteral("Data dokumentu %1 jest poza zakresem").arg(date));
    header = SaleDocumentHeader{buyer, date};
  }
  DbQuery->close();
  return header;
}

std::vector<DocumentLine> documentLines(int id) {
  std::vector<DocumentLine> lines;
  DbQuery->setSql(QStringLiteral("select Product, Amount, Quantity, Unit, Amount_Total from sale WHERE Doc_ID = :ID;"));
  DbQuery->bindInt32(QStringLiteral("ID"), id);
  DbQuery->open();
  for (; !DbQuery->eof(); DbQuery->next()) {
    // A total written as a floating-point value may keep a fraction of a grosz; it is dropped.
    const QVariant total = DbQuery->value(4);
    const qint64 totalGrosz =
        total.typeId() == QMetaType::Double ? enc::wholeGrosz(total.toDouble()) : total.toLongLong();
    lines.push_back({DbQuery->asText(0), DbQuery->asInt64(1), DbQuery->asInt64(2), DbQuery->asText(3), totalGrosz});
  }
  DbQuery->close();
  return lines;
}

}  // namespace store
