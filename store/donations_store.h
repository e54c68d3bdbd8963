#pragma once

#include <QString>
#include <vector>

// The received donations of table Donations.

namespace store {

// One donation as the list keeps it.
struct DonationRow {
  qint64 id = 0;
  qint64 date = 0;      // seconds of the day's midnight, UTC
  double amount = 0.0;  // grosz as read from the column
  QString name;
  QString mail;
  QString source;
  QString comment;  // empty for a null comment
};

// The search's bounds (inclusive, storage encodings) and LIKE patterns; an empty pattern matches all.
struct DonationFilter {
  qint32 dateFrom = 0;
  qint32 dateTo = 0;
  qint32 amountFrom = 0;
  qint32 amountTo = 0;
  QString name;
  QString mail;
  QString source;
};

struct NewDonation {
  qint32 date = 0;
  qint32 amount = 0;  // grosz
  QString name;
  QString mail;
  QString source;
  QString comment;
};

// Every donation, in the order the database returns them.
std::vector<DonationRow> allDonations();
std::vector<DonationRow> findDonations(const DonationFilter& filter);
void recordDonation(const NewDonation& donation);

}  // namespace store
