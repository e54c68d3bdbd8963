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

// What a document was issued as: a bill ("Rachunek", those issued before invoices were offered
// among them) or an invoice ("Faktura"). Both share one number series.
enum class DocumentKind { Bill, Invoice };

struct SaleDocumentHeader {
  QString buyer;    // lines each ended by CR LF
  qint64 date = 0;  // seconds of the document's day
  DocumentKind kind = DocumentKind::Bill;
};

// One sale of a document, as the document prints it.
struct DocumentLine {
  QString product;
  qint64 amount = 0;    // unit price, grosz
  qint64 quantity = 0;  // thousandths
  QString unit;
  qint64 totalGrosz = 0;  // the stored total's whole grosz, as the sales list shows it
  qint64 saleDate = 0;    // seconds of the sale's day
  qint64 nip = 0;         // the buyer's NIP the sale carries; 0: none
};

// How a document is to be paid; stored with it and printed on it.
struct PaymentTerms {
  QString method;             // "gotówka", "przelew", "karta", "BLIK"
  bool paid = false;
  std::optional<qint64> due;  // the day payment is due, seconds; for a transfer
  QString account;            // the seller's account in force at issue, digits only
  std::optional<qint64> buyerId;  // the saved buyer it was issued to
};

// What an assignment came to: the new document, or why nothing was stored.
struct AssignOutcome {
  enum class Refusal { None, SaleTaken, Correction };
  std::optional<int> documentId;
  Refusal refusal = Refusal::None;
};
// The document of that kind, the seller's details, NIP, place of issue and document note in force
// now, and all its sales' links, in one transaction. Nothing is stored when one of the sales has a
// document already (another copy of the program gave it one since the list was read) or is a
// correction.
AssignOutcome assignSaleDocument(const QString& buyer, qint64 date, const std::vector<qint64>& saleIds,
                                 const std::optional<PaymentTerms>& terms = std::nullopt,
                                 DocumentKind kind = DocumentKind::Bill);
// The payment terms a document was issued with; nothing for one issued without.
std::optional<PaymentTerms> documentTerms(int id);

// The seller's details, NIP, place of issue and note a document was issued with.
struct DocumentIssuer {
  QString seller;
  QString city;
  QString note;          // printed under the total; empty for none
  qint64 sellerNip = 0;  // 0: none
};
std::optional<DocumentIssuer> documentIssuer(int id);

// One issued document as the list of documents shows it.
struct DocumentSummary {
  int id = 0;
  qint64 date = 0;  // seconds of the document's day
  QString buyer;    // as stored, every line
  int sales = 0;
  qint64 totalGrosz = 0;  // the sales' whole grosz, as the bill prints them
  qint64 saleDate = 0;    // the day of its sales, seconds
  DocumentKind kind = DocumentKind::Bill;
};
// Every document, newest first.
std::vector<DocumentSummary> allDocuments();
// The document of that id, or nothing when there is none. Throws when its date is out of range.
std::optional<SaleDocumentHeader> saleDocument(int id);
// The sales linked to the document, in the order the database returns them.
std::vector<DocumentLine> documentLines(int id);

}  // namespace store
