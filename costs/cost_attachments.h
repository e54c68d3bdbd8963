#pragma once

#include <QString>

// The copies of the costs' documents (a scan, a photo, a PDF) kept beside the database, in
// Koszty/<rok>/; the file chosen is copied, never moved or changed.
namespace costs {

// AppDataDir + "Koszty/<year>/".
QString attachmentsDir(int year);
// Copies source into attachmentsDir(year) under its own name, or with " (2)", " (3)", … before the
// extension when that name is taken, and returns the copy's path relative to the data folder
// ("Koszty/2026/paragon.jpg"). A missing or unreadable source, or a failed copy, throws AppError
// and leaves nothing of the attempt.
QString keepAttachment(const QString& source, int year);
// The full path of a kept copy.
QString attachmentPath(const QString& stored);
// Whether the text names a kept copy rather than a file still to be copied.
bool isKeptAttachment(const QString& text);

}  // namespace costs
