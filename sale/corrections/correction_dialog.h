#pragma once

#include <QDialog>

#include "sale/corrections/sale_corrections.h"

class DatePicker;
class FloatSpinEdit;

// Asks for the day of a correction and the quantity it takes back: the day today, but never before
// the sale; the quantity all that is left to take back.
class CorrectionDialog : public QDialog {
  Q_OBJECT
 public:
  CorrectionDialog(const CorrectionStart& start, QWidget* parent);

  DatePicker* datePicker() const { return date_; }
  FloatSpinEdit* quantityField() const { return quantity_; }

 private:
  DatePicker* date_ = nullptr;
  FloatSpinEdit* quantity_ = nullptr;
};
