/*
 * Checks that the QR images from ksef_qr decode back to the verification link: each PNG is written
 * to a file and read with the external zbarimg, and for the PDF case the HTML is printed through
 * renderHtmlToPdf and rasterised with pdftoppm. The fixture gives each test a temporary directory
 * and skips the test when zbarimg is not on the search path; the PDF test also skips without
 * wkhtmltopdf, pdftoppm or pdftotext. zbarRead decodes a file and inlinePng pulls the PNG bytes
 * out of an HTML snippet, and the tests share both.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "fixtures.h"
#include "sale/ksef/ksef_qr.h"
#include "sale/ksef/ksef_qr_image.h"
#include "base/html_render.h"

namespace {

// True when the program is found on the executable search path; nothing is run.
bool installed(const char* program) {
  return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// The texts of the codes zbarimg finds in an image file, one each.
QStringList zbarRead(const QString& imagePath) {
  QProcess zbar;
  // With --raw each output line is only a decoded text, with no symbology prefix, and -q drops the
  // scan summary; SkipEmptyParts then removes the empty entry left by the trailing newline.
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), imagePath});
  // A timeout is recorded as a failure but does not stop the test; whatever output exists is still
  // returned.
  EXPECT_TRUE(zbar.waitForFinished(60000));
  return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The PNG an HTML snippet carries inline.
QByteArray inlinePng(const QString& html) {
  // The capture accepts only standard Base64 characters, so a payload in another alphabet or
  // broken by whitespace does not match; an empty capture decodes to an empty array.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\"")).match(html);
  EXPECT_TRUE(m.hasMatch()) << html.toStdString();
  return QByteArray::fromBase64(m.captured(1).toLatin1());
}

// These bytes only feed the hash inside the link.
const QByteArray kInvoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Faktura><P_1>2026-02-01</P_1></Faktura>\n";

class KsefQrImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QTemporaryDir deletes its directory when the fixture is destroyed, so the PNG files of one
    // test are gone before the next.
    ASSERT_TRUE(dir_.isValid());
    if (!installed("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed: nothing can read the codes";
  }
  QTemporaryDir dir_;
};

// Every environment's link, at the sizes a document may draw, reads back whole from the PNG; the
// quiet zone of four modules around the code is white.
TEST_F(KsefQrImageTest, PngReadsBackAsTheLink) {
  // Three environments times three sizes gives nine images; the test treats the second argument of
  // qrCodePng as pixels per module.
  for (ksef::Environment e : {ksef::Environment::Test, ksef::Environment::Demo, ksef::Environment::Production})
    for (int pixels : {2, 4, 5}) {
      const QString link = ksef::invoiceVerificationLink(e, 5260250274, QDate(2026, 2, 1), kInvoice);
      const QByteArray png = ksef::qrCodePng(link, pixels);
      ASSERT_TRUE(png.startsWith("\x89PNG"));
      // The name combines the enum's integer value with the pixel size, so no two images of the
      // loop share a file.
      const QString file = dir_.filePath(QStringLiteral("qr-%1-%2.png").arg(static_cast<int>(e)).arg(pixels));
      WriteBytes(file, png);
      EXPECT_EQ(zbarRead(file), QStringList{link}) << link.toStdString() << " at " << pixels;

      // Grayscale8 lets pixels be compared with Qt::white and Qt::black whatever format the PNG
      // was stored in.
      const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_Grayscale8);
      ASSERT_EQ(image.width(), image.height());
      // Four modules of quiet zone: at 5 pixels per module that is the outer 20 pixels on every
      // side.
      const int quiet = 4 * pixels;
      bool white = true;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (x < quiet || y < quiet || x >= image.width() - quiet || y >= image.height() - quiet)
            white = white && image.pixelColor(x, y) == Qt::white;
      // The flag starts true and is ANDed for every border pixel, so a single non-white pixel
      // fails this one expectation.
      EXPECT_TRUE(white) << "quiet zone at " << pixels;
      // The finder pattern's corner starts right inside it.
      EXPECT_EQ(image.pixelColor(quiet, quiet), Qt::black);
    }
}

// The snippet shows the code of the link and, under it, the KSeF number or "OFFLINE".
TEST_F(KsefQrImageTest, HtmlCarriesTheCodeInlineWithItsCaption) {
  const QString link = ksef::invoiceVerificationLink(ksef::Environment::Test, 1111111111, QDate(2026, 2, 1), kInvoice);
  const std::pair<QString, QString> captions[] = {{"5265877635-20250826-0100001AF629-AF", "5265877635-20250826-0100001AF629-AF"},
                                                  {"", "OFFLINE"}};
  // Both passes reuse inline.png; each is read back before the next overwrites it.
  for (const auto& [number, caption] : captions) {
    const QString html = ksef::verificationCodeHtml(link, number);
    const QString file = dir_.filePath(QStringLiteral("inline.png"));
    WriteBytes(file, inlinePng(html));
    EXPECT_EQ(zbarRead(file), QStringList{link});
    const qsizetype image = html.indexOf(QStringLiteral("<img"));
    // Searching for the line break, caption and closing div as one string checks that the caption
    // ends the snippet's div, and comparing its index with the img's places it after the image; a
    // missing caption gives -1 and fails.
    EXPECT_GT(html.indexOf(QStringLiteral("<br />") + caption + QStringLiteral("</div>")), image) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"%1\">").arg(link)));
  }
}

// Through the converter the documents print with: the PDF page, rasterised, still reads as the
// link, and the caption is text on the page.
TEST_F(KsefQrImageTest, CodeSurvivesTheConversionToPdf) {
  if (!installed("wkhtmltopdf") || !installed("pdftoppm") || !installed("pdftotext"))
    GTEST_SKIP() << "wkhtmltopdf or poppler-utils is not installed";
  const QString link =
      ksef::invoiceVerificationLink(ksef::Environment::Production, 5260250274, QDate(2026, 3, 15), kInvoice);
  const QString number = QStringLiteral("5260250274-20260315-0100001AF629-AF");
  const QString pdf = renderHtmlToPdf(
      dir_.filePath(QStringLiteral("faktura")),
      {QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body style=\"font-family:Arial\">"),
       QStringLiteral("<p>Faktura nr FV/1/2026</p>"), ksef::verificationCodeHtml(link, number),
       QStringLiteral("</body></html>")},
      false);

  QProcess raster;
  // Page 1 only, at 150 dpi; the last argument is an output prefix to which pdftoppm adds the page
  // number, hence page-1.png for this one-page document.
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), pdf, dir_.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  ASSERT_EQ(raster.exitCode(), 0);
  EXPECT_EQ(zbarRead(dir_.filePath(QStringLiteral("page-1.png"))), QStringList{link});

  QProcess text;
  // An output of "-" sends the extracted text to standard output.
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(number));
}

}  // namespace
