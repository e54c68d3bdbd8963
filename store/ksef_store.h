#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

// What KSeF made of each e-invoice sent (table sale_document_ksef): one row per document once a
// send was begun, kept for invoices and for their correcting documents alike.
namespace store {

enum class KsefDocument { Invoice, Correction };  // a sale_document, a sale_correction_document
enum class KsefState { Sent, Accepted, Refused };  // sent: KSeF has it but has not decided yet

struct KsefRecord {
  KsefDocument kind = KsefDocument::Invoice;
  qint64 docId = 0;
  QString environment;  // "test", "demo" or "prod": where it was sent
  KsefState state = KsefState::Sent;
  QString ksefNumber;   // once accepted
  QString xmlSha256;    // Base64 SHA-256 of the XML as sent
  QByteArray xml;       // the XML as sent, byte for byte
  QDateTime acceptedAt;  // UTC; invalid until accepted
  QString sessionRef;   // what a later look at its state needs
  QString invoiceRef;
  QString errorCode;    // the refusal as KSeF gave it
  QString errorText;
};

std::optional<KsefRecord> ksefRecord(KsefDocument kind, qint64 docId);
// Stores the document's record in place of any earlier one.
void saveKsefRecord(const KsefRecord& record);
// Every record of that kind, by document id, without the XML bytes (xml stays empty).
std::map<qint64, KsefRecord> ksefRecords(KsefDocument kind);

}  // namespace store
