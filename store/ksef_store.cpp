/*
 * Stores and reads one KSeF submission record per kind and document id in sale_document_ksef. Enum
 * values are turned into short texts on the way in and back into enum values on the way out.
 * readRow decodes rows built by selectSql and depends on its column order. ksefRecord reads a
 * single record together with its XML, and ksefRecords reads every record of a kind without it.
 * saveKsefRecord overwrites the row inside a write transaction.
 */
#include "store/ksef_store.h"

#include "store/db_store.h"

namespace store {
namespace {
QString kindText(KsefDocument kind) {
  // An invoice is stored as "F" and a correction as "K". Every read and the insert go through this
  // function, so the letters must match the rows already stored.
  return kind == KsefDocument::Invoice ? QStringLiteral("F") : QStringLiteral("K");
}

QString stateText(KsefState state) {
  // Sent falls out of the switch to the "sent" text below.
  switch (state) {
    case KsefState::Accepted: return QStringLiteral("accepted");
    case KsefState::Refused: return QStringLiteral("refused");
    case KsefState::Sent: break;
  }
  return QStringLiteral("sent");
}

// Any unrecognised text, empty or null included, reads as Sent.
KsefState stateOf(const QString& text) {
  if (text == QLatin1String("accepted")) return KsefState::Accepted;
  if (text == QLatin1String("refused")) return KsefState::Refused;
  return KsefState::Sent;
}

// Every column but the XML, then the XML when asked for: a list of records needs no invoice bytes.
QString selectSql(bool withXml) {
  return QStringLiteral(
             "SELECT Doc_ID, Environment, State, Ksef_Number, Xml_Sha256, Accepted_At, Session_Ref, Invoice_Ref, "
             "Error_Code, Error_Text") +
         (withXml ? QStringLiteral(", Xml") : QString()) +
         QStringLiteral(" FROM sale_document_ksef WHERE Kind = :Kind");
}

KsefRecord readRow(const Query& q, KsefDocument kind) {
  KsefRecord r;
  r.kind = kind;
  r.docId = q.asInt64(0);
  r.environment = q.asText(1);
  r.state = stateOf(q.asText(2));
  r.ksefNumber = q.asText(3);
  r.xmlSha256 = q.asText(4);
  // A null column gives an invalid QDateTime, and so does text that is not ISO.
  r.acceptedAt = q.isNull(5) ? QDateTime() : QDateTime::fromString(q.asText(5), Qt::ISODate);
  r.sessionRef = q.asText(6);
  r.invoiceRef = q.asText(7);
  r.errorCode = q.asText(8);
  r.errorText = q.asText(9);
  // An eleventh column exists only when selectSql(true) built the statement, so the field count
  // tells whether the XML is present.
  if (q.fieldCount() > 10) r.xml = q.asBytes(10);
  return r;
}
}  // namespace

std::optional<KsefRecord> ksefRecord(KsefDocument kind, qint64 docId) {
  Query q(selectSql(true) + QStringLiteral(" AND Doc_ID = :Doc"));
  q.bindText(QStringLiteral("Kind"), kindText(kind));
  q.bindInt64(QStringLiteral("Doc"), docId);
  q.open();
  std::optional<KsefRecord> record;
  // Only the first matching row is read.
  if (!q.eof()) record = readRow(q, kind);
  q.close();
  return record;
}

void saveKsefRecord(const KsefRecord& r) {
  WriteTransaction transaction;
  // INSERT OR REPLACE removes any row that conflicts on a uniqueness constraint before inserting.
  // Replacing the earlier record therefore relies on the table's key covering Kind and Doc_ID.
  Query q(QStringLiteral(
      "INSERT OR REPLACE INTO sale_document_ksef (Kind, Doc_ID, Environment, State, Ksef_Number, Xml_Sha256, "
      "Accepted_At, Session_Ref, Invoice_Ref, Error_Code, Error_Text, Xml) VALUES (:Kind, :Doc, :Env, :State, "
      ":Number, :Sha, :Accepted, :Session, :Invoice, :Code, :Text, :Xml)"));
  q.bindText(QStringLiteral("Kind"), kindText(r.kind));
  q.bindInt64(QStringLiteral("Doc"), r.docId);
  q.bindText(QStringLiteral("Env"), r.environment);
  q.bindText(QStringLiteral("State"), stateText(r.state));
  q.bindText(QStringLiteral("Number"), r.ksefNumber);
  q.bindText(QStringLiteral("Sha"), r.xmlSha256);
  // Written as UTC ISO text with milliseconds, which readRow parses back with Qt::ISODate.
  if (r.acceptedAt.isValid())
    q.bindText(QStringLiteral("Accepted"), r.acceptedAt.toUTC().toString(Qt::ISODateWithMs));
  else
    q.bindNull(QStringLiteral("Accepted"));
  q.bindText(QStringLiteral("Session"), r.sessionRef);
  q.bindText(QStringLiteral("Invoice"), r.invoiceRef);
  q.bindText(QStringLiteral("Code"), r.errorCode);
  q.bindText(QStringLiteral("Text"), r.errorText);
  q.bindBlob(QStringLiteral("Xml"), r.xml);
  q.exec();
  transaction.commit();
}

std::map<qint64, KsefRecord> ksefRecords(KsefDocument kind) {
  std::map<qint64, KsefRecord> records;
  Query q(selectSql(false));
  q.bindText(QStringLiteral("Kind"), kindText(kind));
  for (q.open(); !q.eof(); q.next()) {
    KsefRecord r = readRow(q, kind);
    // emplace leaves the first record in place when an id repeats.
    records.emplace(r.docId, std::move(r));
  }
  q.close();
  return records;
}

}  // namespace store
