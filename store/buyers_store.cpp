/*
 * Reads and writes the buyer table through store::Query, each write in its own WriteTransaction.
 * allBuyers counts a buyer's documents from two sources merged by UNION and joined back to
 * sale_document. saveBuyer writes by name and then reads the id back with buyerNamed inside the
 * same transaction, so the id it returns is that of the row just inserted or updated.
 */
#include "store/buyers_store.h"

#include "store/db_store.h"

namespace store {

std::vector<Buyer> allBuyers() {
  std::vector<Buyer> buyers;
  // A document is the buyer's when it was issued to the saved buyer, or when its sales carry the
  // buyer's NIP (documents issued before the buyer was saved name no buyer). UNION keeps each pair once.
  Query q(QStringLiteral(
      "SELECT b.id, b.Name, b.Details, b.NIP, count(d.id), max(d.Date) FROM buyer b "
      "LEFT JOIN (SELECT Buyer_ID AS Buyer, Doc_ID FROM sale_document_terms WHERE Buyer_ID IS NOT NULL "
      "UNION SELECT n.id, s.Doc_ID FROM sale s JOIN buyer n ON n.NIP = s.NIP "
      "WHERE s.NIP <> 0 AND s.Doc_ID IS NOT NULL) o ON o.Buyer = b.id "
      "LEFT JOIN sale_document d ON d.id = o.Doc_ID "
      "GROUP BY b.id ORDER BY b.Name COLLATE NOCASE, b.id"));
  for (q.open(); !q.eof(); q.next()) {
    // Column 4 is count(d.id); for a buyer with no documents the LEFT JOINs leave d.id NULL, so
    // the count is 0 and column 5 is NULL, leaving lastDocument empty.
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
  // Only the first row is read; documents stays 0 because this query does not count them.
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
  // The statement may update an existing row rather than insert one, so lastInsertedId would not
  // give this buyer; reading it by name inside the transaction does. ON CONFLICT(Name) only works
  // when Name is unique in the table, so a single row matches.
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
