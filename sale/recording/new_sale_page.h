#pragma once

#include <optional>

#include "sale/sale_page.h"

class DatePicker;
class FloatSpinEdit;
class QLabel;
class QPushButton;
class TComboBox;
class TEdit;

// "Dodaj": records a new sale, or stores the changed values of a sale chosen with "Popraw". Its
// line under the fields shows the income of the current limit period.
class NewSalePage : public SalePage {
  Q_OBJECT
 public:
  NewSalePage(SalesListAccess& list, QWidget* parent);

  // "Dodaj": stores the sale the fields describe, after every check; the list is reloaded either way.
  void Button1Click();
  void InsertSale(qint64 Date, qint64 Amount, qint64 Quantity, qint64 Tax, qint64 NIP, const QString& Product,
                  const QString& Unit);

  // "Popraw": the selected sale's values into the fields, to be stored under its number.
  void editSale();
  void saveEditedSale();
  void cancelEdit();
  // Ends a change of a sale that is no longer stored.
  void dropEditOfRemovedSale();
  bool isEditing() const { return editing_.has_value(); }
  // Today in the date field, as a new frame has it.
  void resetDate();

  QLabel* limitStatus() const { return limitStatus_; }

  struct Ui {
    QLabel* Label2 = nullptr;
    DatePicker* Dt_NewDate = nullptr;
    QLabel* Label4 = nullptr;
    FloatSpinEdit* FSE_NewAmount = nullptr;
    QLabel* Label14 = nullptr;
    FloatSpinEdit* SP_Quantity = nullptr;
    QLabel* Label17 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    QLabel* Label3 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    QLabel* Label5 = nullptr;
    TEdit* Edit_NewProduct = nullptr;
    QLabel* Label7 = nullptr;
    TEdit* Edit_NewNip = nullptr;
    QPushButton* Button1 = nullptr;
  } ui;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The sale the fields describe, after every check "Dodaj" makes; nothing when refused (the user
  // has been told why).
  std::optional<store::NewSale> enteredSale();
  void setEditing(std::optional<qint64> saleId);
  // The units of the stored sales after the fixed ones, once.
  void offerStoredUnits();
  // Adds a unit to the list unless it is there already (letter case aside); true when added.
  bool offerUnit(const QString& unit);

  QLabel* limitStatus_ = nullptr;  // the current period's income
  QPushButton* saveSaleButton_ = nullptr;
  QPushButton* cancelEditButton_ = nullptr;
  std::optional<qint64> editing_;  // the sale the page is changing
  bool storedUnitsOffered_ = false;
};
