#pragma once

#include <QUrl>
#include <functional>

// Opening a file or address with the desktop's default application; tests replace the opener.
namespace desktop {
bool open(const QUrl& url);
using Opener = std::function<bool(const QUrl&)>;
// Installs an opener (an empty one restores the desktop's). Returns the previous one.
Opener setOpener(Opener opener);
}  // namespace desktop
