#include "sale/sale_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "base/errors.h"
#include "base/memo_text.h"
#include "sale/amount_words.h"
#include "sale/document_terms.h"
#include "store/documents_store.h"
#include "store/settings_store.h"

namespace {

std::optional<QStringList> g_templateFolders;

const QByteArray kBom("\xEF\xBB\xBF");

// The intermediate HTML holds the buyer's data; it goes whatever happens to the conversion.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(QString path) : path_(std::move(path)) {}
  ~RemoveOnExit() { QFile::remove(path_); }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

 private:
  QString path_;
};

void writeHtml(const QString& path, const QStringList& lines, bool bom) {
  QByteArray bytes;
  if (bom) bytes += kBom;
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
    throw AppError(QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(path, file.errorString()));
}

int documentId(const QString& text) {
  const std::optional<qint64> id = enc::parseWholeNumber(text.trimmed());
  if (!id || !enc::fitsInt32(*id)) throw AppError(QStringLiteral("\"%1\" nie jest numerem dokumentu").arg(text));
  return static_cast<int>(*id);
}

}  // namespace

// Line ends CR LF, LF or CR; a break at the end of the file opens no extra line.
TemplateText readTemplate(const QString& name) {
  QString path = findTemplateFile(name);
  // Not found anywhere: opening it where it was first looked for gives the system's reason.
  if (path.isEmpty()) path = QDir(templateFolders().value(0, QDir::currentPath())).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Unable to open file \"%1\": %2").arg(name, file.errorString()));
  QByteArray bytes = file.readAll();
  TemplateText result;
  if (bytes.startsWith(kBom)) {
    result.bom = true;
    bytes.remove(0, kBom.size());
  }
  result.lines = memo::lines(QString::fromUtf8(bytes));
  return result;
}

QString renderHtmlToPdf(const QString& base, const QStringList& html, bool bom) {
  QDir().mkpath(QFileInfo(base).absolutePath());
  const QString htmlPath = base + QStringLiteral(".html");
  const QString pdfPath = base + QStringLiteral(".pdf");
  // The converter writes beside the document; only a whole, well-made PDF takes its name, so a
  // failed rendering leaves the document that was there, and no half-written one.
  const QString partPath = base + QStringLiteral(".pdf.part");
  RemoveOnExit removeHtml(htmlPath);
  RemoveOnExit removePart(partPath);
  QFile::remove(partPath);
  writeHtml(htmlPath, html, bom);
  RunPdfConverter(htmlPath, partPath);
  const QFileInfo part(partPath);
  if (!part.isFile() || part.size() == 0)
    throw AppError(QStringLiteral("Nie udało się utworzyć pliku PDF \"%1\".").arg(pdfPath));
  // rename(2) puts the new file in place of the old in one step.
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(partPath).toStdString(), QFile::encodeName(pdfPath).toStdString(), error);
  if (error)
    throw AppError(QStringLiteral("Nie można zapisać pliku \"%1\": %2")
                       .arg(pdfPath, QString::fromLocal8Bit(error.message().c_str())));
  return pdfPath;
}

std::optional<store::SaleDocumentHeader> ReadSaleDocument(int id) {
  return store::saleDocument(id);
}

DetailRows BuildDetailRows(int id) {
  DetailRows result;
  int n = 0;
  for (const store::DocumentLine& line : store::documentLines(id)) {
    // Each row prints the whole grosz the sales list shows, and the total adds exactly those.
    const qint64 rowGrosz = line.totalGrosz;
    result.totalGrosz += rowGrosz;
    result.rows += QStringLiteral("<tr><td>") + QString::number(++n) + QStringLiteral("</td><td>") +
                   htmlText(line.product) + QStringLiteral("</td><td>") + htmlText(line.unit) +
                   QStringLiteral("</td><td>") + enc::fixedNumber(line.quantity / 1000.0, 3) +
                   QStringLiteral("</td><td>") + enc::fixedNumber(line.amount / 100.0, 2) +
                   QStringLiteral("</td><td>") + enc::groszSumText(rowGrosz) + QStringLiteral("</td></tr>");
  }
  return result;
}

QStringList fillTemplate(const QStringList& lines, const TemplateValues& values) {
  QStringList filled;
  filled.reserve(lines.size());
  for (const QString& line : lines) {
    QString out;
    qsizetype done = 0;  // the line up to here is copied or replaced
    while (true) {
      // The next placeholder in the template's own text; what was put in is never read again.
      qsizetype at = -1;
      const std::pair<QString, QString>* match = nullptr;
      for (const auto& pair : values) {
        const qsizetype i = line.indexOf(pair.first, done, Qt::CaseInsensitive);
        if (i >= 0 && (at < 0 || i < at || (i == at && pair.first.size() > match->first.size()))) {
          at = i;
          match = &pair;
        }
      }
      if (!match) break;
      out += QStringView(line).mid(done, at - done);
      out += match->second;
      done = at + match->first.size();
    }
    out += QStringView(line).mid(done);
    filled << out;
  }
  return filled;
}

QString htmlText(const QString& text) {
  QString html = text.toHtmlEscaped();
  // Lines are stored ended by CR LF; a lone LF or CR is a line break too.
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
  html.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
  html.replace(QLatin1Char('\r'), QStringLiteral("<br />"));
  return html;
}

QStringList templateFolders() {
  if (g_templateFolders) return *g_templateFolders;
  QStringList folders{QDir::currentPath(), QStringLiteral(TALLYROOK_DATA_INSTALL_DIR)};
  if (QCoreApplication::instance()) {
    // An installed tree moved elsewhere, or a package's, keeps its templates beside bin/.
    const QString bin = QCoreApplication::applicationDirPath();
    folders << QDir::cleanPath(bin + QStringLiteral("/../") + QStringLiteral(TALLYROOK_DATA_SUBDIR)) << bin;
  }
  folders << QStringLiteral(TALLYROOK_SOURCE_DATA_DIR);
  return folders;
}

void setTemplateFolders(std::optional<QStringList> folders) {
  g_templateFolders = std::move(folders);
}

QString findTemplateFile(const QString& name) {
  for (const QString& folder : templateFolders()) {
    const QFileInfo candidate(QDir(folder), name);
    if (candidate.isFile()) return candidate.absoluteFilePath();
  }
  return {};
}

QString documentBaseName(bool invoice, int id, int year) {
  return DocumentsDir() + (invoice ? QStringLiteral("f_") : QStringLiteral("r_")) + QString::number(id) +
         QLatin1Char('_') + QString::number(year);
}

QString duplicateMark(const QDate& issued) {
  return QStringLiteral("<div class=\"duplicate\"><strong>DUPLIKAT</strong><br />Data wystawienia duplikatu: %1</div>")
      .arg(issued.toString(QStringLiteral("yyyy-MM-dd")));
}

QStringList withDuplicateMark(QStringList lines) {
  static const QString placeholder = QStringLiteral("{DUPLICATE_MARK}");
  for (const QString& line : lines)
    if (line.contains(placeholder, Qt::CaseInsensitive)) return lines;
  // A template without its place for the mark gets it first thing in the body: a duplicate never
  // passes for an original.
  static const QRegularExpression body(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  for (QString& line : lines) {
    const QRegularExpressionMatch m = body.match(line);
    if (m.hasMatch()) {
      line.insert(m.capturedEnd(), placeholder);
      return lines;
    }
  }
  lines.prepend(placeholder);
  return lines;
}

QString renderSaleDocument(const QString& documentIdText, const QString& transactionDateText, bool invoice,
                           std::optional<QDate> duplicateOf) {
  const QString templateName = (invoice ? QStringLiteral("f_") : QStringLiteral("r_")) + QStringLiteral("template.dat");
  const int id = documentId(documentIdText);

  const std::optional<store::SaleDocumentHeader> document = ReadSaleDocument(id);
  // Without its row the document has neither buyer nor date: nothing sound to print.
  if (!document) throw AppError(QStringLiteral("Dokument sprzedaży nr %1 nie istnieje").arg(id));
  const QDate documentDate = enc::secondsToDate(document->date);
  // A document shows the issuer it was issued with; one made without (outside the program) shows
  // today's.
  const std::optional<store::DocumentIssuer> issuer = store::documentIssuer(id);
  const QString city = issuer ? issuer->city : ReadSetting(QStringLiteral("Doc_City"));
  const QString seller = issuer ? issuer->seller : ReadSetting(QStringLiteral("Seller"));
  const DetailRows details = BuildDetailRows(id);
  const std::optional<store::PaymentTerms> terms = store::documentTerms(id);
  TemplateText tpl = readTemplate(templateName);
  if (duplicateOf) tpl.lines = withDuplicateMark(tpl.lines);

  const TemplateValues values = {
      {QStringLiteral("{DOCUMENT_ID}"), QString::number(id) + QLatin1Char('/') + QString::number(documentDate.year())},
      {QStringLiteral("{CITY}"), htmlText(city)},
      {QStringLiteral("{DOC_DATE}"), enc::secondsToDateText(document->date)},
      {QStringLiteral("{TRANSACTION_DATE}"), htmlText(transactionDateText)},
      {QStringLiteral("{SELLER_DATA}"), htmlText(seller)},
      {QStringLiteral("{BUYER_DATA}"), htmlText(document->buyer)},
      {QStringLiteral("{TRANSACTION_DETAILS_ROW}"), details.rows},
      {QStringLiteral("{TOTAL_D}"), enc::groszSumText(details.totalGrosz)},
      {QStringLiteral("{TOTAL_S}"), amountInWords(details.totalGrosz)},
      {QStringLiteral("{DUPLICATE_MARK}"), duplicateOf ? duplicateMark(*duplicateOf) : QString()},
      {QStringLiteral("{PAYMENT_METHOD}"), paymentMethodText(terms)},
      {QStringLiteral("{PAYMENT_DUE}"), paymentDueText(terms)},
      {QStringLiteral("{BANK_ACCOUNT}"), bankAccountText(terms)},
  };
  const QString base =
      documentBaseName(invoice, id, documentDate.year()) + (duplicateOf ? QStringLiteral("_duplikat") : QString());
  return renderHtmlToPdf(base, fillTemplate(tpl.lines, values), tpl.bom);
}
