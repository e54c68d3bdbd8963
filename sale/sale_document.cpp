#include "sale/sale_document.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "app/app_paths.h"
#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/errors.h"
#include "sale/amount_words.h"
#include "store/db_store.h"
#include "store/encodings.h"

namespace {

std::optional<QStringList> g_templateFolders;

const QByteArray kBom("\xEF\xBB\xBF");

// The converter blocks the window; the cursor says so. Only where a GUI application runs.
class BusyCursor {
 public:
  BusyCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (active_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~BusyCursor() {
    if (active_) QGuiApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool active_;
};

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

struct TemplateText {
  QStringList lines;
  bool bom = false;
};

// Line ends CR LF, LF or CR; a break at the end of the file opens no extra line.
TemplateText ReadTemplate(const QString& name) {
  QString path = FindTemplateFile(name);
  // Not found anywhere: opening it where it was first looked for gives the system's reason.
  if (path.isEmpty()) path = QDir(TemplateFolders().value(0, QDir::currentPath())).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Unable to open file \"%1\": %2").arg(name, file.errorString()));
  QByteArray bytes = file.readAll();
  TemplateText result;
  if (bytes.startsWith(kBom)) {
    result.bom = true;
    bytes.remove(0, kBom.size());
  }
  QString text = QString::fromUtf8(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  if (!text.isEmpty() || !bytes.isEmpty()) result.lines = text.split(QLatin1Char('\n'));
  return result;
}

void WriteHtml(const QString& path, const QStringList& lines, bool bom) {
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

int DocumentId(const QString& text) {
  const std::optional<qint64> id = enc::ParseWholeNumber(text.trimmed());
  if (!id || !enc::FitsInt32(*id)) throw AppError(QStringLiteral("\"%1\" nie jest numerem dokumentu").arg(text));
  return static_cast<int>(*id);
}

}  // namespace

SaleDocumentRecord ReadSaleDocument(int id) {
  SaleDocumentRecord record;
  DbQuery->SetSQL(QStringLiteral("select * from sale_document WHERE ID = :ID;"));
  DbQuery->BindInt32(QStringLiteral("ID"), id);
  DbQuery->Open();
  if (!DbQuery->Eof()) {
    record.found = true;
    record.buyer = DbQuery->AsText(1);
    const qint64 date = DbQuery->AsInt64(2);
    if (!enc::FitsInt32(date)) {
      DbQuery->Close();
      throw DbError(QStringLiteral("Data dokumentu %1 jest poza zakresem").arg(date));
    }
    record.date = date;
  }
  DbQuery->Close();
  return record;
}

DetailRows BuildDetailRows(int id) {
  DetailRows result;
  DbQuery->SetSQL(QStringLiteral("select Product, Amount, Quantity, Unit, Amount_Total from sale WHERE Doc_ID = :ID;"));
  DbQuery->BindInt32(QStringLiteral("ID"), id);
  DbQuery->Open();
  double totalGrosz = 0.0;
  int n = 0;
  while (!DbQuery->Eof()) {
    const double rowTotal = DbQuery->AsDouble(4);
    totalGrosz += rowTotal;
    result.rows += QStringLiteral("<tr><td>") + QString::number(++n) + QStringLiteral("</td><td>") +
                   HtmlText(DbQuery->AsText(0)) + QStringLiteral("</td><td>") + HtmlText(DbQuery->AsText(3)) +
                   QStringLiteral("</td><td>") + enc::FixedNumber(DbQuery->AsInt64(2) / 1000.0, 3) +
                   QStringLiteral("</td><td>") + enc::FixedNumber(DbQuery->AsInt64(1) / 100.0, 2) +
                   QStringLiteral("</td><td>") + enc::FixedNumber(rowTotal / 100.0, 2) + QStringLiteral("</td></tr>");
    DbQuery->Next();
  }
  DbQuery->Close();
  result.total = totalGrosz / 100.0;
  return result;
}

QStringList FillTemplate(const QStringList& lines, const TemplateValues& values) {
  QStringList filled;
  filled.reserve(lines.size());
  for (QString line : lines) {
    for (const auto& [placeholder, value] : values) line.replace(placeholder, value, Qt::CaseInsensitive);
    filled << line;
  }
  return filled;
}

QString HtmlText(const QString& text) {
  QString html = text.toHtmlEscaped();
  // Lines are stored ended by CR LF; a lone LF or CR is a line break too.
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
  html.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
  html.replace(QLatin1Char('\r'), QStringLiteral("<br />"));
  return html;
}

QStringList TemplateFolders() {
  if (g_templateFolders) return *g_templateFolders;
  QStringList folders{QDir::currentPath(), QStringLiteral(TALLYROOK_DATA_INSTALL_DIR)};
  if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
  folders << QStringLiteral(TALLYROOK_SOURCE_DATA_DIR);
  return folders;
}

void SetTemplateFolders(std::optional<QStringList> folders) {
  g_templateFolders = std::move(folders);
}

QString FindTemplateFile(const QString& name) {
  for (const QString& folder : TemplateFolders()) {
    const QFileInfo candidate(QDir(folder), name);
    if (candidate.isFile()) return candidate.absoluteFilePath();
  }
  return {};
}

QString DocumentBaseName(bool invoice, int id, int year) {
  return DocumentsDir() + (invoice ? QStringLiteral("f_") : QStringLiteral("r_")) + QString::number(id) +
         QLatin1Char('_') + QString::number(year);
}

QString RenderSaleDocument(const QString& documentIdText, const QString& transactionDateText, bool invoice) {
  if (documentIdText.trimmed().isEmpty()) {
    dialogs::ShowMessage(kMsgSelectDocumentSale);
    return {};
  }
  const QString templateName = (invoice ? QStringLiteral("f_") : QStringLiteral("r_")) + QStringLiteral("template.dat");
  const int id = DocumentId(documentIdText);

  const SaleDocumentRecord document = ReadSaleDocument(id);
  // Without its row the document has neither buyer nor date: nothing sound to print.
  if (!document.found) throw AppError(QStringLiteral("Dokument sprzedaży nr %1 nie istnieje").arg(id));
  const QDate documentDate = enc::SecondsToDate(document.date);
  const QString city = ReadSetting(QStringLiteral("Doc_City"));
  const QString seller = ReadSetting(QStringLiteral("Seller"));
  const DetailRows details = BuildDetailRows(id);
  const TemplateText tpl = ReadTemplate(templateName);

  const TemplateValues values = {
      {QStringLiteral("{DOCUMENT_ID}"), QString::number(id) + QLatin1Char('/') + QString::number(documentDate.year())},
      {QStringLiteral("{CITY}"), HtmlText(city)},
      {QStringLiteral("{DOC_DATE}"), enc::SecondsToDateText(document.date)},
      {QStringLiteral("{TRANSACTION_DATE}"), HtmlText(transactionDateText)},
      {QStringLiteral("{SELLER_DATA}"), HtmlText(seller)},
      {QStringLiteral("{BUYER_DATA}"), HtmlText(document.buyer)},
      {QStringLiteral("{TRANSACTION_DETAILS_ROW}"), details.rows},
      {QStringLiteral("{TOTAL_D}"), enc::FixedNumber(details.total, 2)},
      {QStringLiteral("{TOTAL_S}"), AmountInWords(details.total)},
  };
  const QStringList html = FillTemplate(tpl.lines, values);

  QDir().mkpath(DocumentsDir());
  const QString base = DocumentBaseName(invoice, id, documentDate.year());
  const QString htmlPath = base + QStringLiteral(".html");
  const QString pdfPath = base + QStringLiteral(".pdf");
  // A PDF left from an earlier rendering must not pass for this one's result.
  if (QFileInfo::exists(pdfPath) && !QFile::remove(pdfPath))
    throw AppError(QStringLiteral("Nie można zastąpić pliku \"%1\". Zamknij go i spróbuj ponownie.").arg(pdfPath));
  {
    RemoveOnExit removeHtml(htmlPath);
    WriteHtml(htmlPath, html, tpl.bom);
    BusyCursor busy;
    RunPdfConverter(htmlPath, pdfPath);
  }
  const QFileInfo pdf(pdfPath);
  if (!pdf.isFile() || pdf.size() == 0)
    throw AppError(QStringLiteral("Nie udało się utworzyć pliku PDF \"%1\".").arg(pdfPath));
  desktop::Open(QUrl::fromLocalFile(pdfPath));
  return pdfPath;
}
