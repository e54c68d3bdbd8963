/*
 * Edits and removals of stored costs. In each, the old row is read, the change is written and a
 * history entry is logged, all inside one WriteTransaction before commit. costText gives the
 * before and after texts that the history page shows.
 */
#include "costs/cost_changes.h"

#include <QDateTime>

#include "base/checks.h"
#include "base/encodings.h"
#include "base/money.h"
#include "store/db_store.h"

namespace costs {
namespace {
Result<Done> missing(qint64 id) {
  return Result<Done>::refused({QStringLiteral("Koszt nr %1 nie istnieje.").arg(id)});
}

// The time is kept as seconds since the epoch; the history page turns it back into "yyyy-MM-dd
// HH:mm".
void log(const QString& action, qint64 id, const QString& before, const QString& after) {
  store::logCostChange({QDateTime::currentSecsSinceEpoch(), action, id, before, after});
}
}  // namespace

// The NIP and the amount use the same formatters as the costs list, so a value reads alike in the
// list and the history. An empty attachment still yields "Załącznik: " with nothing after it.
QString costText(const store::NewCost& c) {
  return QStringLiteral("Data: %1; Dowód: %2; Sprzedawca: %3; NIP: %4; Opis: %5; Kwota: %6; Kategoria: %7; "
                        "Załącznik: %8")
      .arg(enc::secondsToDateText(c.date), c.document, c.seller, checks::nipText(c.nip), c.description,
           money::fixedText(c.amount, money::kGroszDecimals), c.category, c.attachment);
}

Result<Done> editCost(qint64 id, const store::NewCost& values) {
  // Read inside the change: a cost another copy of the program removed meanwhile is refused.
  WriteTransaction transaction;
  const std::optional<store::CostRow> before = store::storedCost(id);
  // Returning here skips commit, so nothing is written and no history entry is logged.
  if (!before) return missing(id);
  store::updateCost(id, values);
  log(QStringLiteral("Poprawa"), id, costText(before->values), costText(values));
  transaction.commit();
  return Done{};
}

Result<Done> removeCost(qint64 id) {
  WriteTransaction transaction;
  const std::optional<store::CostRow> before = store::storedCost(id);
  if (!before) return missing(id);
  store::deleteCost(id);
  // A removal logs an empty "after" text, since no values remain.
  log(QStringLiteral("Usunięcie"), id, costText(before->values), QString());
  transaction.commit();
  return Done{};
}

}  // namespace costs
