#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "base/encodings.h"
#include "store/documents_store.h"

// A stored sale document turned into HTML from a template file, converted to PDF and opened.

inline const QString kMsgSelectDocumentSale = QStringLiteral("Zaznacz conajmniej 1 transakcję z przypisaną fakturą");

struct DetailRows {
  QString rows;                  // one <tr> per sale, nothing between them
  enc::GroszSum totalGrosz = 0;  // the sum of the rows' whole grosz, as each row prints it
};

// The document of that id, or nothing when there is none.
std::optional<store::SaleDocumentHeader> ReadSaleDocument(int id);
// The rows of the document's sales and their total.
DetailRows BuildDetailRows(int id);

// Placeholder and value pairs, applied in their order.
using TemplateValues = std::vector<std::pair<QString, QString>>;
// Replaces every placeholder in every line, ignoring case, in one pass: a value put in is never
// searched again, so user text that looks like a placeholder prints as typed.
QStringList fillTemplate(const QStringList& lines, const TemplateValues& values);
// User text made safe for HTML, then its line breaks turned into "<br />".
QString htmlText(const QString& text);

// The folders searched for a template, in order: the current folder, the installed data folder,
// share/tallyrook beside the executable's bin/ folder, the executable's folder and the source
// tree's data folder.
QStringList templateFolders();
// Replaces the folders above (nullopt restores them); for tests.
void setTemplateFolders(std::optional<QStringList> folders);
// The full path of the first template of that name, or empty text.
QString findTemplateFile(const QString& name);

// A template's lines, and whether the file began with a UTF-8 byte-order mark.
struct TemplateText {
  QStringList lines;
  bool bom = false;
};
// The template of that name from the first folder holding it. A missing or unreadable file throws
// AppError.
TemplateText readTemplate(const QString& name);

// Writes the HTML lines to base + ".html" (after a byte-order mark when bom), has the converter
// make base + ".pdf.part" from it and puts that in place of base + ".pdf" when it is whole; returns
// the PDF's path. Whatever happens, the HTML and the partial PDF go and an earlier PDF is kept
// unless replaced whole. Failures throw AppError (Cancelled when the user stopped the converter).
QString renderHtmlToPdf(const QString& base, const QStringList& html, bool bom);

// "r_<id>_<year>" or "f_<id>_<year>" in DocumentsDir(), without the extension.
QString documentBaseName(bool invoice, int id, int year);

// Renders the document whose id is documentIdText ("Rachunek" of the selected sale) with the sale
// date transactionDateText ("Data" of that sale) and returns the PDF's path. The seller's details
// and place of issue are the ones the document was issued with. A duplicate, issued on the day
// given, carries "DUPLIKAT" at {DUPLICATE_MARK} (or first in the body when the template has no such
// place) and goes to "…_duplikat.pdf". Failures, an empty documentIdText among them, throw AppError.
QString renderSaleDocument(const QString& documentIdText, const QString& transactionDateText, bool invoice,
                           std::optional<QDate> duplicateOf = std::nullopt);
