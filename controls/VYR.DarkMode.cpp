#include "controls/VYR.DarkMode.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>

void ForceDarkAppMode() {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette p;
  p.setColor(QPalette::Window, QColor(38, 40, 39));
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(56, 56, 56));
  p.setColor(QPalette::AlternateBase, QColor(48, 48, 48));
  p.setColor(QPalette::ToolTipBase, QColor(32, 32, 32));
  p.setColor(QPalette::ToolTipText, Qt::white);
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::Button, QColor(48, 48, 48));
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Highlight, QColor(64, 110, 170));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
  QApplication::setPalette(p);
}

void ApplyDarkStyle(QWidget* container) { Q_UNUSED(container); }

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}
void TEdit::PaintDarkFrame() {}
void TEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  PaintDarkFrame();
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {}

void SetDarkField(QWidget* field) {
  QPalette p = field->palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
    p.setColor(role, QColor(48, 48, 48));
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(role, Qt::white);
  field->setPalette(p);
}
