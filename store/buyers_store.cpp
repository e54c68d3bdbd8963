#include "store/buyers_store.h"

#include "store/db_store.h"

namespace store {

std::vector<Buyer> allBuyers() {
  std::vector<Buyer> buyers;
  Query q(QStringLiteral(
      "SELECT b.id, b.Name, b.Details, b.NIP, count(d.id), max(d.Date) FROM buyer b "
      "LEFT JOIN sale_document_terms t ON t.Buyer_ID = b.id LEFT JOIN sale_document d ON d.id = t.Doc_ID "
      "GROUP BY b.id ORDER BY b.Name COLLATE NOCASE, b.id"));
  for (q.open(); !q.eof(); q.next()) {
    Buyer b{q.asInt64(0), q.asText(1), q.asText(2), q.asInt64(3), static_cast<int>(q.asInt64(4)), std::nullopt};
    if (!q.isNull(5)) b.lastDocument = q.asInt64(5);
    buyers.push_back(b);
  }
  q.close();
  return buyers;
}

std::optional<Buyer> buyerNamed(const QString& name) {
  Query q(QStringLiteral("SELECT id, Name, Details, NIP FROM buyer WHERE Name = :Name"));
  q.bindText(QStringLiteral("Name"), name);
  q.open();
  std::optional<Buyer> buyer;
  if (!q.eof()) buyer = Buyer{q.asInt64(0), q.asText(1), q.asText(2), q.asInt64(3), 0, std::nullopt};
  q.close();
  return buyer;
}

qint64 saveBuyer(const QString& name, const QString& details, qint64 nip) {
  WriteTransaction transaction;
  Query q(
      QStringLiteral("INSERT INTO buyer (Name, Details, NIP) VALUES (:Name, :Details, :NIP) "
                     "ON CONFLICT(Name) DO UPDATE SET Details = excluded.Details, NIP = excluded.NIP"));
  q.bindText(QStringLiteral("Name"), name);
  q.bindText(QStringLiteral("Details"), details);
  q.bindInt64(QStringLiteral("NIP"), nip);
  q.exec();
  const qint64 id = buyerNamed(name)->id;
  transaction.commit();
  return id;
}

void deleteBuyer(qint64 id) {
  WriteTransaction transaction;
  Query q(QStringLiteral("DELETE FROM buyer WHERE id = :ID"));
  q.bindInt64(QStringLiteral("ID"), id);
  q.exec();
  transaction.commit();
}

}  // namespace store
