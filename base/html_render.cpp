#include "base/html_render.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/app_paths.h"
#include "base/errors.h"
#include "base/file_write.h"
#include "base/memo_text.h"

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
  files::writeFile(path, bytes);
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
  return *renderHtmlToPdf(base, html, bom, [](const QString&) { return true; });
}

std::optional<QString> renderHtmlToPdf(const QString& base, const QStringList& html, bool bom,
                                       const PdfCheck& check) {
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
  if (!check(partPath)) return std::nullopt;
  files::replaceFile(partPath, pdfPath);
  return pdfPath;
}

int pdfPageCount(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = file.readAll();
  if (!bytes.startsWith("%PDF")) return 0;
  // "/Type /Page" opens every page's dictionary; "/Type /Pages" the tree above them.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
  int pages = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(bytes)); it.hasNext(); it.next()) ++pages;
  return pages;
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
