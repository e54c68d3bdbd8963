#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <optional>
#include <vector>

#include "base/encodings.h"
#include "base/money.h"

// The sales of table sale: the list as the program shows it, the search, recording a sale, and
// the income per day that the limits add up.

namespace store {

// One sale as the list keeps it: the stored values, not their texts.
struct SaleRecord {
  qint64 id = 0;
  qint64 date = 0;        // seconds of the day's midnight, UTC
  qint64 amount = 0;      // unit price in grosz
  qint64 quantity = 0;    // thousandths
  qint64 totalGrosz = 0;  // Amount_Total with a stored fraction of a grosz dropped
  qint64 nip = 0;         // 0: none
  qint64 docId = 0;
  quint32 productOffset = 0;  // where the product's UTF-8 bytes begin in the list's text
  quint16 tax = 0;            // index into the list's few distinct tax texts
  bool hasDoc = false;        // Doc_ID is not null
};

// Many sales at little cost: fixed-size records, every product's bytes packed into one array,
// each distinct tax text kept once. Texts are made when asked for.
class SaleList {
 public:
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const SaleRecord& operator[](size_t i) const { return records_[i]; }
  QString product(size_t i) const;
  const QString& tax(size_t i) const { return taxes_[records_[i].tax]; }

  void reserve(size_t rows) { records_.reserve(rows); }
  // Adds a sale; its product and tax are copied into the list's own text.
  void append(SaleRecord record, std::string_view productUtf8, std::string_view taxUtf8);
  void append(SaleRecord record, const QString& product, const QString& tax);

 private:
  quint16 taxIndex(std::string_view taxUtf8);
  std::vector<SaleRecord> records_;
  QByteArray products_;
  std::vector<QString> taxes_;
  std::vector<QByteArray> taxBytes_;
};

// The filters of the search; bounds are inclusive, in the storage encodings.
struct SaleFilter {
  qint64 dateFrom = 0;
  qint64 dateTo = 0;
  qint64 amountFrom = 0;  // unit price, grosz
  qint64 amountTo = 0;
  qint64 nip = 0;   // 0: any
  QString product;  // LIKE pattern; empty: any
};

// A sale to record, in the storage encodings.
struct NewSale {
  qint64 date = 0;
  qint64 amount = 0;
  qint64 quantity = 0;
  qint64 tax = 0;
  qint64 nip = 0;
  QString product;
  QString unit;
};

// One stored sale with everything a correction needs to know about it.
struct StoredSale {
  qint64 id = 0;
  NewSale values;
  std::optional<qint64> docId;     // the document it is on
  std::optional<qint64> docDate;   // that document's date, seconds
  bool docInvoice = false;         // that document is an invoice, not a bill
  std::optional<qint64> corrects;  // the sale this one corrects, when it is a correction
};

// One sale as the register for the tax office prints it, in the storage encodings.
struct RegisterSale {
  qint64 id = 0;
  qint64 date = 0;        // seconds of the day's midnight, UTC
  qint64 amount = 0;      // unit price in grosz
  qint64 quantity = 0;    // thousandths; negative for a correction
  qint64 totalGrosz = 0;  // Amount_Total with a stored fraction of a grosz dropped
  qint64 nip = 0;         // 0: none
  QString product;
  QString unit;
};

// One row of the history of changes to sales.
struct SaleLogRow {
  qint64 when = 0;  // Unix seconds
  QString action;
  qint64 saleId = 0;
  QString before;
  QString after;
};

// Every sale, newest first.
SaleList allSales();
// The sales the filter matches, in the order the database returns them.
SaleList findSales(const SaleFilter& filter);
// Stores the sale; its total is quantity × price ÷ 1000 with a fraction of a grosz kept. Returns
// its id.
qint64 recordSale(const NewSale& sale);
// The sale of that id, or nothing.
std::optional<StoredSale> storedSale(qint64 id);
// Replaces a sale's values, keeping its id; the total follows as when it was recorded.
void updateSale(qint64 id, const NewSale& sale);
void deleteSale(qint64 id);
// Links a correcting sale to the sale it corrects.
void linkCorrection(qint64 correctionId, qint64 correctsId);
// The sum of the quantities of every correction of the sale (thousandths, at most zero).
qint64 correctedThousandths(qint64 saleId);
// Which of the sales are corrections.
std::vector<qint64> correctionsAmong(const std::vector<qint64>& saleIds);
// Adds a row to the history; when is Unix seconds.
void logSaleChange(const SaleLogRow& row);
// The history, newest first.
std::vector<SaleLogRow> saleLog();
// Every unit the sales were stored with, the most used first (of equally used, the first used).
QStringList saleUnits();
// The sales dated from dateFrom to dateTo (seconds, both included), by date, then by id.
std::vector<RegisterSale> salesBetween(qint64 dateFrom, qint64 dateTo);
// The sum of the sales' whole grosz per sale day, by the day's seconds; exact for any count.
std::map<qint64, money::GroszSum> incomeByDay();
// The sum of the whole grosz of the sales dated from dateFrom to dateTo (seconds, both included).
money::GroszSum incomeBetween(qint64 dateFrom, qint64 dateTo);

// Stores every sale as recordSale does, all or none, in one transaction.
void recordSales(const std::vector<NewSale>& sales);

// What makes two sales the same sale for an import: the day, the product and the whole grosz of
// the stored total.
struct SaleKey {
  qint64 date = 0;  // seconds, as stored
  QString product;
  qint64 totalGrosz = 0;
  bool operator==(const SaleKey&) const = default;
};
inline size_t qHash(const SaleKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.date, key.product, key.totalGrosz);
}
using SaleCounts = QHash<SaleKey, int>;
// How many sales of each key are dated from dateFrom to dateTo (seconds, both included).
SaleCounts saleCountsBetween(qint64 dateFrom, qint64 dateTo);

}  // namespace store
