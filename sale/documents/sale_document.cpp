/*
 * Renders stored sale documents to PDF. It reads a document's header, the issuer it was issued
 * with, its lines and its payment terms, fills the template of its kind with those values and
 * passes the HTML to renderHtmlToPdf. The printed number, the title and the file's base name all
 * come from the id and the year of the document's date, so the number and the file name agree. A
 * duplicate differs from the original only in the mark put into the template and in the
 * "_duplikat" suffix of its base name.
 */
#include "sale/documents/sale_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>

#include "base/app_paths.h"
#include "base/checks.h"
#include "base/encodings.h"
#include "base/errors.h"
#include "base/memo_text.h"
#include "base/money.h"
#include "sale/documents/amount_words.h"
#include "sale/ksef/ksef_invoices.h"
#include "sale/documents/document_terms.h"
#include "store/documents_store.h"
#include "store/settings_store.h"

std::optional<store::SaleDocumentHeader> ReadSaleDocument(int id) {
  return store::saleDocument(id);
}

DetailRows BuildDetailRows(int id) {
  return detailRows(store::documentLines(id));
}

// Rows are numbered from 1 in the order the lines come. Quantity prints in thousandths, price and
// row total in grosz. The total adds each line's stored totalGrosz and does not recompute quantity
// times price, so the printed sum is exactly the sum of the printed row totals. An empty list
// gives no rows and a total of 0.
DetailRows detailRows(const std::vector<store::DocumentLine>& lines) {
  DetailRows result;
  int n = 0;
  for (const store::DocumentLine& line : lines) {
    // Each row prints the whole grosz the sales list shows, and the total adds exactly those.
    const qint64 rowGrosz = line.totalGrosz;
    result.totalGrosz += rowGrosz;
    result.rows += QStringLiteral("<tr><td>") + QString::number(++n) + QStringLiteral("</td><td>") +
                   htmlText(line.product) + QStringLiteral("</td><td>") + htmlText(line.unit) +
                   QStringLiteral("</td><td>") + money::fixedText(line.quantity, money::kThousandthsDecimals) +
                   QStringLiteral("</td><td>") + money::fixedText(line.amount, money::kGroszDecimals) +
                   QStringLiteral("</td><td>") + money::fixedText(rowGrosz, money::kGroszDecimals) +
                   QStringLiteral("</td></tr>");
  }
  return result;
}

// The number is the id, a slash and the calendar year of the date given in seconds. For example,
// id 12 dated on any day of year Y prints "12/Y".
QString documentNumber(int id, qint64 date) {
  return QString::number(id) + QLatin1Char('/') + QString::number(enc::secondsToDate(date).year());
}

QString documentTitle(store::DocumentKind kind, int id, qint64 date) {
  return (kind == store::DocumentKind::Invoice ? QStringLiteral("Faktura nr ") : QStringLiteral("Rachunek nr ")) +
         documentNumber(id, date);
}

namespace {
// The prefix ties a kind to its template (f_template.dat or r_template.dat) and to its output
// file. Every kind other than Invoice is treated as a bill.
QString kindPrefix(store::DocumentKind kind) {
  return kind == store::DocumentKind::Invoice ? QStringLiteral("f_") : QStringLiteral("r_");
}
}  // namespace

QString documentBaseName(store::DocumentKind kind, int id, int year) {
  return DocumentsDir() + kindPrefix(kind) + QString::number(id) + QLatin1Char('_') + QString::number(year);
}

// The first nonzero NIP wins, so lines saved without a NIP do not hide one on a later line. An
// empty list, or lines that are all zero, give 0.
qint64 documentBuyerNip(const std::vector<store::DocumentLine>& lines) {
  for (const store::DocumentLine& line : lines)
    if (line.nip != 0) return line.nip;
  return 0;
}

// The duplicate's issue day prints as year-month-day inside a div of class "duplicate", which the
// template's style can place.
QString duplicateMark(const QDate& issued) {
  return QStringLiteral("<div class=\"duplicate\"><strong>DUPLIKAT</strong><br />Data wystawienia duplikatu: %1</div>")
      .arg(issued.toString(QStringLiteral("yyyy-MM-dd")));
}

QString documentNoteHtml(const QString& note) {
  if (note.trimmed().isEmpty()) return {};
  return QStringLiteral("<div class=\"note\">") + htmlText(note) + QStringLiteral("</div>");
}

// The lines are taken by value and returned with the placeholder assured. A template that already
// holds {DUPLICATE_MARK}, in any letter case, comes back untouched.
QStringList withDuplicateMark(QStringList lines) {
  static const QString placeholder = QStringLiteral("{DUPLICATE_MARK}");
  for (const QString& line : lines)
    if (line.contains(placeholder, Qt::CaseInsensitive)) return lines;
  // A template without its place for the mark gets it first thing in the body: a duplicate never
  // passes for an original.
  static const QRegularExpression body(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  // The placeholder goes right after the first opening body tag found, attributes included. For
  // example, "<body class=a>Text" becomes "<body class=a>{DUPLICATE_MARK}Text". Only the first
  // match is used.
  for (QString& line : lines) {
    const QRegularExpressionMatch m = body.match(line);
    if (m.hasMatch()) {
      line.insert(m.capturedEnd(), placeholder);
      return lines;
    }
  }
  // When no line has a body tag, the placeholder becomes a line of its own before all the others.
  lines.prepend(placeholder);
  return lines;
}

// The id is checked before any read because the store takes int ids. A value beyond 32 bits gets
// the same "does not exist" refusal as a missing row.
QString renderSaleDocument(qint64 documentId, qint64 saleDate, std::optional<QDate> duplicateOf) {
  // Ids come from the database; one beyond what its 32-bit parameters carry names no document.
  if (!enc::fitsInt32(documentId))
    throw AppError(QStringLiteral("Dokument sprzedaży nr %1 nie istnieje").arg(documentId));
  const int id = static_cast<int>(documentId);

  const std::optional<store::SaleDocumentHeader> document = ReadSaleDocument(id);
  // Without its row the document has neither buyer nor date: nothing sound to print.
  if (!document) throw AppError(QStringLiteral("Dokument sprzedaży nr %1 nie istnieje").arg(id));
  // The document's date gives both the year in its file name and the day for which the KSeF
  // verification code is computed.
  const QDate documentDate = enc::secondsToDate(document->date);
  // A document shows the issuer it was issued with; one made without (outside the program) shows
  // today's.
  const std::optional<store::DocumentIssuer> issuer = store::documentIssuer(id);
  // Each of the four issuer fields falls back to its own setting separately. A stored NIP setting
  // that is not a number reads as 0 through toLongLong.
  const QString city = issuer ? issuer->city : ReadSetting(QStringLiteral("Doc_City"));
  const QString seller = issuer ? issuer->seller : ReadSetting(QStringLiteral("Seller"));
  const QString note = issuer ? issuer->note : ReadSetting(QStringLiteral("Document_Note"));
  const qint64 sellerNip = issuer ? issuer->sellerNip : ReadSetting(QStringLiteral("Seller_NIP")).toLongLong();
  // The lines are read once and feed both the rows and the buyer's NIP.
  const std::vector<store::DocumentLine> lines = store::documentLines(id);
  const DetailRows details = detailRows(lines);
  const QString templateName = kindPrefix(document->kind) + QStringLiteral("template.dat");
  const std::optional<store::PaymentTerms> terms = store::documentTerms(id);
  TemplateText tpl = readTemplate(templateName);
  // Only a duplicate gets the placeholder added. For an original, {DUPLICATE_MARK} maps to an
  // empty string, so a template that has the place prints nothing there.
  if (duplicateOf) tpl.lines = withDuplicateMark(tpl.lines);

  // Texts from the user or the settings go through htmlText. The number, dates, NIPs, amounts and
  // the prepared fragments (rows, mark, note, payment terms) are inserted here without further
  // escaping. {KSEF_CODE} is computed only for an invoice, from its id, the seller's NIP as
  // resolved above and the document's date. A bill gets an empty string.
  const TemplateValues values = {
      {QStringLiteral("{DOCUMENT_ID}"), documentNumber(id, document->date)},
      {QStringLiteral("{CITY}"), htmlText(city)},
      {QStringLiteral("{DOC_DATE}"), enc::secondsToDateText(document->date)},
      {QStringLiteral("{TRANSACTION_DATE}"), enc::secondsToDateText(saleDate)},
      {QStringLiteral("{SELLER_DATA}"), htmlText(seller)},
      {QStringLiteral("{BUYER_DATA}"), htmlText(document->buyer)},
      {QStringLiteral("{SELLER_NIP}"), checks::nipText(sellerNip)},
      {QStringLiteral("{BUYER_NIP}"), checks::nipText(documentBuyerNip(lines))},
      {QStringLiteral("{TRANSACTION_DETAILS_ROW}"), details.rows},
      {QStringLiteral("{TOTAL_D}"), money::fixedText(details.totalGrosz, money::kGroszDecimals)},
      {QStringLiteral("{TOTAL_S}"), amountInWords(details.totalGrosz)},
      {QStringLiteral("{DUPLICATE_MARK}"), duplicateOf ? duplicateMark(*duplicateOf) : QString()},
      {QStringLiteral("{PAYMENT_METHOD}"), paymentMethodText(terms)},
      {QStringLiteral("{PAYMENT_DUE}"), paymentDueText(terms)},
      {QStringLiteral("{BANK_ACCOUNT}"), bankAccountText(terms)},
      {QStringLiteral("{DOCUMENT_NOTE}"), documentNoteHtml(note)},
      {QStringLiteral("{KSEF_CODE}"), document->kind == store::DocumentKind::Invoice
                                          ? ksef::verificationCodeOf(store::KsefDocument::Invoice, id, sellerNip,
                                                                     documentDate)
                                          : QString()},
  };
  // The suffix gives a duplicate's output a base name apart from the original's.
  const QString base = documentBaseName(document->kind, id, documentDate.year()) +
                       (duplicateOf ? QStringLiteral("_duplikat") : QString());
  // The template's BOM flag travels with the filled text to the renderer.
  return renderHtmlToPdf(base, fillTemplate(tpl.lines, values), tpl.bom);
}
