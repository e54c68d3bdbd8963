#pragma once

#include <QByteArray>
#include <QString>

// The verification code drawn for an invoice's visualisation: a QR code (ISO/IEC 18004, through
// libqrencode) as PNG, and the HTML a document template takes it in.
namespace ksef {

// The text as a QR code with error correction level M: black modules of pixelsPerModule pixels
// on white, inside the four-module quiet zone readers need. Throws AppError when the text is too
// long for any QR code.
QByteArray qrCodePng(const QString& text, int pixelsPerModule = 4);

// The code of the link with the caption under it (the KSeF number, or "OFFLINE" while there is
// none): an inline PNG (a data: address, so the converter reads no file), half a millimetre a
// module, that also opens the link when clicked in the PDF.
QString verificationCodeHtml(const QString& link, const QString& ksefNumber);

}  // namespace ksef
