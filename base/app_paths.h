#pragma once

#include <QString>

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
// Runs the converter on HtmlPath to make PdfPath and returns when it has ended.
// A converter still running after timeoutMs is stopped and reported as an error.
void RunPdfConverter(const QString& HtmlPath, const QString& PdfPath, int timeoutMs = 120000);
