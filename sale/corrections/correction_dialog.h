#pragma once

#include <QDialog>

#include "sale/corrections/sale_corrections.h"

class DatePicker;
class FloatSpinEdit;
class TEdit;

// Asks for the day of a correction, the quantity it takes back and why: the day today, but never
// before the sale; the quantity all that is left to take back.
class CorrectionDialog : public QDialog {
  Q_OBJECT
 public:
  CorrectionDialog(const CorrectionStart& start, QWidget* parent);

  DatePicker* datePicker() const { return date_; }
  FloatSpinEdit* quantityField() const { return quantity_; }
  // Why the sale is corrected; printed on the correcting document.
  TEdit* reasonField() const { return reason_; }

 private:
  DatePicker* date_ = nullptr;
  FloatSpinEdit* quantity_ = nullptr;
  TEdit* reason_ = nullptr;
};
