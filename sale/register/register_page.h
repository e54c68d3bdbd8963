#pragma once

#include "sale/register/sales_register.h"
#include "sale/sale_page.h"

class QLabel;
class QPushButton;
class QSpinBox;
class TComboBox;

// "Ewidencja": the register of sales for the tax office, for a month, a quarter or a year, as PDF
// and as CSV.
class RegisterPage : public SalePage {
  Q_OBJECT
 public:
  RegisterPage(SalesListAccess& list, QWidget* parent);

  void registerPdf();
  void registerCsv();
  ledger::Period chosenPeriod() const;

 private:
  // The months or the quarters of the chosen kind, the one holding the given month selected.
  void fillParts(int month);

  TComboBox* registerKind_ = nullptr;
  QSpinBox* registerYear_ = nullptr;
  TComboBox* registerPart_ = nullptr;  // each item's data: the part's first month
  QLabel* registerRange_ = nullptr;    // the chosen period's first and last day
  QPushButton* registerPdfButton_ = nullptr;
  QPushButton* registerCsvButton_ = nullptr;
};
