/*
 * Holds the rules for changing stored sales and writes each change to the sale log. A sale that is
 * not on a document may be edited or removed through saleToChange. A sale on a document can only
 * be corrected: a new sale with a negative quantity is recorded and linked to it, together with a
 * correcting document holding the quantities and values before and after. editSale, removeSale and
 * correctSale each open a WriteTransaction and repeat their checks inside it, and a refusal
 * returns before commit().
 */
#include "sale/corrections/sale_corrections.h"

#include <QDateTime>

#include "base/checks.h"
#include "base/encodings.h"
#include "base/money.h"
#include "store/correction_documents_store.h"
#include "store/db_store.h"
#include "store/settings_store.h"

namespace {
QString documentText(const store::StoredSale& sale) {
  // The document's number and year: for example, docId 2 dated in 2026 gives "2/2026". A missing
  // docDate falls back to 0 seconds.
  return QStringLiteral("%1/%2").arg(*sale.docId).arg(enc::secondsToDate(sale.docDate.value_or(0)).year());
}

// "rachunku" or "faktury"; "na rachunku" or "na fakturze".
QString ofDocument(const store::StoredSale& sale) {
  return sale.docInvoice ? QStringLiteral("faktury") : QStringLiteral("rachunku");
}
QString onDocument(const store::StoredSale& sale) {
  return sale.docInvoice ? QStringLiteral("na fakturze") : QStringLiteral("na rachunku");
}

QString missing(qint64 id) {
  return QStringLiteral("Sprzedaż nr %1 nie istnieje.").arg(id);
}

// Each entry is stamped with the current time in seconds since the epoch.
void log(const QString& action, qint64 saleId, const QString& before, const QString& after) {
  store::logSaleChange({QDateTime::currentSecsSinceEpoch(), action, saleId, before, after});
}
}  // namespace

QString deleteSaleQuestion(const store::StoredSale& sale) {
  return QStringLiteral("Usunąć sprzedaż nr %1 z dnia %2?").arg(sale.id).arg(enc::secondsToDateText(sale.values.date));
}

QString saleText(const store::NewSale& v) {
  return QStringLiteral("Data: %1; Kwota: %2; Ilość: %3 %4; Produkt: %5; NIP: %6")
      .arg(enc::secondsToDateText(v.date), money::generalText(v.amount, money::kGroszDecimals),
           money::generalText(v.quantity, money::kThousandthsDecimals), v.unit, v.product, QString::number(v.nip));
}

// Refuses a missing sale, and also any sale already on a document, which must be corrected
// instead.
Result<store::StoredSale> saleToChange(qint64 id) {
  const std::optional<store::StoredSale> sale = store::storedSale(id);
  if (!sale) return Result<store::StoredSale>::refused({missing(id)});
  if (sale->docId)
    return Result<store::StoredSale>::refused({QStringLiteral("Sprzedaż nr %1 jest %2 %3. Popraw ją korektą.")
                                                   .arg(id)
                                                   .arg(onDocument(*sale), documentText(*sale))});
  return *sale;
}

Result<Done> editSale(qint64 id, const store::NewSale& values) {
  // The sale is read again inside the change, so one another copy put on a document meanwhile
  // is refused.
  WriteTransaction transaction;
  const Result<store::StoredSale> sale = saleToChange(id);
  if (!sale) return Result<Done>::refused(sale.messages());
  // A correction takes back part of a sale on a document; changed, it could take back more.
  if (sale->corrects)
    return Result<Done>::refused({QStringLiteral("Korekty nie można poprawić. Usuń ją i wprowadź nową.")});
  store::updateSale(id, values);
  // The log keeps the values before and after as text built by saleText.
  log(QStringLiteral("Poprawa"), id, saleText(sale->values), saleText(values));
  transaction.commit();
  return Done{};
}

Result<Done> removeSale(qint64 id) {
  WriteTransaction transaction;
  const Result<store::StoredSale> sale = saleToChange(id);
  if (!sale) return Result<Done>::refused(sale.messages());
  store::deleteSale(id);
  // A correction that goes takes its correcting document with it.
  if (sale->corrects) store::deleteCorrectionDocumentOfSale(id);
  log(QStringLiteral("Usunięcie"), id, saleText(sale->values), QString());
  transaction.commit();
  return Done{};
}

Result<CorrectionStart> correctionStart(qint64 id) {
  const std::optional<store::StoredSale> sale = store::storedSale(id);
  auto refuse = [](const QString& message) { return Result<CorrectionStart>::refused({message}); };
  if (!sale) return refuse(missing(id));
  if (sale->corrects) return refuse(QStringLiteral("Korekty nie można korygować. Usuń ją i wprowadź nową."));
  if (!sale->docId) return refuse(QStringLiteral("Sprzedaż nr %1 nie jest na rachunku: popraw ją albo usuń.").arg(id));
  // Earlier corrections are added to the sold quantity, so they count as negative. For example,
  // 5000 sold with corrections totalling -1500 leaves 5000 + (-1500) = 3500.
  const qint64 remaining = sale->values.quantity + store::correctedThousandths(id);
  // Zero or less means nothing is left to take back.
  if (remaining <= 0) return refuse(QStringLiteral("Sprzedaż nr %1 jest już skorygowana w całości.").arg(id));
  return CorrectionStart{*sale, remaining, documentText(*sale)};
}

Result<qint64> correctSale(qint64 id, const std::optional<QDate>& date, const std::optional<qint64>& thousandths,
                           const QString& reason) {
  WriteTransaction transaction;
  const Result<CorrectionStart> start = correctionStart(id);
  if (!start) return Result<qint64>::refused(start.messages());
  // Every check runs before ok(), so all refusals are collected and returned together.
  checks::Checker check;
  // The correction day may equal the sale day but may not come before it.
  const std::optional<qint32> day = check.date(date, QStringLiteral("Data korekty"));
  if (day && *day < start->sale.values.date)
    check.refuse(QStringLiteral("Korekta nie może mieć daty wcześniejszej niż sprzedaż (%1).")
                     .arg(enc::secondsToDateText(start->sale.values.date)));
  const std::optional<qint32> taken = check.positiveThousandths(thousandths, QStringLiteral("Ilość do korekty"));
  // For example, with 3500 remaining, taking 4000 is refused. Taking 3500 leaves 0, so the next
  // correctionStart refuses.
  if (taken && *taken > start->remaining)
    check.refuse(QStringLiteral("Korekta może cofnąć najwyżej %1 %2.")
                     .arg(money::generalText(start->remaining, money::kThousandthsDecimals), start->sale.values.unit));
  // The buyer gets a correcting document, which says why.
  if (reason.trimmed().isEmpty()) check.refuse(QStringLiteral("Podaj przyczynę korekty."));
  // Past this point *day and *taken are used directly; that relies on ok() being true only when
  // both checks succeeded.
  if (!check.ok()) return check.result(qint64{0});

  // The correcting sale copies the original's values, then gets the correction day, the negative
  // quantity and a product text naming the corrected document.
  store::NewSale correction = start->sale.values;
  correction.date = *day;
  correction.quantity = -*taken;
  correction.product =
      QStringLiteral("Korekta do %1 %2: %3").arg(ofDocument(start->sale), start->document, start->sale.values.product);
  const store::NewSale& original = start->sale.values;
  // The line as it stands before this correction: the sale with its earlier corrections, each
  // counted with the whole grosz the register counts.
  const qint64 valueBefore = money::lineValue(money::Money(original.amount), original.quantity).grosz() +
                             static_cast<qint64>(store::correctedGrosz(id));
  const qint64 correctionId = store::recordSale(correction);
  // Ties the new sale to the sale it corrects, id.
  store::linkCorrection(correctionId, id);

  store::CorrectionDocument document;
  // The document's year is taken from the correction day, not from the sale day.
  document.year = enc::secondsToDate(*day).year();
  document.date = *day;
  document.docId = *start->sale.docId;
  document.saleId = id;
  document.correctionId = correctionId;
  document.reason = reason.trimmed();
  document.saleDate = original.date;
  document.product = original.product;
  document.unit = original.unit;
  document.amount = original.amount;
  // For example, with 3500 remaining and 1000 taken, the line shows 3500 before and 2500 after.
  document.quantityBefore = start->remaining;
  document.quantityAfter = start->remaining - *taken;
  document.valueBefore = valueBefore;
  // What the correcting sale counts in the register, so the paper and the register agree to the grosz.
  document.difference = money::lineValue(money::Money(original.amount), correction.quantity).grosz();
  // Seller and city are read from the settings now and stored with the document.
  document.seller = ReadSetting(QStringLiteral("Seller"));
  document.city = ReadSetting(QStringLiteral("Doc_City"));
  store::addCorrectionDocument(document);

  // The log entry is filed under the correcting sale's id, not the corrected sale's.
  log(QStringLiteral("Korekta"), correctionId, saleText(start->sale.values), saleText(correction));
  transaction.commit();
  // The caller gets the correcting sale's id and uses it to find the document through
  // correctionDocumentOfSale.
  return correctionId;
}
