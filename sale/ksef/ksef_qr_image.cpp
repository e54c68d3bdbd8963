/*
 * Turns text into a QR code with libqrencode and draws it as a PNG. encode returns the matrix in a
 * unique_ptr that frees it through QRcode_free. png paints each dark module as a square of pixels
 * on a white image with a four-module margin. verificationCodeHtml encodes the link once and uses
 * that one matrix for both the image and its printed size, then wraps them in HTML with the link
 * and the caption.
 */
#include "sale/ksef/ksef_qr_image.h"

#include <qrencode.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <memory>

#include "base/errors.h"
#include "sale/ksef/ksef_qr.h"
#include "base/html_render.h"

namespace ksef {
namespace {
constexpr int kQuietModules = 4;
constexpr double kModuleMillimetres = 0.5;

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrMatrix = std::unique_ptr<QRcode, QrFree>;

QrMatrix encode(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // Byte mode as it is: a link's letters keep their case.
  QrMatrix code(QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  0, QR_ECLEVEL_M));
  if (!code) throw AppError(QStringLiteral("Nie można utworzyć kodu QR: tekst jest za długi."));
  return code;
}

QByteArray png(const QRcode& code, int pixelsPerModule) {
  // For example, a matrix 25 modules wide at 4 pixels a module gives (25 + 2 * 4) * 4 = 132 pixels
  // a side.
  const int side = (code.width + 2 * kQuietModules) * pixelsPerModule;
  QImage image(side, side, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  for (int y = 0; y < code.width; ++y)
    for (int x = 0; x < code.width; ++x) {
      // libqrencode marks a dark module in the lowest bit.
      if (!(code.data[y * code.width + x] & 1)) continue;
      const int left = (x + kQuietModules) * pixelsPerModule;
      const int top = (y + kQuietModules) * pixelsPerModule;
      for (int dy = 0; dy < pixelsPerModule; ++dy)
        std::fill_n(image.scanLine(top + dy) + left, pixelsPerModule, uchar(0));
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw AppError(QStringLiteral("Nie można zapisać kodu QR jako obrazu PNG."));
  return bytes;
}
}  // namespace

QByteArray qrCodePng(const QString& text, int pixelsPerModule) {
  // A zero or negative size is raised to 1 pixel a module.
  return png(*encode(text), std::max(1, pixelsPerModule));
}

QString verificationCodeHtml(const QString& link, const QString& ksefNumber) {
  const QrMatrix code = encode(link);
  // The printed side counts the quiet zone too: 25 modules plus 8 is 33, which at 0.5 mm prints as
  // "16.5" mm.
  const QString side = QString::number((code->width + 2 * kQuietModules) * kModuleMillimetres, 'f', 1);
  // The PNG has a fixed 4 pixels a module; the style attribute sets its printed size.
  const QString data = QString::fromLatin1(png(*code, 4).toBase64());
  return QStringLiteral(
             "<div class=\"ksef-qr\" style=\"display:inline-block;text-align:center;font-size:8pt\">"
             "<a href=\"%1\"><img src=\"data:image/png;base64,%2\" alt=\"Kod QR KSeF\" "
             "style=\"width:%3mm;height:%3mm;border:0\" /></a><br />%4</div>")
      .arg(link.toHtmlEscaped(), data, side, htmlText(verificationCaption(ksefNumber)));
}

}  // namespace ksef
