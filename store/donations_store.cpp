#include "store/donations_store.h"

#include "store/db_store.h"

namespace store {
namespace {
// Reads the open statement's rows, columns by position, and closes it.
std::vector<DonationRow> readDonations() {
  std::vector<DonationRow> rows;
  const int columns = DbQuery->fieldCount();
  auto text = [columns](int column) { return column < columns ? DbQuery->asText(column) : QString(); };
  for (; !DbQuery->eof(); DbQuery->next()) {
    DonationRow row;
    row.id = DbQuery->asInt64(0);
    row.date = DbQuery->asInt64(1);
    row.amount = DbQuery->asDouble(2);
    row.name = text(3);
    row.mail = text(4);
    row.source = text(5);
    row.comment = text(6);  // a null comment reads as empty
    rows.push_back(std::move(row));
  }
  DbQuery->close();
  return rows;
}
}  // namespace

std::vector<DonationRow> allDonations() {
  DbQuery->setSql(QStringLiteral("select * from Donations;"));
  DbQuery->open();
  return readDonations();
}

std::vector<DonationRow> findDonations(const DonationFilter& filter) {
  // An empty pattern matches everything; a typed one is used as it stands, wildcards and all.
  auto pattern = [](const QString& text) { return text.isEmpty() ? QStringLiteral("%") : text; };
  DbQuery->setSql(
      QStringLiteral("select * from Donations WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN "
                     ":AmountFrom AND :AmountTo AND Name like :Name AND Mail like :Mail AND Source like :Source ;"));
  DbQuery->bindInt32(QStringLiteral(":DateFrom"), filter.dateFrom);
  DbQuery->bindInt32(QStringLiteral(":DateTo"), filter.dateTo);
  DbQuery->bindInt32(QStringLiteral(":AmountFrom"), filter.amountFrom);
  DbQuery->bindInt32(QStringLiteral(":AmountTo"), filter.amountTo);
  DbQuery->bindText(QStringLiteral(":Name"), pattern(filter.name));
  DbQuery->bindText(QStringLiteral(":Mail"), pattern(filter.mail));
  DbQuery->bindText(QStringLiteral(":Source"), pattern(filter.source));
  DbQuery->open();
  return readDonations();
}

void recordDonation(const NewDonation& donation) {
  WriteTransaction transaction;
  DbQuery->setSql(
      QStringLiteral("INSERT INTO Donations (Date,Amount,Name,Mail,Source,Comment) VALUES (:Date,:Amount, "
                     ":Name,:Mail,:Source,:Comment );"));
  DbQuery->bindInt32(QStringLiteral(":Date"), donation.date);
  DbQuery->bindInt32(QStringLiteral(":Amount"), donation.amount);
  DbQuery->bindText(QStringLiteral(":Name"), donation.name);
  DbQuery->bindText(QStringLiteral(":Mail"), donation.mail);
  DbQuery->bindText(QStringLiteral(":Source"), donation.source);
  DbQuery->bindText(QStringLiteral(":Comment"), donation.comment);
  DbQuery->exec();
  transaction.commit();
}

}  // namespace store
