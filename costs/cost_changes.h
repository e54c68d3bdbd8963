#pragma once

#include <QString>

#include "base/result.h"
#include "store/costs_store.h"

// Changing and removing a stored cost, each kept in the history with the values before and after.
namespace costs {

// A cost as the history writes it: "Data: 2026-03-02; Dowód: FV 12/2026; …".
QString costText(const store::NewCost& cost);
// Stores the new values under the cost's number; refused when the cost is no longer stored.
Result<Done> editCost(qint64 id, const store::NewCost& values);
Result<Done> removeCost(qint64 id);

}  // namespace costs
