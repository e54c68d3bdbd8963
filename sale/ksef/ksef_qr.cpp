/*
 * Builds the verification link printed as a QR code on an invoice sent to KSeF. The environment
 * picks the host, and the seller's NIP and the issue date form the path. A hash of the exact XML
 * bytes sent ends the link, so any change to those bytes gives a different link.
 * verificationCaption gives the text printed under the code.
 */
#include "sale/ksef/ksef_qr.h"

#include <QCryptographicHash>

namespace ksef {

QString verificationHost(Environment environment) {
  switch (environment) {
    case Environment::Demo: return QStringLiteral("qr-demo.ksef.mf.gov.pl");
    case Environment::Production: return QStringLiteral("qr.ksef.mf.gov.pl");
    // Test and any value outside the three cases both fall through to the test host.
    case Environment::Test: break;
  }
  return QStringLiteral("qr-test.ksef.mf.gov.pl");
}

QString invoiceFileHash(const QByteArray& invoiceXml) {
  const QByteArray digest = QCryptographicHash::hash(invoiceXml, QCryptographicHash::Sha256);
  // A 32-byte SHA-256 digest is 44 Base64 characters with one trailing "=", so the hash in the
  // link is always 43 characters.
  return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString invoiceVerificationLink(Environment environment, qint64 sellerNip, const QDate& issueDate,
                                const QByteArray& invoiceXml) {
  return QStringLiteral("https://%1/invoice/%2/%3/%4")
      .arg(verificationHost(environment))
      .arg(sellerNip, 10, 10, QLatin1Char('0'))
      // Fixed digits whatever the locale: the service reads the path, not a person.
      .arg(QStringLiteral("%1-%2-%3")
               .arg(issueDate.day(), 2, 10, QLatin1Char('0'))
               .arg(issueDate.month(), 2, 10, QLatin1Char('0'))
               .arg(issueDate.year(), 4, 10, QLatin1Char('0')))
      .arg(invoiceFileHash(invoiceXml));
}

QString verificationCaption(const QString& ksefNumber) {
  const QString number = ksefNumber.trimmed();
  return number.isEmpty() ? QStringLiteral("OFFLINE") : number;
}

}  // namespace ksef
