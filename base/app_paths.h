#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

// Where the program keeps its data, and the run of the HTML-to-PDF converter.

// Set once by InitAppFolders; AppDataDir ends with a separator, empty when unknown.
extern QString AppDataDir;
extern QString DatabaseFile;

// Per-user (AllUsers false) or machine-wide data folder + "Quillmoor/Tallyrook/", or empty text.
QString GetAppDataDir(bool AllUsers);
// GetAppDataDir(AllUsers) + "qm_tallyrook.db".
QString GetDatabaseFile(bool AllUsers);
// AppDataDir + "Documents/".
QString DocumentsDir();
// Sets DatabaseFile and AppDataDir and creates the folders that are missing.
void InitAppFolders();

// The converter's program name; a bare name is looked up on the PATH.
extern QString pdfConverterProgram;
// What the converter is given: its options, then the HTML file and the PDF file to make.
QStringList pdfConverterArguments(const QString& htmlPath, const QString& pdfPath);
// Runs the converter on HtmlPath to make PdfPath and returns when it has ended well: a normal end
// with exit code 0. Anything else throws AppError, and so does a converter still running after
// timeoutMs, which is stopped together with every process it started; a cancelled wait throws
// Cancelled. What it wrote is the caller's to check and to clear away.
void RunPdfConverter(const QString& HtmlPath, const QString& PdfPath, int timeoutMs = 120000);

enum class ConverterWaitResult { Finished, TimedOut, Cancelled };
// How the run waits for the converter: until it ends, the time-out passes or the wait is cancelled.
using ConverterWait = std::function<ConverterWaitResult(QProcess& process, int timeoutMs)>;
// Installs the wait (an empty one restores the plain blocking wait). Screens install one that keeps
// the window drawing and lets the user cancel.
void setConverterWait(ConverterWait wait);
