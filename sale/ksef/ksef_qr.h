#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "sale/ksef/ksef_settings.h"

// The verification link of an invoice sent to KSeF (the code printed on its visualisation, which
// opens the invoice in the Ministry's service), built from the invoice file itself.
namespace ksef {

// The host of the verification links of the environment: qr-test…, qr-demo…, qr.ksef.mf.gov.pl.
QString verificationHost(Environment environment);
// SHA-256 of the invoice file's bytes, exactly as sent, in Base64URL without padding.
QString invoiceFileHash(const QByteArray& invoiceXml);
// https://<host>/invoice/<seller's NIP, ten digits>/<issue date (P_1) as DD-MM-YYYY>/<file hash>.
QString invoiceVerificationLink(Environment environment, qint64 sellerNip, const QDate& issueDate,
                                const QByteArray& invoiceXml);
// What is printed under the code: the invoice's KSeF number, or "OFFLINE" while it has none.
QString verificationCaption(const QString& ksefNumber);

}  // namespace ksef
