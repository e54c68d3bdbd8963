#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "base/money.h"
#include "store/documents_store.h"

// Correcting documents (table sale_correction_document): what the buyer gets on paper for a
// correction of a sale on a document, with the line as it stood before and after, kept as issued.
namespace store {

struct CorrectionDocument {
  qint64 id = 0;
  int number = 0;  // "K/<number>/<year>", a series of its own each year
  int year = 0;
  qint64 date = 0;          // seconds of the day it is issued: the correction's day
  qint64 docId = 0;         // the document it corrects
  qint64 saleId = 0;        // the sale it corrects
  qint64 correctionId = 0;  // the correcting sale
  QString reason;
  qint64 saleDate = 0;  // the corrected sale's day, seconds
  QString product;
  QString unit;
  qint64 amount = 0;          // unit price, grosz
  qint64 quantityBefore = 0;  // thousandths
  qint64 quantityAfter = 0;
  qint64 valueBefore = 0;  // whole grosz
  qint64 difference = 0;   // the correcting sale's whole grosz: what the register counts
  QString seller;          // the issuer as it stood when the document was made
  QString city;
  // Of the corrected document, read with it.
  QString buyer;
  qint64 docDate = 0;
  DocumentKind kind = DocumentKind::Bill;  // a correcting invoice corrects an invoice
  qint64 docSellerNip = 0;                 // the seller's NIP it was issued with; 0: none
  QString docNote;                         // the note it was issued with; empty: none

  qint64 valueAfter() const { return valueBefore + difference; }
};

// Stores the correcting document with the next number of its year and returns its id and number.
// Runs inside the caller's write when there is one, so it stands or falls with the correction.
CorrectionDocument addCorrectionDocument(CorrectionDocument document);
std::optional<CorrectionDocument> correctionDocument(qint64 id);
// The correcting document of a correcting sale, when it has one.
std::optional<CorrectionDocument> correctionDocumentOfSale(qint64 correctionId);
// Every correcting document, by the document it corrects, then by number.
std::vector<CorrectionDocument> allCorrectionDocuments();
// Removes the correcting document of a correcting sale (when the correction is deleted).
void deleteCorrectionDocumentOfSale(qint64 correctionId);
// The whole grosz of every correction of each document's sales, by document: what a document's
// total comes to after its corrections, those issued without a correcting document included.
std::map<qint64, money::GroszSum> correctionsByDocument();
// The whole grosz of the earlier corrections of a sale.
money::GroszSum correctedGrosz(qint64 saleId);

}  // namespace store
