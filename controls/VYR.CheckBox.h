#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The program's own two-state control: a small rounded check box or a pill-shaped toggle
// switch with a round knob, with its caption. It draws itself completely, antialiased, into an
// off-screen image copied to the screen in one step.
class TVYRCheckbox : public QWidget {
  Q_OBJECT
 public:
  // The names are part of the form descriptions and stay exactly so.
  enum TVYRCheckboxStyle { Checkbox = 0, ToogleButton_Left = 1, ToogleButton_Right = 2 };
  Q_ENUM(TVYRCheckboxStyle)

 private:
  Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
  Q_PROPERTY(TVYRCheckboxStyle CheckBoxStyle READ CheckBoxStyle WRITE SetCheckBoxStyle)
  Q_PROPERTY(QColor ColorInner READ ColorInner WRITE SetColorInner)
  Q_PROPERTY(QColor ColorOuter READ ColorOuter WRITE SetColorOuter)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)

 public:
  // The owner becomes the parent.
  explicit TVYRCheckbox(QWidget* owner = nullptr);

  bool Checked() const { return checked_; }
  // Stores a new value; repaints at once in either case.
  void SetChecked(bool checked);
  TVYRCheckboxStyle CheckBoxStyle() const { return style_; }
  // Stores the style; the new look shows at the next repaint.
  void SetCheckBoxStyle(TVYRCheckboxStyle style) { style_ = style; }
  QColor ColorInner() const { return colorInner_; }
  // Only a different colour is stored, and then the control repaints at once.
  void SetColorInner(const QColor& color);
  QColor ColorOuter() const { return colorOuter_; }
  void SetColorOuter(const QColor& color);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& color);

  // The fixed height of the program's instances (minimum and maximum height alike).
  void setFixedControlHeight(int height);

  // Clicks the control as a mouse click does: clicked() first, then the toggle when enabled.
  void clickControl();

  // The control's current look, exactly as a paint draws it (at one image pixel per logical
  // pixel unless a device pixel ratio is given).
  QImage renderImage(qreal devicePixelRatio = 1.0) const;
  // How many times the control has painted itself (repaints that ran at once are counted too).
  int paintCount() const { return paintCount_; }

 signals:
  // A click: fired before Checked is inverted.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void repaintNow();

  bool checked_ = false;
  TVYRCheckboxStyle style_ = Checkbox;
  QColor colorInner_ = QColor(255, 255, 255);
  QColor colorOuter_ = QColor(0, 0, 0);
  QColor fontColor_ = QColor(0, 0, 0);
  QString caption_;
  bool focused_ = false;
  bool pressed_ = false;
  int paintCount_ = 0;
};
