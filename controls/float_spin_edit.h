#pragma once

#include <QDoubleSpinBox>

// A floating-point spin edit: fixed decimals, step 1, bounds wide enough for every value the
// store can hold, the system locale's decimal separator, no grouping.
class FloatSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit FloatSpinEdit(int decimals = 2, QWidget* parent = nullptr);
};
