/*
 * Reads and adds rows of the Donations table through Query. allDonations and findDonations each
 * open a "select *" statement and pass it to readDonations, which maps columns by position. The
 * table's column order must therefore stay id, date, amount, name, mail, source, comment.
 * recordDonation inserts one row and commits only after the insert has run.
 */
#include "store/donations_store.h"

#include "store/db_store.h"

namespace store {
namespace {
// Reads the open statement's rows, columns by position, and closes it.
std::vector<DonationRow> readDonations(Query& q) {
  // Consumes the whole result: it steps from the current row to the end and closes the statement,
  // so the caller must not use q afterwards.
  std::vector<DonationRow> rows;
  const int columns = q.fieldCount();
  // Text columns past the statement's field count read as empty, so a table with fewer than seven
  // columns still gives rows, with blank trailing fields.
  auto text = [&q, columns](int column) { return column < columns ? q.asText(column) : QString(); };
  for (; !q.eof(); q.next()) {
    DonationRow row;
    row.id = q.asInt64(0);
    row.date = q.asInt64(1);
    // Read as a double even though recordDonation binds the amount as a 32-bit integer.
    row.amount = q.asDouble(2);
    row.name = text(3);
    row.mail = text(4);
    row.source = text(5);
    row.comment = text(6);  // a null comment reads as empty
    rows.push_back(std::move(row));
  }
  q.close();
  return rows;
}
}  // namespace

std::vector<DonationRow> allDonations() {
  Query q(QStringLiteral("select * from Donations;"));
  q.open();
  return readDonations(q);
}

std::vector<DonationRow> findDonations(const DonationFilter& filter) {
  // An empty pattern matches everything; a typed one is used as it stands, wildcards and all.
  auto pattern = [](const QString& text) { return text.isEmpty() ? QStringLiteral("%") : text; };
  Query q(
      QStringLiteral("select * from Donations WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN "
                     ":AmountFrom AND :AmountTo AND Name like :Name AND Mail like :Mail AND Source like :Source ;"));
  // All four bounds bind as 32-bit integers, and BETWEEN includes both ends: with dateFrom 100 and
  // dateTo 200, rows dated 100 and 200 are both returned.
  q.bindInt32(QStringLiteral(":DateFrom"), filter.dateFrom);
  q.bindInt32(QStringLiteral(":DateTo"), filter.dateTo);
  q.bindInt32(QStringLiteral(":AmountFrom"), filter.amountFrom);
  q.bindInt32(QStringLiteral(":AmountTo"), filter.amountTo);
  q.bindText(QStringLiteral(":Name"), pattern(filter.name));
  q.bindText(QStringLiteral(":Mail"), pattern(filter.mail));
  q.bindText(QStringLiteral(":Source"), pattern(filter.source));
  q.open();
  return readDonations(q);
}

void recordDonation(const NewDonation& donation) {
  // The commit is reached only after exec returns, so a failing insert never gets committed.
  WriteTransaction transaction;
  Query q(
      QStringLiteral("INSERT INTO Donations (Date,Amount,Name,Mail,Source,Comment) VALUES (:Date,:Amount, "
                     ":Name,:Mail,:Source,:Comment );"));
  q.bindInt32(QStringLiteral(":Date"), donation.date);
  q.bindInt32(QStringLiteral(":Amount"), donation.amount);
  q.bindText(QStringLiteral(":Name"), donation.name);
  q.bindText(QStringLiteral(":Mail"), donation.mail);
  q.bindText(QStringLiteral(":Source"), donation.source);
  q.bindText(QStringLiteral(":Comment"), donation.comment);
  q.exec();
  transaction.commit();
}

}  // namespace store
