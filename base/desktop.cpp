#include "base/desktop.h"

#include <QDesktopServices>

namespace desktop {
namespace {
Opener g_opener;
}

bool open(const QUrl& url) {
  return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

Opener setOpener(Opener opener) {
  Opener previous = std::move(g_opener);
  g_opener = std::move(opener);
  return previous;
}
}  // namespace desktop
