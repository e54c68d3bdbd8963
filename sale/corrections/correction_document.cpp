/*
 * Turns a stored CorrectionDocument into the correcting document. It builds a number
 * "K/number/year", a title naming the kind and the corrected document, and HTML rows for the line
 * before, the line after and their difference, then fills the k_template.dat placeholders from
 * them. renderCorrectionDocument loads the record by id, fills the template and passes the HTML to
 * renderHtmlToPdf under a base name in DocumentsDir(). Whether the corrected document was an
 * invoice picks the wording and the fk_ or rk_ prefix.
 */
#include "sale/corrections/correction_document.h"

#include "base/app_paths.h"
#include "base/encodings.h"
#include "base/errors.h"
#include "base/money.h"
#include "sale/documents/amount_words.h"
#include "sale/documents/sale_document.h"
#include "sale/ksef/ksef_invoices.h"
#include "store/documents_store.h"

namespace {
// Closes one table cell and opens the next, so the row builders join cell texts with it.
const QString kCell = QStringLiteral("</td><td>");

bool correctsInvoice(const store::CorrectionDocument& d) {
  return d.kind == store::DocumentKind::Invoice;
}

// "Rachunek korygujący" or "Faktura korygująca", as the corrected document was issued.
QString kindTitle(const store::CorrectionDocument& d) {
  return correctsInvoice(d) ? QStringLiteral("Faktura korygująca") : QStringLiteral("Rachunek korygujący");
}

// "do rachunku 2/2026 z dnia 2026-12-02" or "do faktury …".
QString originalText(const store::CorrectionDocument& d) {
  // documentNumber rebuilds the corrected document's number from its id and date; d.docId is
  // narrowed to int for that call.
  return QStringLiteral("do %1 %2 z dnia %3")
      .arg(correctsInvoice(d) ? QStringLiteral("faktury") : QStringLiteral("rachunku"),
           documentNumber(static_cast<int>(d.docId), d.docDate), enc::secondsToDateText(d.docDate));
}

// Builds one six-cell row: lp, product, unit, the quantity with three decimals, d.amount and the
// line value in grosz. Product and unit go through htmlText; the numbers are inserted as
// fixed-point text.
QString line(const QString& lp, const store::CorrectionDocument& d, qint64 quantity, qint64 value) {
  return QStringLiteral("<tr><td>") + lp + kCell + htmlText(d.product) + kCell + htmlText(d.unit) + kCell +
         money::fixedText(quantity, money::kThousandthsDecimals) + kCell +
         money::fixedText(d.amount, money::kGroszDecimals) + kCell + money::fixedText(value, money::kGroszDecimals) +
         QStringLiteral("</td></tr>");
}

// A header row spanning all six columns, marked with the template's "part" class.
QString part(const QString& caption) {
  return QStringLiteral("<tr><td class=\"part\" colspan=\"6\">") + caption + QStringLiteral("</td></tr>");
}
}  // namespace

QString correctionDocumentNumber(const store::CorrectionDocument& document) {
  return QStringLiteral("K/%1/%2").arg(document.number).arg(document.year);
}

QString correctionDocumentTitle(const store::CorrectionDocument& document) {
  return QStringLiteral("%1 nr %2 %3")
      .arg(kindTitle(document), correctionDocumentNumber(document), originalText(document));
}

// Both lines carry lp "1". The difference row spans the first three cells, so its figures line up
// under the last three. For example, quantityBefore 2500 and quantityAfter 1000 give a quantity
// difference of -1500, shown as three decimals. The value difference is d.difference as stored.
QString correctionRows(const store::CorrectionDocument& d) {
  return part(QStringLiteral("Przed korektą")) + line(QStringLiteral("1"), d, d.quantityBefore, d.valueBefore) +
         part(QStringLiteral("Po korekcie")) + line(QStringLiteral("1"), d, d.quantityAfter, d.valueAfter()) +
         QStringLiteral("<tr class=\"difference\"><td colspan=\"3\">Różnica") + kCell +
         money::fixedText(d.quantityAfter - d.quantityBefore, money::kThousandthsDecimals) + kCell +
         money::fixedText(d.amount, money::kGroszDecimals) + kCell +
         money::fixedText(d.difference, money::kGroszDecimals) + QStringLiteral("</td></tr>");
}

// Free text goes through htmlText; numbers and dates go in as built. The KSeF verification code is
// filled only for an invoice's correction and left empty for a bill's.
TemplateText correctionDocumentHtml(const store::CorrectionDocument& d) {
  TemplateText tpl = readTemplate(QStringLiteral("k_template.dat"));
  const TemplateValues values = {
      {QStringLiteral("{TITLE}"), kindTitle(d)},
      {QStringLiteral("{DOCUMENT_ID}"), correctionDocumentNumber(d)},
      {QStringLiteral("{ORIGINAL}"), originalText(d)},
      {QStringLiteral("{CITY}"), htmlText(d.city)},
      {QStringLiteral("{DOC_DATE}"), enc::secondsToDateText(d.date)},
      {QStringLiteral("{TRANSACTION_DATE}"), enc::secondsToDateText(d.saleDate)},
      {QStringLiteral("{SELLER_DATA}"), htmlText(d.seller)},
      {QStringLiteral("{BUYER_DATA}"), htmlText(d.buyer)},
      {QStringLiteral("{REASON}"), htmlText(d.reason)},
      {QStringLiteral("{CORRECTION_ROWS}"), correctionRows(d)},
      {QStringLiteral("{TOTAL_D}"), money::fixedText(d.difference, money::kGroszDecimals)},
      {QStringLiteral("{TOTAL_S}"), htmlText(amountInWords(d.difference))},
      // The corrected document's note: the same grounds apply to its correction.
      {QStringLiteral("{DOCUMENT_NOTE}"), documentNoteHtml(d.docNote)},
      {QStringLiteral("{KSEF_CODE}"),
       d.kind == store::DocumentKind::Invoice
           ? ksef::verificationCodeOf(store::KsefDocument::Correction, d.id, d.docSellerNip, enc::secondsToDate(d.date))
           : QString()},
  };
  tpl.lines = fillTemplate(tpl.lines, values);
  return tpl;
}

QString correctionDocumentBaseName(const store::CorrectionDocument& document) {
  // For example, number 1 of year 2026, correcting an invoice, gives DocumentsDir() + "fk_1_2026".
  return DocumentsDir() + (correctsInvoice(document) ? QStringLiteral("fk_") : QStringLiteral("rk_")) +
         QStringLiteral("%1_%2").arg(document.number).arg(document.year);
}

QString renderCorrectionDocument(qint64 id) {
  const std::optional<store::CorrectionDocument> document = store::correctionDocument(id);
  // A missing record is reported with an AppError, the same way the renderer's own failures are.
  if (!document) throw AppError(QStringLiteral("Dokument korygujący nr %1 nie istnieje").arg(id));
  const TemplateText html = correctionDocumentHtml(*document);
  return renderHtmlToPdf(correctionDocumentBaseName(*document), html.lines, html.bom);
}
