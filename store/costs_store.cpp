/*
 * Stores costs and their change log through store::Query, each write in a WriteTransaction. Every
 * read of costs goes through readCosts, whose column indexes follow kColumns. kColumns already
 * ends with FROM cost, so each caller appends only its WHERE and kOrder. findCosts filters by date
 * and category in SQL and by text afterwards in memory, so costsBetween, which passes an empty
 * text, keeps every row SQLite returns.
 */
#include "store/costs_store.h"

#include "store/db_store.h"

namespace store {
namespace {
// The FROM is part of this string, so each query is built as "SELECT " + kColumns + its own tail.
const QString kColumns =
    QStringLiteral("id, Date, Document, Seller, NIP, Description, Amount, Category, Attachment FROM cost");
const QString kOrder = QStringLiteral(" ORDER BY Date, id");

std::vector<CostRow> readCosts(Query& q) {
  std::vector<CostRow> rows;
  for (q.open(); !q.eof(); q.next()) {
    CostRow row;
    row.id = q.asInt64(0);
    // The order here is NewCost's member order: date, document, seller, nip, description, amount,
    // category, attachment.
    row.values = {q.asInt64(1), q.asText(2), q.asText(3), q.asInt64(4), q.asText(5),
                  q.asInt64(6), q.asText(7), q.asText(8)};
    rows.push_back(std::move(row));
  }
  q.close();
  return rows;
}

void bindCost(Query& q, const NewCost& cost) {
  // Date and amount go through bindInt32, so a value outside 32 bits throws DbError and the
  // statement is never run.
  q.bindInt32(QStringLiteral(":Date"), cost.date);
  q.bindText(QStringLiteral(":Document"), cost.document);
  q.bindText(QStringLiteral(":Seller"), cost.seller);
  q.bindInt64(QStringLiteral(":NIP"), cost.nip);
  q.bindText(QStringLiteral(":Description"), cost.description);
  q.bindInt32(QStringLiteral(":Amount"), cost.amount);
  q.bindText(QStringLiteral(":Category"), cost.category);
  q.bindText(QStringLiteral(":Attachment"), cost.attachment);
}

bool matchesText(const NewCost& cost, const QString& text) {
  // An empty text matches every cost. The NIP is matched by its decimal digits and only when it is
  // set, so a cost with NIP 0 never matches through its NIP.
  if (text.isEmpty()) return true;
  for (const QString* field : {&cost.document, &cost.seller, &cost.description, &cost.category})
    if (field->contains(text, Qt::CaseInsensitive)) return true;
  return cost.nip != 0 && QString::number(cost.nip).contains(text);
}
}  // namespace

std::vector<CostRow> allCosts() {
  Query q(QStringLiteral("SELECT ") + kColumns + kOrder);
  return readCosts(q);
}

std::vector<CostRow> findCosts(const CostFilter& filter) {
  // The text is looked for here rather than with LIKE: SQLite folds only ASCII letters.
  Query q(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" WHERE Date BETWEEN :DateFrom AND :DateTo") +
          (filter.category ? QStringLiteral(" AND Category = :Category") : QString()) + kOrder);
  q.bindInt64(QStringLiteral(":DateFrom"), filter.dateFrom);
  q.bindInt64(QStringLiteral(":DateTo"), filter.dateTo);
  if (filter.category) q.bindText(QStringLiteral(":Category"), *filter.category);
  std::vector<CostRow> rows = readCosts(q);
  // The text is trimmed first, so a text of spaces alone matches every row.
  const QString text = filter.text.trimmed();
  std::erase_if(rows, [&text](const CostRow& row) { return !matchesText(row.values, text); });
  return rows;
}

std::vector<CostRow> costsBetween(qint64 dateFrom, qint64 dateTo) {
  return findCosts({dateFrom, dateTo, std::nullopt, QString()});
}

money::GroszSum costSumBetween(qint64 dateFrom, qint64 dateTo) {
  money::GroszSum sum = 0;
  // This uses the same inclusive bounds as findCosts, so for the same dates it agrees with
  // costsBetween.
  Query q(QStringLiteral("SELECT Amount FROM cost WHERE Date BETWEEN :DateFrom AND :DateTo"));
  q.bindInt64(QStringLiteral(":DateFrom"), dateFrom);
  q.bindInt64(QStringLiteral(":DateTo"), dateTo);
  for (q.open(); !q.eof(); q.next()) sum += q.asInt64(0);
  q.close();
  return sum;
}

qint64 recordCost(const NewCost& cost) {
  WriteTransaction transaction;
  Query q(QStringLiteral(
      "INSERT INTO cost (Date, Document, Seller, NIP, Description, Amount, Category, Attachment) VALUES (:Date, "
      ":Document, :Seller, :NIP, :Description, :Amount, :Category, :Attachment)"));
  bindCost(q, cost);
  q.exec();
  // The id is read before the commit, in the same transaction, so it belongs to this insert.
  const qint64 id = lastInsertedId();
  transaction.commit();
  return id;
}

std::optional<CostRow> storedCost(qint64 id) {
  Query q(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" WHERE id = :id"));
  q.bindInt64(QStringLiteral(":id"), id);
  std::vector<CostRow> rows = readCosts(q);
  // Only the first row is returned; when no row matches, the result is nullopt.
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

void updateCost(qint64 id, const NewCost& cost) {
  WriteTransaction transaction;
  Query q(QStringLiteral(
      "UPDATE cost SET Date = :Date, Document = :Document, Seller = :Seller, NIP = :NIP, Description = "
      ":Description, Amount = :Amount, Category = :Category, Attachment = :Attachment WHERE id = :id"));
  bindCost(q, cost);
  q.bindInt64(QStringLiteral(":id"), id);
  // An id with no row changes nothing and raises no error.
  q.exec();
  transaction.commit();
}

void deleteCost(qint64 id) {
  WriteTransaction transaction;
  Query q(QStringLiteral("DELETE FROM cost WHERE id = :id"));
  q.bindInt64(QStringLiteral(":id"), id);
  q.exec();
  transaction.commit();
}

QStringList costCategories() {
  Query q(QStringLiteral(
      "SELECT Category FROM cost WHERE Category <> '' GROUP BY Category ORDER BY count(*) DESC, min(id)"));
  QStringList categories;
  for (q.open(); !q.eof(); q.next()) categories << q.asText(0);
  q.close();
  return categories;
}

void logCostChange(const CostLogRow& row) {
  WriteTransaction transaction;
  // "When" is quoted because WHEN is an SQL keyword.
  Query q(QStringLiteral("INSERT INTO cost_log (\"When\", Action, Cost_ID, Before, After) VALUES (:When, :Action, "
                         ":Cost, :Before, :After)"));
  q.bindInt64(QStringLiteral(":When"), row.when);
  q.bindText(QStringLiteral(":Action"), row.action);
  q.bindInt64(QStringLiteral(":Cost"), row.costId);
  q.bindText(QStringLiteral(":Before"), row.before);
  q.bindText(QStringLiteral(":After"), row.after);
  q.exec();
  transaction.commit();
}

std::vector<CostLogRow> costLog() {
  // Rows logged in the same second are ordered newest first by id.
  Query q(QStringLiteral("SELECT \"When\", Action, Cost_ID, Before, After FROM cost_log ORDER BY \"When\" DESC, id DESC"));
  std::vector<CostLogRow> rows;
  for (q.open(); !q.eof(); q.next())
    rows.push_back({q.asInt64(0), q.asText(1), q.asInt64(2), q.asText(3), q.asText(4)});
  q.close();
  return rows;
}

}  // namespace store
