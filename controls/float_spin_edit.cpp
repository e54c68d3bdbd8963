#include "controls/float_spin_edit.h"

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
