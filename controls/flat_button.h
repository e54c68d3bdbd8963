#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The flat owner-drawn button of the title bar, the module column and the frames' toolbars:
// square corners, no border, bold caption with a soft shadow, darker background on hover.
class FlatButton : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)
 public:
  explicit FlatButton(const QString& caption = QString(), QWidget* parent = nullptr);

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  void setGlyph(const QPixmap& glyph);
  QPixmap glyph() const { return glyph_; }
  // Glyph at the left edge (toolbars) or centred when there is no caption (title bar).
  void setGlyphAtLeft(bool left) { glyphAtLeft_ = left; }
  QSize sizeHint() const override;
  // The button of the page or module on show: drawn pressed, with an accent line on one edge.
  void setCurrent(bool current);
  bool isCurrent() const { return current_; }
  void setCurrentMarkEdge(Qt::Edge edge) { currentEdge_ = edge; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  int tag_ = 0;
  QPixmap glyph_;
  bool glyphAtLeft_ = true;
  bool hover_ = false;
  bool current_ = false;
  bool keyboardFocus_ = false;  // focus came by Tab, so it is shown
  Qt::Edge currentEdge_ = Qt::BottomEdge;
};
