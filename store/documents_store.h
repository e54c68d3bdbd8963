#pragma once

#include <QString>
#include <optional>
#include <vector>

// Sale documents of table sale_document and the sales linked to them.

// Stores a document for the buyer and date (seconds of the day); returns its id.
int AddSaleDocument(const QString& buyer, qint64 date);
// Links the sale to the document; an id without a sale changes nothing.
void SetSaleDocument(qint64 saleId, qint64 documentId);

namespace store {

struct SaleDocumentHeader {
  QString buyer;    // lines each ended by CR LF
  qint64 date = 0;  // seconds of the document's day
};

// One sale of a document, as the document prints it.
struct DocumentLine {
  QString product;
  qint64 amount = 0;    // unit price, grosz
  qint64 quantity = 0;  // thousandths
  QString unit;
  qint64 totalGrosz = 0;  // the stored total's whole grosz, as the sales list shows it
};

// The document and all its sales' links in one transaction; returns the new id. When one of the
// sales has a document already (another copy of the program gave it one since the list was read),
// nothing is stored and the result is empty.
std::optional<int> assignSaleDocument(const QString& buyer, qint64 date, const std::vector<qint64>& saleIds);
// The document of that id, or nothing when there is none. Throws when its date is out of range.
std::optional<SaleDocumentHeader> saleDocument(int id);
// The sales linked to the document, in the order the database returns them.
std::vector<DocumentLine> documentLines(int id);

}  // namespace store
