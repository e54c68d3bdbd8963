/*
 * Makes the program's default locale Polish (Poland), whatever the desktop's.
 */
#include "base/polish_locale.h"

#include <QLocale>

void usePolishLocale() {
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}
