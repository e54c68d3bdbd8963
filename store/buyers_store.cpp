#include "store/buyers_store.h"

#include "store/db_store.h"

namespace store {

std::vector<Buyer> allBuyers() {
  std::vector<Buyer> buyers;
  DbQuery->setSql(QStringLiteral(
      "SELECT b.id, b.Name, b.Details, b.NIP, count(d.id), max(d.Date) FROM buyer b "
      "LEFT JOIN sale_document_terms t ON t.Buyer_ID = b.id LEFT JOIN sale_document d ON d.id = t.Doc_ID "
      "GROUP BY b.id ORDER BY b.Name COLLATE NOCASE, b.id"));
  for (DbQuery->open(); !DbQuery->eof(); DbQuery->next()) {
    Buyer b{DbQuery->asInt64(0), DbQuery->asText(1), DbQuery->asText(2), DbQuery->asInt64(3),
            static_cast<int>(DbQuery->asInt64(4)), std::nullopt};
    if (!DbQuery->isNull(5)) b.lastDocument = DbQuery->asInt64(5);
    buyers.push_back(b);
  }
  DbQuery->close();
  return buyers;
}

std::optional<Buyer> buyerNamed(const QString& name) {
  DbQuery->setSql(QStringLiteral("SELECT id, Name, Details, NIP FROM buyer WHERE Name = :Name"));
  DbQuery->bindText(QStringLiteral("Name"), name);
  DbQuery->open();
  std::optional<Buyer> buyer;
  if (!DbQuery->eof())
    buyer = Buyer{DbQuery->asInt64(0), DbQuery->asText(1), DbQuery->asText(2), DbQuery->asInt64(3), 0, std::nullopt};
  DbQuery->close();
  return buyer;
}

qint64 saveBuyer(const QString& name, const QString& details, qint64 nip) {
  WriteTransaction transaction;
  DbQuery->setSql(QStringLiteral(
      "INSERT INTO buyer (Name, Details, NIP) VALUES (:Name, :Details, :NIP) "
      "ON CONFLICT(Name) DO UPDATE SET Details = excluded.Details, NIP = excluded.NIP"));
  DbQuery->bindText(QStringLiteral("Name"), name);
  DbQuery->bindText(QStringLiteral("Details"), details);
  DbQuery->bindInt64(QStringLiteral("NIP"), nip);
  DbQuery->exec();
  const qint64 id = buyerNamed(name)->id;
  transaction.commit();
  return id;
}

void deleteBuyer(qint64 id) {
  WriteTransaction transaction;
  DbQuery->setSql(QStringLiteral("DELETE FROM buyer WHERE id = :ID"));
  DbQuery->bindInt64(QStringLiteral("ID"), id);
  DbQuery->exec();
  transaction.commit();
}

}  // namespace store
