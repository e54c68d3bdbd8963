#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "base/money.h"

// The costs of the activity (table cost) and the history of their changes (cost_log).

namespace store {

// A cost to store, in the storage encodings.
struct NewCost {
  qint64 date = 0;  // seconds of the day's midnight, UTC
  QString document;  // the number of the invoice or receipt
  QString seller;
  qint64 nip = 0;  // 0: none
  QString description;
  qint64 amount = 0;  // grosz paid
  QString category;
  QString attachment;  // the kept copy, relative to the data folder ("Koszty/2026/…"); empty: none
  bool operator==(const NewCost&) const = default;
};

struct CostRow {
  qint64 id = 0;
  NewCost values;
};

// The search: dates inclusive (seconds); a category matched as stored (none: any); a text found,
// letter case aside, in the document, the seller, the NIP, the description or the category.
struct CostFilter {
  qint64 dateFrom = 0;
  qint64 dateTo = 0;
  std::optional<QString> category;
  QString text;
};

// One row of the history of changes to costs.
struct CostLogRow {
  qint64 when = 0;  // Unix seconds
  QString action;
  qint64 costId = 0;
  QString before;
  QString after;
};

// Every cost, by date, then by id.
std::vector<CostRow> allCosts();
// The costs the filter matches, in the same order.
std::vector<CostRow> findCosts(const CostFilter& filter);
// The costs dated from dateFrom to dateTo (seconds, both included), in the same order.
std::vector<CostRow> costsBetween(qint64 dateFrom, qint64 dateTo);
// The sum of their amounts; exact for any count.
money::GroszSum costSumBetween(qint64 dateFrom, qint64 dateTo);
// Stores the cost; returns its id.
qint64 recordCost(const NewCost& cost);
std::optional<CostRow> storedCost(qint64 id);
void updateCost(qint64 id, const NewCost& cost);
void deleteCost(qint64 id);
// Every category the costs were stored with, the most used first (of equally used, the first used).
QStringList costCategories();
// Adds a row to the history.
void logCostChange(const CostLogRow& row);
// The history, newest first.
std::vector<CostLogRow> costLog();

}  // namespace store
