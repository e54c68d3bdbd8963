#include "controls/float_spin_edit.h"

#include <QScopedValueRollback>
#include <cmath>

#include "base/money.h"

FloatSpinEdit::FloatSpinEdit(int decimals, QWidget* parent) : QDoubleSpinBox(parent) {
  setDecimals(decimals);
  setSingleStep(1.0);
  // "No bounds": far beyond what 32-bit grosz or thousandths can carry, so the handlers can
  // refuse an over-large value with a message instead of the spin box clamping it silently.
  setRange(-1e12, 1e12);
  setGroupSeparatorShown(false);
  setKeyboardTracking(true);
  setValue(0.0);
}

std::optional<qint64> FloatSpinEdit::typedScaled() const {
  return money::parseScaled(text(), decimals());
}

void FloatSpinEdit::setScaled(qint64 scaled) {
  // The double nearest the decimal, which the base class writes back with the field's decimals.
  setValue(static_cast<double>(scaled) / std::pow(10.0, decimals()));
}

std::optional<double> FloatSpinEdit::numberIn(const QString& text) const {
  // The scaled number the screens store, so what the field shows once left is what gets stored:
  // dividing the exact count by a power of ten gives the double nearest its decimal.
  const std::optional<qint64> scaled = money::parseScaled(text, decimals());
  if (!scaled) return std::nullopt;
  return static_cast<double>(*scaled) / std::pow(10.0, decimals());
}

bool FloatSpinEdit::holdsNumber(const QString& text) const {
  const std::optional<double> number = numberIn(text);
  return number && *number >= minimum() && *number <= maximum();
}

// Never Invalid, so nothing typed or pasted is blocked.
QValidator::State FloatSpinEdit::validate(QString& input, int&) const {
  return numberIn(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

double FloatSpinEdit::valueFromText(const QString& text) const {
  return numberIn(text).value_or(value());
}

QString FloatSpinEdit::textFromValue(double value) const {
  // Handling focus loss, Enter, hiding or the window's deactivation, the base class re-shows its
  // value in place of a text that is no number or one it had to clamp; that text stays as typed.
  if (handlingEvent_ && !holdsNumber(text())) return text();
  return QDoubleSpinBox::textFromValue(value);
}

// The base class drops the locale's group separator, which would read "1,2,3" as 123 under English.
void FloatSpinEdit::fixup(QString&) const {}

bool FloatSpinEdit::event(QEvent* event) {
  const QScopedValueRollback<bool> handling(handlingEvent_, true);
  return QDoubleSpinBox::event(event);
}

// The base class would step the last number the text held, out of sight behind the kept text.
QAbstractSpinBox::StepEnabled FloatSpinEdit::stepEnabled() const {
  return holdsNumber(text()) ? QDoubleSpinBox::stepEnabled() : StepNone;
}
