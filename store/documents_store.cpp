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

std::optional<int> assignSaleDocument(const QString& buyer, qint64 date, const std::vector<qint64>& saleIds) {
  WriteTransaction transaction;
  QStringList ids;
  ids.reserve(static_cast<qsizetype>(saleIds.size()));
  for (qint64 id : saleIds) ids << QString::number(id);
  DbQuery->setSql(QStringLiteral(
      "SELECT count(*) FROM sale WHERE Doc_ID IS NOT NULL AND id IN (SELECT value FROM json_each(:Ids))"));
  DbQuery->bindText(QStringLiteral("Ids"), QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']'));
  DbQuery->open();
  const qint64 taken = DbQuery->asInt64(0);
  DbQuery->close();
  if (taken > 0) return std::nullopt;
  const int documentId = AddSaleDocument(buyer, date);
  for (qint64 saleId : saleIds) SetSaleDocument(saleId, documentId);
  transaction.commit();
  return documentId;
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
