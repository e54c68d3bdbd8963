/*
 * Resolves which document a sale stands for in KSeF, decides from its stored record what can be
 * done with it, builds the XML to send and keeps what a sending returns. A caller goes through
 * targetOfSale, then recordOf and actionFor, then xmlToSend, and after the sending keepOutcome,
 * which saves the record and writes the files. stateText, stateTooltip and verificationCodeOf only
 * read that record afterwards. Records are keyed by document kind and docId: a correction's record
 * uses the correction's own id, while invoiceId carries the id of the invoice it corrects.
 */
#include "sale/ksef/ksef_invoices.h"

#include "base/encodings.h"
#include "base/file_write.h"
#include "sale/corrections/correction_document.h"
#include "sale/documents/fa3_invoice.h"
#include "sale/documents/sale_document.h"
#include "sale/ksef/ksef_qr.h"
#include "sale/ksef/ksef_qr_image.h"
#include "sale/ksef/ksef_settings.h"
#include "store/correction_documents_store.h"
#include "store/documents_store.h"
#include "store/sales_store.h"

namespace ksef {
namespace {

// The sale's document as the sale's own read gives it: no second read on every selection.
Result<Target> invoiceTarget(const store::StoredSale& sale) {
  // Dereferenced without a check: targetOfSale makes sure the sale has a document before calling
  // this.
  const qint64 docId = *sale.docId;
  if (!sale.docDate) return Result<Target>::refused({QStringLiteral("Nie ma dokumentu nr %1.").arg(docId)});
  const QString number = documentNumber(static_cast<int>(docId), *sale.docDate);
  if (!sale.docInvoice) return Result<Target>::refused({billRefusal(number)});
  Target t;
  t.kind = store::KsefDocument::Invoice;
  t.docId = docId;
  // For an invoice the document and the invoice are the same, so both ids match; correctionTarget
  // sets them apart.
  t.invoiceId = docId;
  t.name = QStringLiteral("Faktura ") + number;
  t.xmlPath = documentBaseName(store::DocumentKind::Invoice, static_cast<int>(docId),
                               enc::secondsToDate(*sale.docDate).year()) +
              QStringLiteral(".xml");
  // chopped(4) drops ".xml", so the UPO is saved beside the XML under the same base name ending in
  // "_upo.xml".
  t.upoPath = t.xmlPath.chopped(4) + QStringLiteral("_upo.xml");
  return t;
}

Result<Target> correctionTarget(const store::CorrectionDocument& d) {
  // Only an invoice is corrected by a correcting e-invoice; a correction of a bill is refused with
  // the bill's number.
  if (d.kind != store::DocumentKind::Invoice)
    return Result<Target>::refused(
        {QStringLiteral("Korekta dotyczy rachunku %1: e-fakturę korygującą tworzy się tylko dla faktury.")
             .arg(documentNumber(static_cast<int>(d.docId), d.docDate))});
  Target t;
  t.kind = store::KsefDocument::Correction;
  t.docId = d.id;
  t.invoiceId = d.docId;
  t.name = QStringLiteral("Faktura korygująca ") + correctionDocumentNumber(d);
  t.xmlPath = correctionDocumentBaseName(d) + QStringLiteral(".xml");
  t.upoPath = t.xmlPath.chopped(4) + QStringLiteral("_upo.xml");
  return t;
}

}  // namespace

Result<Target> targetOfSale(qint64 saleId) {
  const std::optional<store::StoredSale> sale = store::storedSale(saleId);
  if (!sale) return Result<Target>::refused({QStringLiteral("Nie ma sprzedaży nr %1.").arg(saleId)});
  // A correction sale is checked first, because it is sent through its correction document and not
  // through its own docId.
  if (sale->corrects) {
    if (const std::optional<store::CorrectionDocument> d = store::correctionDocumentOfSale(saleId))
      return correctionTarget(*d);
    return Result<Target>::refused(
        {QStringLiteral("Korekta nr %1 nie ma dokumentu korygującego, więc nie ma czego wysłać do KSeF.").arg(saleId)});
  }
  if (!sale->docId)
    return Result<Target>::refused(
        {QStringLiteral("Sprzedaż nr %1 nie ma jeszcze faktury: najpierw przypisz ją do faktury.").arg(saleId)});
  return invoiceTarget(*sale);
}

std::optional<store::KsefRecord> recordOf(const Target& target) {
  return store::ksefRecord(target.kind, target.docId);
}

// No record or a refused one means Send, Sent means Check, and Accepted falls through to None.
Action actionFor(const std::optional<store::KsefRecord>& record) {
  if (!record || record->state == store::KsefState::Refused) return Action::Send;
  return record->state == store::KsefState::Sent ? Action::Check : Action::None;
}

QString acceptedText(const Target& target, const store::KsefRecord& record) {
  return QStringLiteral("%1 ma już numer KSeF %2: nie wysyła się jej ponownie.").arg(target.name, record.ksefNumber);
}

Result<QByteArray> xmlToSend(const Target& target, const std::optional<store::KsefRecord>& record,
                             const QDateTime& now) {
  // KSeF has these bytes already (or decides about them): a check asks about exactly them.
  if (record && record->state != store::KsefState::Refused && !record->xml.isEmpty()) return record->xml;
  // An invoice's XML is built fresh, with now passed along to the builder.
  if (target.kind == store::KsefDocument::Invoice) return fa3Xml(static_cast<int>(target.docId), now);
  const std::optional<store::CorrectionDocument> d = store::correctionDocument(target.docId);
  if (!d) return Result<QByteArray>::refused({QStringLiteral("Nie ma dokumentu korygującego.")});
  // A correcting invoice names the KSeF number of the invoice it corrects.
  const std::optional<store::KsefRecord> original = store::ksefRecord(store::KsefDocument::Invoice, d->docId);
  // Any state short of Accepted is refused here, since only an accepted invoice has a KSeF number
  // to name.
  if (!original || original->state != store::KsefState::Accepted)
    return Result<QByteArray>::refused(
        {QStringLiteral("Najpierw wyślij do KSeF fakturę %1: korekta wskazuje jej numer KSeF.")
             .arg(documentNumber(static_cast<int>(d->docId), d->docDate))});
  return fa3CorrectionXml(target.docId, now, original->ksefNumber);
}

QString keepOutcome(const Target& target, Environment environment, const QByteArray& xml, const Outcome& outcome) {
  // Starts from the kept record so that fields this outcome does not set, such as earlier
  // references, survive; the XML and its hash are replaced every time.
  std::optional<store::KsefRecord> kept = recordOf(target);
  store::KsefRecord record = kept.value_or(store::KsefRecord{});
  record.kind = target.kind;
  record.docId = target.docId;
  record.environment = environmentCode(environment);
  record.xml = xml;
  record.xmlSha256 = ksef::sha256Base64(xml);
  // Stopped after KSeF took the invoice: it is sent all the same, and only its state is to be asked.
  Outcome::State state = outcome.state;
  if ((state == Outcome::State::Failed || state == Outcome::State::Cancelled) && !outcome.invoiceReference.isEmpty())
    state = Outcome::State::Processing;
  switch (state) {
    case Outcome::State::Accepted: {
      record.state = store::KsefState::Accepted;
      record.ksefNumber = outcome.ksefNumber;
      // When KSeF gave no valid acceptance time, the current UTC time is stored instead.
      record.acceptedAt = outcome.acceptedAt.isValid() ? outcome.acceptedAt : QDateTime::currentDateTimeUtc();
      record.errorCode.clear();
      record.errorText.clear();
      // The file holds exactly what KSeF accepted, from now on unchanged.
      files::writeFile(target.xmlPath, xml);
      // A missing UPO does not stop the acceptance from being saved; the text returned says that
      // it could not be fetched.
      if (!outcome.upo.isEmpty()) files::writeFile(target.upoPath, outcome.upo);
      store::saveKsefRecord(record);
      QString text = QStringLiteral("%1 została przyjęta w KSeF. Numer KSeF: %2.").arg(target.name, record.ksefNumber);
      if (outcome.upo.isEmpty()) text += QStringLiteral(" Nie udało się pobrać UPO.");
      return text;
    }
    case Outcome::State::Refused:
      record.state = store::KsefState::Refused;
      record.ksefNumber.clear();
      record.errorCode = QString::number(outcome.refusalCode);
      // The description and every detail are joined with single spaces into one error text, which
      // stateTooltip shows later.
      record.errorText = (QStringList{outcome.refusalDescription} + outcome.refusalDetails).join(QStringLiteral(" "));
      store::saveKsefRecord(record);
      return QStringLiteral("KSeF odrzucił: %1. Kod %2: %3 Po poprawieniu można ją wysłać ponownie.")
          .arg(target.name, record.errorCode, record.errorText.trimmed());
    case Outcome::State::Processing:
      record.state = store::KsefState::Sent;
      // Only non-empty references overwrite the stored ones, so a check that returns none keeps
      // those from the first sending.
      if (!outcome.sessionReference.isEmpty()) record.sessionRef = outcome.sessionReference;
      if (!outcome.invoiceReference.isEmpty()) record.invoiceRef = outcome.invoiceReference;
      // The XML file is written already here, because a later check asks about exactly these
      // bytes.
      files::writeFile(target.xmlPath, xml);
      store::saveKsefRecord(record);
      return QStringLiteral(
                 "%1 została wysłana do KSeF, ale nie ma jeszcze numeru KSeF. Sprawdź jej stan później przyciskiem "
                 "„Sprawdź stan w KSeF”.")
          .arg(target.name);
    case Outcome::State::Failed:
    // A failure or cancellation without an invoice reference saves nothing, and the record stays
    // as it was.
    case Outcome::State::Cancelled: break;
  }
  // Nothing is marked as sent: the invoice waits to be sent (or checked) later.
  const QString waits = kept && kept->state == store::KsefState::Sent
                            ? QStringLiteral("Stan faktury w KSeF można sprawdzić później.")
                            : QStringLiteral("Faktura nie została wysłana; można ją wysłać później.");
  return outcome.message + QLatin1Char(' ') + waits;
}

QString verificationCodeOf(store::KsefDocument kind, qint64 docId, qint64 sellerNip, const QDate& issueDate) {
  const std::optional<store::KsefRecord> record = store::ksefRecord(kind, docId);
  // With no record, or one not yet accepted, a notice paragraph is returned instead of a code.
  if (!record || record->state != store::KsefState::Accepted)
    return QStringLiteral("<p class=\"ksef\">Faktura nie została jeszcze przyjęta w KSeF.</p>");
  // The link is built for the environment the record was sent to and from the XML KSeF accepted,
  // not from a fresh build.
  const QString link =
      invoiceVerificationLink(environmentFromCode(record->environment), sellerNip, issueDate, record->xml);
  return QStringLiteral("<div class=\"ksef\">") + verificationCodeHtml(link, record->ksefNumber) +
         QStringLiteral("</div>");
}

QString stateText(const std::optional<store::KsefRecord>& record) {
  // A dash marks a document never sent.
  if (!record) return QStringLiteral("—");
  switch (record->state) {
    case store::KsefState::Accepted: return QStringLiteral("przyjęta ") + record->ksefNumber;
    case store::KsefState::Refused: return QStringLiteral("odrzucona");
    // Sent leaves the switch and falls through to "wysłana" below it.
    case store::KsefState::Sent: break;
  }
  return QStringLiteral("wysłana");
}

QString stateTooltip(const std::optional<store::KsefRecord>& record) {
  // Only a refused record has a tooltip; every other state returns an empty text.
  if (!record || record->state != store::KsefState::Refused) return {};
  return QStringLiteral("Kod %1: %2").arg(record->errorCode, record->errorText);
}

}  // namespace ksef
