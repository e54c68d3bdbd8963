#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "base/result.h"

// FA(3) e-invoices: the XML of a document issued as "Faktura" and of a correcting invoice, built
// from what was issued (the issuer kept with the document, its buyer, payment terms and sales) with
// the figures its PDF prints. A refusal gives every reason in Polish; a document that does not exist
// and a failed write throw AppError.

// The namespace of the FA(3) schema.
inline const QString kFa3Namespace = QStringLiteral("http://crd.gov.pl/wzor/2025/06/25/13775/");

inline const QString kMsgNoSellerNip = QStringLiteral("Brak NIP sprzedawcy: uzupełnij go w danych sprzedawcy.");
inline const QString kMsgNoBuyerNip =
    QStringLiteral("Brak NIP nabywcy: sprzedaże na tym dokumencie zapisano bez NIP nabywcy.");

// The FA(3) XML of the invoice of that id, made at `created` (its DataWytworzeniaFa, in UTC). It
// writes nothing: the bytes it gives are the ones to send and to keep. Refused for a bill, a
// document without the seller's or the buyer's NIP, without the seller's name or address, or with
// a text longer than its field in the schema.
Result<QByteArray> fa3Xml(int documentId, const QDateTime& created);
// Why the document numbered so ("1/2026") has no e-invoice: it is a bill.
QString billRefusal(const QString& number);

// The FA(3) correcting invoice (RodzajFaktury KOR) of the correcting document of that id: its
// reason, the corrected invoice's date, number and KSeF number (ksefNumber; empty when the invoice
// has none) and the line before (StanPrzed) and after the correction. The seller's NIP is the one
// the corrected invoice was issued with. Refused as fa3Xml is, and for the correction of a bill or
// a KSeF number that is none.
Result<QByteArray> fa3CorrectionXml(qint64 correctionDocumentId, const QDateTime& created, const QString& ksefNumber);
