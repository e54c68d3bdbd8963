#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opening a file or address with the desktop's default application; tests replace the opener.
namespace desktop {
// True when the opener started: for a local file on Linux, when `xdg-open` did not end with an
// error within 5 seconds (still running then counts as started).
bool open(const QUrl& url);
using Opener = std::function<bool(const QUrl&)>;
// True while open() waits for the opener's verdict (the window must not go meanwhile).
bool waiting();
// Installs an opener (an empty one restores the desktop's). Returns the previous one.
Opener setOpener(Opener opener);

// Opens a finished file (a PDF) with the opener. When it cannot be opened, says "Zapisano plik
// <ścieżka>, ale nie udało się go otworzyć." with a button "Otwórz folder" that opens the file's
// folder with the opener. True when the file opened.
bool openFile(const QString& path);
}  // namespace desktop
