#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "store/costs_store.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class ConfirmationLabel;
class CostsModel;
class DatePicker;
class FlatButton;
class FloatSpinEdit;
class ListProxy;
class TComboBox;
class TEdit;

// "Działalność - koszty": the costs of the activity with their documents, and the year's revenue,
// costs and income for the tax return. The list on top, the pages below, as in the donations.
class TFrame_Costs : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_Costs(QWidget* parent = nullptr);

  // First load: every cost, then the add page.
  void initCosts();
  void loadCosts();

  // "Dodaj" (or "Zapisz" while a cost is being changed).
  void addCost();
  // "Popraw": the selected cost into the add page's fields.
  void editCost();
  void cancelEdit();
  bool isEditing() const { return editing_.has_value(); }
  void deleteCost();
  void searchCosts();
  void sumCosts();
  // "Dołącz plik…": the file to copy when the cost is stored.
  void chooseAttachment();
  // Opens the kept copy of the cost in the model's row.
  void openAttachment(int modelRow);
  void showHistory();
  void showSummary();
  void refreshSummary();
  void summaryPdf();
  void summaryCsv();

  CostsModel* model() const { return model_; }

  // The frame's controls, by their names.
  struct Ui {
    QLabel* Label1 = nullptr;
    QTreeView* ListCosts = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    FlatButton* Button_CostPageAdd = nullptr;
    FlatButton* Button_CostPageSearch = nullptr;
    FlatButton* Button_SumCosts = nullptr;
    TEdit* Edt_CostSum = nullptr;
    FlatButton* Button_EditCost = nullptr;
    FlatButton* Button_DeleteCost = nullptr;
    FlatButton* Button_CostPageHistory = nullptr;
    FlatButton* Button_CostPageSummary = nullptr;
    // "Szukaj".
    QWidget* Page_CostSearch = nullptr;
    DatePicker* Dt_CostFrom = nullptr;
    DatePicker* Dt_CostTo = nullptr;
    TComboBox* Cmb_CostSearchCategory = nullptr;
    TEdit* Edit_CostSearchText = nullptr;
    QPushButton* Button_SearchCosts = nullptr;
    // "Dodaj".
    QWidget* Page_CostAdd = nullptr;
    DatePicker* Dt_CostDate = nullptr;
    TEdit* Edit_CostDocument = nullptr;
    TEdit* Edit_CostSeller = nullptr;
    TEdit* Edit_CostSellerNip = nullptr;
    TEdit* Edit_CostDescription = nullptr;
    FloatSpinEdit* FSE_CostAmount = nullptr;
    TComboBox* Cmb_CostCategory = nullptr;
    TEdit* Edit_CostAttachment = nullptr;
    QPushButton* Button_CostAttach = nullptr;
    QPushButton* Button_AddCost = nullptr;
    QPushButton* Button_CancelCostEdit = nullptr;
    ConfirmationLabel* Lbl_CostStored = nullptr;
    // "Historia".
    QWidget* Page_CostHistory = nullptr;
    QTreeView* ListCostHistory = nullptr;
    // "Podsumowanie roku".
    QWidget* Page_YearSummary = nullptr;
    QSpinBox* SP_SummaryYear = nullptr;
    QTreeView* ListYearSummary = nullptr;
    QLabel* Lbl_SummaryTaxReturn = nullptr;
    QPushButton* Button_SummaryPdf = nullptr;
    QPushButton* Button_SummaryCsv = nullptr;
  } ui;

 private:
  void buildSearchPage();
  void buildAddPage();
  void buildHistoryPage();
  void buildSummaryPage();
  // The categories offered: the fixed ones, then those typed with stored costs.
  void offerCategories();
  // The cost the add page's fields describe, after every check; nothing when refused (the user has
  // been told why). The attachment is the text of its field, a kept copy or a file to copy.
  std::optional<store::NewCost> enteredCost();
  // The attachment field's file copied into the costs' folder, unless it is the kept copy already.
  QString keptAttachment(const store::NewCost& cost);
  // The text names the kept copy of the cost being changed.
  bool isEditedAttachment(const QString& text) const {
    return editing_ && !text.isEmpty() && text == editedAttachment_;
  }
  void setEditing(std::optional<qint64> costId);
  void clearEntry();
  // The cost of the list's current row, or nothing (the user has been told).
  std::optional<store::CostRow> selectedCost();

  CostsModel* model_ = nullptr;
  ListProxy* proxy_ = nullptr;
  QStandardItemModel* historyModel_ = nullptr;
  QStandardItemModel* summaryModel_ = nullptr;
  std::optional<qint64> editing_;  // the cost the add page is changing
  QString editedAttachment_;       // that cost's kept copy, as stored
};
