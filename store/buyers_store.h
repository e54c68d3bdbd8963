#pragma once

#include <QString>
#include <optional>
#include <vector>

// The buyers the user keeps for the documents, by name.
namespace store {

struct Buyer {
  qint64 id = 0;
  QString name;
  QString details;  // the buyer's lines as the documents print them, each ended by CR LF
  qint64 nip = 0;   // 0: none
  // The documents issued to the buyer chosen from the list, or whose sales carry its NIP; each once.
  int documents = 0;
  std::optional<qint64> lastDocument;  // the latest one's date, seconds
};

// Every buyer, by name.
std::vector<Buyer> allBuyers();
std::optional<Buyer> buyerNamed(const QString& name);
// Adds the buyer, or replaces the details and NIP of the one of that name. Returns its id.
qint64 saveBuyer(const QString& name, const QString& details, qint64 nip);
// Removes the buyer; the documents issued to it stay as they are.
void deleteBuyer(qint64 id);

}  // namespace store
