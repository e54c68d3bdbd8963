#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// HTML filled in from a template file and turned into PDF by the outside converter: what the
// documents and the register both print through.

// Placeholder and value pairs, applied in their order.
using TemplateValues = std::vector<std::pair<QString, QString>>;
// Replaces every placeholder in every line, ignoring case, in one pass: a value put in is never
// searched again, so user text that looks like a placeholder prints as typed.
QStringList fillTemplate(const QStringList& lines, const TemplateValues& values);
// User text made safe for HTML, then its line breaks turned into "<br />".
QString htmlText(const QString& text);

// The folders searched for a template, in order: the current folder, the installed data folder,
// share/tallyrook beside the executable's bin/ folder, the executable's folder and the source
// tree's data folder.
QStringList templateFolders();
// Replaces the folders above (nullopt restores them); for tests.
void setTemplateFolders(std::optional<QStringList> folders);
// The full path of the first template of that name, or empty text.
QString findTemplateFile(const QString& name);

// A template's lines, and whether the file began with a UTF-8 byte-order mark.
struct TemplateText {
  QStringList lines;
  bool bom = false;
};
// The template of that name from the first folder holding it. A missing or unreadable file throws
// AppError.
TemplateText readTemplate(const QString& name);

// Writes the HTML lines to base + ".html" (after a byte-order mark when bom), has the converter
// make base + ".pdf.part" from it and puts that in place of base + ".pdf" when it is whole; returns
// the PDF's path. Whatever happens, the HTML and the partial PDF go and an earlier PDF is kept
// unless replaced whole. Failures throw AppError (Cancelled when the user stopped the converter).
QString renderHtmlToPdf(const QString& base, const QStringList& html, bool bom);
// The same, but the finished PDF takes its name only when check, given the finished file, accepts
// it; otherwise it goes, the earlier PDF stays, and nothing is returned.
using PdfCheck = std::function<bool(const QString& pdfPath)>;
std::optional<QString> renderHtmlToPdf(const QString& base, const QStringList& html, bool bom, const PdfCheck& check);

// The number of pages of a PDF as the converter writes it (every page an object of its own), or 0
// when the file is no such PDF.
int pdfPageCount(const QString& path);
