#pragma once

#include <QDoubleSpinBox>
#include <optional>

// A floating-point spin edit: fixed decimals, step 1, bounds wide enough for every value the
// store can hold, the system locale's decimal separator, no grouping.
//
// Typed text is read by money::parseScaled, whatever the locale: "," and "." both work as the
// decimal sign and spaces are ignored. The field never blocks or rewrites what is typed. Once it is
// left, a number shows as it will be stored; any other text stays as typed, so that the screen
// refuses it with a message instead of reading the last number the field held.
class FloatSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit FloatSpinEdit(int decimals = 2, QWidget* parent = nullptr);

  // The typed number as a whole count of the field's last decimal (grosz with two decimals,
  // thousandths with three), read straight from the text and rounded on its digits; nullopt when
  // the text is not a number, a 64-bit bound when it is one too large. Screens read this, not
  // value(), which keeps the last number while the text is none and clamps one beyond the bounds.
  std::optional<qint64> typedScaled() const;
  // Shows a scaled number (grosz, thousandths) as the field's decimals, so that typedScaled()
  // reads it back unchanged.
  void setScaled(qint64 scaled);

  QValidator::State validate(QString& input, int& pos) const override;
  double valueFromText(const QString& text) const override;
  QString textFromValue(double value) const override;
  void fixup(QString& input) const override;

 protected:
  bool event(QEvent* event) override;
  StepEnabled stepEnabled() const override;

 private:
  std::optional<double> numberIn(const QString& text) const;
  // A number within the field's bounds: the only text the base class may replace or step from.
  bool holdsNumber(const QString& text) const;

  bool handlingEvent_ = false;
};
