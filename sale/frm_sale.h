#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "sale/sale_page.h"

class QLabel;
class QStackedWidget;
class QTreeView;
class BuyersPage;
class CorrectionsPage;
class DocumentPage;
class DocumentsListPage;
class FlatButton;
class ImportPage;
class IncomeLimitsPage;
class KsefSettingsPage;
class ListProxy;
class NewSalePage;
class RegisterPage;
class SalesModel;
class SearchPage;
class SellerPage;
class TEdit;
class TemplatePage;

// The sales register of the unregistered business activity: the list of sales, the toolbars and
// the page stack. Each capability is a page of its own (sale/recording, sale/documents,
// sale/corrections, sale/register, sale/import, sale/limits); the pages reach the list through
// SalesListAccess and report a change of the sales, on which the frame reloads the list, the
// current limit line and the sum.
class TFrame_Sale : public QWidget, public SalesListAccess {
  Q_OBJECT
 public:
  explicit TFrame_Sale(QWidget* parent = nullptr);

  // First load: every sale, today in the date pickers, the entry page with the current limit.
  void InitFrame();

  // Toolbar: "Dodaj", "Szukaj", "Sumuj", "Rachunek", "Limity", "Ustawienia".
  void BCButtonFocus5Click();
  void BCButtonFocus6Click();
  void BCButtonFocus7Click();
  void BCButtonFocus8Click();
  void BCButtonFocus9Click();
  void BCButtonFocus10Click();

  // Every sale, newest first.
  void LoadSales();

  // SalesListAccess
  std::optional<store::SaleRecord> selectedSale() const override;
  std::vector<store::SaleRecord> tickedSales() const override;
  void SearchSales(qint64 DateFrom, qint64 DateTo, qint64 AmountFrom, qint64 AmountTo, qint64 Nip,
                   QString Product) override;
  void showPage(QWidget* page) override;

  SalesModel* sales() const { return salesModel_; }

  // The pages; Page1 to Page6 are the form's own.
  SearchPage* searchPage() const { return search_; }
  NewSalePage* newSalePage() const { return newSale_; }
  DocumentPage* documentPage() const { return document_; }
  IncomeLimitsPage* limitsPage() const { return limits_; }
  SellerPage* sellerPage() const { return seller_; }
  CorrectionsPage* correctionsPage() const { return corrections_; }
  DocumentsListPage* documentsListPage() const { return documentsList_; }
  RegisterPage* registerPage() const { return register_; }
  BuyersPage* buyersPage() const { return buyers_; }
  ImportPage* importPage() const { return import_; }
  KsefSettingsPage* ksefSettingsPage() const { return ksef_; }

  // The frame's controls, by the names the form gives them.
  struct Ui {
    QLabel* Label1 = nullptr;
    QTreeView* ListView2 = nullptr;
    QWidget* Panel1 = nullptr;
    FlatButton* BCButtonFocus5 = nullptr;
    FlatButton* BCButtonFocus6 = nullptr;
    FlatButton* BCButtonFocus7 = nullptr;
    TEdit* Edt_Sum = nullptr;
    FlatButton* BCButtonFocus8 = nullptr;
    FlatButton* BCButtonFocus9 = nullptr;
    FlatButton* BCButtonFocus10 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Page1 = nullptr;
    QWidget* Page2 = nullptr;
    QWidget* Page3 = nullptr;
    QWidget* Page4 = nullptr;
    QWidget* Page5 = nullptr;
    QWidget* Page6 = nullptr;
  } ui;

 private:
  // The stored sales changed: the list, the current limit line and the sum follow.
  void followSalesChange();
  void refreshLimitLine();
  // The model's row of the one selected sale; -1 unless exactly one is selected.
  int selectedSaleRow() const;

  SalesModel* salesModel_ = nullptr;
  ListProxy* salesProxy_ = nullptr;  // what the list shows of it: sorted, filtered
  QLabel* noSalesFound_ = nullptr;   // in the list's place after a search that found nothing
  bool listHoldsEverySale_ = false;  // loaded whole, not a search's result

  SearchPage* search_ = nullptr;
  NewSalePage* newSale_ = nullptr;
  DocumentPage* document_ = nullptr;
  IncomeLimitsPage* limits_ = nullptr;
  TemplatePage* template_ = nullptr;
  SellerPage* seller_ = nullptr;
  CorrectionsPage* corrections_ = nullptr;
  DocumentsListPage* documentsList_ = nullptr;
  RegisterPage* register_ = nullptr;
  BuyersPage* buyers_ = nullptr;
  ImportPage* import_ = nullptr;
  KsefSettingsPage* ksef_ = nullptr;
};
