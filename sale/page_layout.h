#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "controls/VYR.DarkMode.h"
#include "controls/scaling.h"

// Placing the controls of the sales frame's pages at their design positions.
namespace pagelayout {

inline constexpr int kFieldHeight = 38;  // design height of the pages' fields

inline QLabel* addLabel(QWidget* page, const char* name, const QString& text, int x, int y) {
  auto* l = new QLabel(text, page);
  l->setObjectName(QString::fromLatin1(name));
  l->move(dp(x), dp(y));
  l->adjustSize();
  return l;
}

template <typename W>
W* place(W* w, const char* name, int x, int y, int width, int height = kFieldHeight) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(dp(x), dp(y), dp(width), dp(height));
  return w;
}

template <typename W>
W* darkField(W* field) {
  setDarkField(field);
  return field;
}

}  // namespace pagelayout
