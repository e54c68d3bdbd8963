#pragma once

#include <QDate>
#include <QString>

#include "base/checks.h"
#include "base/result.h"
#include "store/sales_store.h"

// Correcting the register: changing or deleting a sale that is on no document, and correcting one
// that is, by a correcting sale of the quantity taken back. Every change is written to the history
// in the same transaction as the change itself.

// "Usunąć sprzedaż nr 7 z dnia 2025-04-01?"
QString deleteSaleQuestion(const store::StoredSale& sale);

// The sale of that id, when it may be changed or deleted: refused when it is gone, or on a document
// ("Sprzedaż nr … jest na rachunku …/…. Popraw ją korektą.", "… na fakturze …" for an invoice).
Result<store::StoredSale> saleToChange(qint64 id);
// Stores the new values under the same id, or refuses as saleToChange does.
Result<Done> editSale(qint64 id, const store::NewSale& values);
Result<Done> removeSale(qint64 id);

// What a correction of a sale starts from: the sale, how much of it is left to take back
// (thousandths) and the document it is on ("12/2025").
struct CorrectionStart {
  store::StoredSale sale;
  qint64 remaining = 0;
  QString document;
};
// Refused for a sale that is gone, on no document, itself a correction, or taken back whole.
Result<CorrectionStart> correctionStart(qint64 id);
// Records the correcting sale: the same price, unit and NIP, the quantity taken back as a negative
// one, on no document, dated on or after the sale. The quantity is thousandths as typed (nullopt: no
// number). Returns its id.
Result<qint64> correctSale(qint64 id, const std::optional<QDate>& date, const std::optional<qint64>& thousandths,
                           const QString& reason);
// A quantity in units would be taken for thousandths.
template <checks::UnscaledNumber T>
Result<qint64> correctSale(qint64 id, const std::optional<QDate>& date, const T& quantity) = delete;

// A sale's values as the history shows them.
QString saleText(const store::NewSale& values);
