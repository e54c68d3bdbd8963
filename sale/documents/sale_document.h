#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "base/encodings.h"
#include "base/money.h"
#include "base/html_render.h"
#include "store/documents_store.h"

// A stored sale document turned into HTML from a template file, converted to PDF and opened.

inline const QString kMsgSelectDocumentSale = QStringLiteral("Zaznacz conajmniej 1 transakcję z przypisaną fakturą");

struct DetailRows {
  QString rows;                    // one <tr> per sale, nothing between them
  money::GroszSum totalGrosz = 0;  // the sum of the rows' whole grosz, as each row prints it
};

// The document of that id, or nothing when there is none.
std::optional<store::SaleDocumentHeader> ReadSaleDocument(int id);
// The rows of the document's sales and their total.
DetailRows BuildDetailRows(int id);
// The same of lines already read.
DetailRows detailRows(const std::vector<store::DocumentLine>& lines);

// "1/2026": the document's number as printed, its id and its date's year.
QString documentNumber(int id, qint64 date);
// "Faktura nr 1/2026" or "Rachunek nr 1/2026".
QString documentTitle(store::DocumentKind kind, int id, qint64 date);
// "r_<id>_<year>" for a bill or "f_<id>_<year>" for an invoice, in DocumentsDir(), without the
// extension.
QString documentBaseName(store::DocumentKind kind, int id, int year);
// The buyer's NIP of a document: the one its sales carry (the checks made them equal); 0 for none.
qint64 documentBuyerNip(const std::vector<store::DocumentLine>& lines);

// For {DOCUMENT_NOTE}: the note under the total, or nothing at all for none, so no empty box is
// printed.
QString documentNoteHtml(const QString& note);

// Renders the document of that id as what it was issued as (r_template.dat for a bill,
// f_template.dat for an invoice), printed with the date of its sale saleDate (seconds), and returns
// the PDF's path. The seller's details, NIP (at {SELLER_NIP}), place of issue and note (at
// {DOCUMENT_NOTE}) are the ones the document was issued with; {BUYER_NIP} is its sales' NIP. A
// duplicate, issued on the day given, carries "DUPLIKAT" at {DUPLICATE_MARK} (or first in the body
// when the template has no such place) and goes to "…_duplikat.pdf". Failures, a document that does
// not exist among them, throw AppError.
QString renderSaleDocument(qint64 documentId, qint64 saleDate, std::optional<QDate> duplicateOf = std::nullopt);
