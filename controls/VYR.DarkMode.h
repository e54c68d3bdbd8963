#pragma once

#include <QComboBox>
#include <QLineEdit>

class QApplication;
class QWidget;

// The dark look of the standard controls.

// Dark colours used by the styling.
inline constexpr unsigned kDarkBackgroundRgb = 0x383838;  // RGB(56,56,56)
inline constexpr unsigned kFieldBackgroundRgb = 0x303030;  // RGB(48,48,48), the frames' fields

// The dark grey field of the module frames: background RGB(48,48,48), white text.
void SetDarkField(QWidget* field);

// Switches the whole application to a dark look (Fusion with a dark palette).
void ForceDarkAppMode();

// Gives every control below the container its dark look, depth first. Running it twice on the
// same tree changes nothing more.
void ApplyDarkStyle(QWidget* container);

// Edit variant: a borderless single-line edit with white text and a dark frame drawn around it.
class TEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr);
  virtual void PaintDarkFrame();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Combo-box variant: list-only boxes draw their items white on dark.
class TComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent = nullptr);
};
