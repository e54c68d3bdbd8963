#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

class QApplication;
class QStyle;
class QWidget;

// The dark look of the standard controls.

// Dark colours used by the styling.
inline constexpr unsigned kDarkBackgroundRgb = 0x383838;   // RGB(56,56,56)
inline constexpr unsigned kFieldBackgroundRgb = 0x303030;  // RGB(48,48,48), the frames' fields

// The dark grey field of the module frames: background RGB(48,48,48), white text.
void setDarkField(QWidget* field);

// Fusion, with the lists' tick boxes framed so that they show on the dark background.
QStyle* createDarkStyle();

// Switches the whole application to a dark look (the style above with a dark palette).
void ForceDarkAppMode();

// Gives every control below the container its dark look, depth first. Running it twice on the
// same tree changes nothing more.
void ApplyDarkStyle(QWidget* container);

// Edit variant: after every paint it draws a dark frame on its parent, reaching 2 pixels beyond
// the edit on each side; ApplyDarkStyle makes it borderless with white text.
class TEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr);
  ~TEdit() override;
  virtual void PaintDarkFrame();
  // The parent's child that carries the frame, once the edit has painted.
  QWidget* darkFrame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QPointer<QWidget> frame_;
};

// Combo-box variant: ApplyDarkStyle makes a list-only box owner-drawn, every item white on the
// dark background with a fixed item height; a box that allows typing keeps its look.
class TComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent = nullptr);
  bool ownerDrawn() const;
  void makeOwnerDrawn();
};
