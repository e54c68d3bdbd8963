#pragma once

#include "sale/sale_page.h"

class DatePicker;
class FloatSpinEdit;
class QLabel;
class QPushButton;
class TEdit;

// "Szukaj": narrows the frame's list to a date range, a price range, a product pattern and a NIP.
class SearchPage : public SalePage {
  Q_OBJECT
 public:
  SearchPage(SalesListAccess& list, QWidget* parent);

  // Searches with the filters the page holds, or says why it cannot.
  void Button2Click();
  // The end of the date range back at today, as every opening of the page has it.
  void resetDateTo();

  struct Ui {
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    DatePicker* Dt_From = nullptr;
    DatePicker* DT_To = nullptr;
    QLabel* Label11 = nullptr;
    FloatSpinEdit* FSE_AmountFrom = nullptr;
    FloatSpinEdit* FSE_AmountTo = nullptr;
    QLabel* Label12 = nullptr;
    TEdit* Edit_SearchName = nullptr;
    QLabel* Lbl_NIP = nullptr;
    TEdit* Edit_SearchNip = nullptr;
    QPushButton* Button2 = nullptr;
  } ui;
};
