/*
 * Assembles the sales module: a register frame with a sales list over SalesModel through a
 * sortable proxy, two rows of buttons and a stack of pages. Each sale page receives this frame as
 * its access to the list. The toolbar handlers switch the stack by index, which relies on Page1 to
 * Page6 being added first and in that order; the further pages are shown by widget. Any page's
 * salesChanged reloads the whole list. listHoldsEverySale_, set by LoadSales and cleared by
 * SearchSales, tells refreshLimitLine whether the model's rows can stand in for a database read.
 */
#include "sale/frm_sale.h"

#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>

#include "base/encodings.h"
#include "base/guard.h"
#include "base/money.h"
#include "controls/VYR.DarkMode.h"
#include "controls/flat_button.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "sale/corrections/corrections_page.h"
#include "sale/documents/buyers_page.h"
#include "sale/documents/document_page.h"
#include "sale/documents/documents_list_page.h"
#include "sale/documents/seller_page.h"
#include "sale/import/import_page.h"
#include "sale/ksef/ksef_sender.h"
#include "sale/ksef/ksef_settings_page.h"
#include "sale/limits/income_limits.h"
#include "sale/limits/income_limits_page.h"
#include "sale/limits/limits_page.h"
#include "sale/recording/new_sale_page.h"
#include "sale/recording/search_page.h"
#include "sale/register/register_page.h"
#include "sale/sales_model.h"

namespace {
// Keeps repainting off while a list is refilled, also when the reading fails.
class UpdatesSuspended {
 public:
  // Painting of the widget stays off for the object's lifetime, and the destructor turns it back
  // on even when the refill throws. Copying is deleted so that no second object can re-enable the
  // same widget early.
  explicit UpdatesSuspended(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
  ~UpdatesSuspended() { w_->setUpdatesEnabled(true); }
  UpdatesSuspended(const UpdatesSuspended&) = delete;
  UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

 private:
  QWidget* w_;
};

// Adds the page to the stack and hands it back with its own type, so one line both adds the page
// and keeps a typed pointer to it.
template <typename Page>
Page* addSalePage(const RegisterFrameParts& parts, Page* page) {
  parts.pages->addWidget(page);
  return page;
}
}  // namespace

TFrame_Sale::TFrame_Sale(QWidget* parent) : QWidget(parent) {
  const RegisterFrameParts parts =
      buildRegisterFrame(this, {QStringLiteral("Frame_Sale"), QStringLiteral("Sprzedaż"), 36, 208, true});
  // Wide enough for the toolbar and the widest page; the client area scrolls below that.
  setMinimumSize(dp(900), dp(560));
  ui.Label1 = parts.heading;
  ui.ListView2 = parts.list;
  ui.Panel1 = parts.panel;
  ui.Notebook1 = parts.pages;

  salesModel_ = new SalesModel(this);
  FrameListColumns columns{{}, SalesModel::ColProduct};
  // Each column's design width comes from SalesModel, in column order.
  for (int c = 0; c < SalesModel::ColumnCount; ++c) columns.designWidths.push_back(SalesModel::designWidth(c));
  salesProxy_ = makeFrameListSortable(parts, salesModel_, columns);
  // Several rows may be selected, but selectedSaleRow treats anything other than exactly one as no
  // selection.
  ui.ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The note over the empty list is hidden after a full load and shown only when a search finds no
  // rows.
  noSalesFound_ = addEmptyListNote(ui.ListView2, QStringLiteral("Brak sprzedaży spełniających warunki."));
  noSalesFound_->setObjectName(QStringLiteral("Lbl_NoSalesFound"));

  // The first row: the form's toolbar, with the sum between its caption and its unit.
  ui.BCButtonFocus5 = addToolButton(parts, "BCButtonFocus5", QStringLiteral("Dodaj"), 120, 0);
  ui.BCButtonFocus6 = addToolButton(parts, "BCButtonFocus6", QStringLiteral("Szukaj"), 120, 1);
  ui.BCButtonFocus7 = addToolButton(parts, "BCButtonFocus7", QStringLiteral("Sumuj"), 120, 2);
  ui.Edt_Sum = addSumField(parts, "Edt_Sum", "Lbl_SumCaption", "Lbl_SumUnit");
  ui.BCButtonFocus8 = addToolButton(parts, "BCButtonFocus8", QStringLiteral("Rachunek"), 132, 3);
  ui.BCButtonFocus9 = addToolButton(parts, "BCButtonFocus9", QStringLiteral("Limity"), 120, 4);
  ui.BCButtonFocus10 = addToolButton(parts, "BCButtonFocus10", QStringLiteral("Ustawienia"), 136, 5);

  // The second row: the register's own actions.
  FlatButton* editSaleButton = addActionButton(parts, "Button_EditSale", QStringLiteral("Popraw"), 96);
  FlatButton* deleteSaleButton = addActionButton(parts, "Button_DeleteSale", QStringLiteral("Usuń"), 80);
  FlatButton* correctSaleButton = addActionButton(parts, "Button_CorrectSale", QStringLiteral("Korekta"), 100);
  FlatButton* historyButton = addActionButton(parts, "Button_History", QStringLiteral("Historia"), 100);
  FlatButton* documentsButton = addActionButton(parts, "Button_Documents", QStringLiteral("Dokumenty"), 120);
  FlatButton* registerButton = addActionButton(parts, "Button_Register", QStringLiteral("Ewidencja"), 120);
  FlatButton* buyersButton = addActionButton(parts, "Button_Buyers", QStringLiteral("Nabywcy"), 110);
  FlatButton* importButton = addActionButton(parts, "Button_Import", QStringLiteral("Import"), 96);
  endToolbar(parts);

  // The form's six pages in their order, then the pages of the further actions.
  ui.Page1 = search_ = addSalePage(parts, new SearchPage(*this, parts.pages));
  ui.Page2 = newSale_ = addSalePage(parts, new NewSalePage(*this, parts.pages));
  ui.Page3 = document_ = addSalePage(parts, new DocumentPage(*this, parts.pages));
  ui.Page4 = limits_ = addSalePage(parts, new IncomeLimitsPage(*this, parts.pages));
  ui.Page5 = template_ = addSalePage(parts, new TemplatePage(parts.pages));
  ui.Page6 = seller_ = addSalePage(parts, new SellerPage(*this, parts.pages));
  // The further pages follow at higher indices and are shown through showPage, by widget.
  corrections_ = addSalePage(parts, new CorrectionsPage(*this, parts.pages));
  documentsList_ = addSalePage(parts, new DocumentsListPage(*this, parts.pages));
  register_ = addSalePage(parts, new RegisterPage(*this, parts.pages));
  buyers_ = addSalePage(parts, new BuyersPage(*this, parts.pages));
  import_ = addSalePage(parts, new ImportPage(*this, parts.pages));
  import_->growWhileShown(parts.pages, parts.splitter);
  ksef_ = addSalePage(parts, new KsefSettingsPage(*this, parts.pages));
  ksef_->setConnectionCheck(ksef::clientConnectionCheck(ksef_));
  // The send button says what it will do for the sale now selected.
  connect(ui.ListView2->selectionModel(), &QItemSelectionModel::selectionChanged, document_,
          guarded([this] { document_->refreshKsefButton(); }));

  // "Sumuj" has no page and the template page has no button, so neither appears in this list.
  const std::pair<FlatButton*, QWidget*> pageButtons[] = {
      {ui.BCButtonFocus5, ui.Page2},     {ui.BCButtonFocus6, ui.Page1},
      {ui.BCButtonFocus8, ui.Page3},     {ui.BCButtonFocus9, ui.Page4},
      {ui.BCButtonFocus10, ui.Page6},    {historyButton, corrections_},
      {documentsButton, documentsList_}, {registerButton, register_},
      {buyersButton, buyers_},           {importButton, import_}};
  for (const auto& [button, page] : pageButtons) linkPageButton(button, page);

  // The template and KSeF pages are not listed. The template page is a plain QWidget and has no
  // salesChanged signal.
  for (SalePage* page : std::initializer_list<SalePage*>{search_, newSale_, document_, limits_, seller_, corrections_,
                                                         documentsList_, register_, buyers_, import_})
    connect(page, &SalePage::salesChanged, this, guarded([this] { followSalesChange(); }));
  // The seller's page opens the KSeF settings; it does not know that page.
  connect(seller_, &SellerPage::ksefSettingsRequested, this, guarded([this] {
            // loadKsef runs before the page is shown, so the page opens with what it has just
            // loaded.
            ksef_->loadKsef();
            showPage(ksef_);
          }));
  connect(buyers_, &BuyersPage::buyersChanged, this, guarded([this] { document_->refreshBuyerChoice(); }));
  // A limit added on its page counts at once in the entry page's line.
  connect(limits_, &IncomeLimitsPage::limitsChanged, this, guarded([this] { refreshLimitLine(); }));

  connect(ui.BCButtonFocus5, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus5Click(); }));
  connect(ui.BCButtonFocus6, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus6Click(); }));
  connect(ui.BCButtonFocus7, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus7Click(); }));
  connect(ui.BCButtonFocus8, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus8Click(); }));
  connect(ui.BCButtonFocus9, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus9Click(); }));
  connect(ui.BCButtonFocus10, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus10Click(); }));
  connect(editSaleButton, &QAbstractButton::clicked, this, guarded([this] { newSale_->editSale(); }));
  connect(deleteSaleButton, &QAbstractButton::clicked, this, guarded([this] { corrections_->deleteSale(); }));
  connect(correctSaleButton, &QAbstractButton::clicked, this, guarded([this] { corrections_->correctSale(); }));
  // Each further page is prepared (history read, documents listed, buyers refreshed) before
  // showPage, so it opens with rows read just then.
  connect(historyButton, &QAbstractButton::clicked, this, guarded([this] {
            corrections_->showHistory();
            showPage(corrections_);
          }));
  connect(documentsButton, &QAbstractButton::clicked, this, guarded([this] {
            documentsList_->showDocuments();
            showPage(documentsList_);
          }));
  connect(registerButton, &QAbstractButton::clicked, this, guarded([this] { showPage(register_); }));
  connect(buyersButton, &QAbstractButton::clicked, this, guarded([this] {
            // Opening the buyers' list also refreshes the document page's buyer choice.
            document_->refreshBuyerChoice();
            buyers_->showBuyers();
            showPage(buyers_);
          }));
  connect(importButton, &QAbstractButton::clicked, this, guarded([this] { showPage(import_); }));
}

// ---- first load and toolbar

void TFrame_Sale::InitFrame() {
  // The list loads first, then the dates and the buyer choice are reset and the limit line is
  // computed. Stack index 1, the new-sale page, is shown.
  LoadSales();
  newSale_->resetDate();
  document_->resetDates();
  document_->fillBuyerChoice();
  search_->resetDateTo();
  refreshLimitLine();
  ui.Notebook1->setCurrentIndex(1);
}

void TFrame_Sale::BCButtonFocus5Click() {
  ui.Notebook1->setCurrentIndex(1);
}

void TFrame_Sale::BCButtonFocus6Click() {
  // The search page's upper date is reset each time it is opened.
  search_->resetDateTo();
  ui.Notebook1->setCurrentIndex(0);
}

void TFrame_Sale::BCButtonFocus7Click() {
  // Adds what the list shows, each "Razem" in whole grosz, exactly.
  if (!salesProxy_->isFiltering()) {
    ui.Edt_Sum->setText(money::fixedText(salesModel_->totalGrosz(), money::kGroszDecimals));
    return;
  }
  money::GroszSum shown = 0;
  for (int r = 0; r < salesProxy_->rowCount(); ++r) shown += salesModel_->rowGrosz(salesProxy_->sourceRow(r));
  ui.Edt_Sum->setText(money::fixedText(shown, money::kGroszDecimals));
}

void TFrame_Sale::BCButtonFocus8Click() {
  // The document page is told it has been opened before the stack shows it; the limits and seller
  // pages below are likewise loaded before being shown.
  document_->opened();
  ui.Notebook1->setCurrentIndex(2);
}

void TFrame_Sale::BCButtonFocus9Click() {
  limits_->loadLimits();
  ui.Notebook1->setCurrentIndex(3);
}

void TFrame_Sale::BCButtonFocus10Click() {
  seller_->loadSeller();
  ui.Notebook1->setCurrentIndex(5);
}

void TFrame_Sale::showPage(QWidget* page) {
  ui.Notebook1->setCurrentWidget(page);
}

// ---- the list

void TFrame_Sale::LoadSales() {
  // The guard keeps the view from painting while the model's sales are replaced, and lifts even if
  // the read throws.
  UpdatesSuspended suspended(ui.ListView2);
  salesModel_->setSales(store::allSales());
  // A full load marks the model as holding every sale, which refreshLimitLine relies on.
  listHoldsEverySale_ = true;
  noSalesFound_->hide();
}

void TFrame_Sale::SearchSales(qint64 DateFrom, qint64 DateTo, qint64 AmountFrom, qint64 AmountTo, qint64 Nip,
                              QString Product) {
  UpdatesSuspended suspended(ui.ListView2);
  salesModel_->setSales(store::findSales({DateFrom, DateTo, AmountFrom, AmountTo, Nip, Product}));
  // Search results are a subset, so the flag is cleared and the limit line falls back to the
  // database. The empty-list note shows only for zero rows.
  listHoldsEverySale_ = false;
  noSalesFound_->setVisible(salesModel_->rowCount() == 0);
}

int TFrame_Sale::selectedSaleRow() const {
  const QModelIndexList selected = ui.ListView2->selectionModel()->selectedRows();
  // Exactly one selected row gives its model row through modelRow; none or several give -1.
  return selected.size() == 1 ? modelRow(ui.ListView2, selected.first()) : -1;
}

std::optional<store::SaleRecord> TFrame_Sale::selectedSale() const {
  const int row = selectedSaleRow();
  if (row < 0) return std::nullopt;
  // The optional is built from the model's element, so the caller holds its own record that
  // outlives a later reload.
  return salesModel_->sales()[static_cast<size_t>(row)];
}

// Rows are visited in model order, not the view's sorted or filtered order, so a ticked row hidden
// by the filter is still included.
std::vector<store::SaleRecord> TFrame_Sale::tickedSales() const {
  std::vector<store::SaleRecord> ticked;
  for (int r = 0; r < salesModel_->rowCount(); ++r)
    if (salesModel_->isTicked(r)) ticked.push_back(salesModel_->sales()[static_cast<size_t>(r)]);
  return ticked;
}

void TFrame_Sale::followSalesChange() {
  // After any change the list holds every sale again, which drops a search's result, and the flag
  // is set again for refreshLimitLine.
  LoadSales();
  // A sum of rows no longer listed would mislead.
  ui.Edt_Sum->clear();
  // The new-sale page gives up an edit whose sale is no longer there.
  newSale_->dropEditOfRemovedSale();
  refreshLimitLine();
}

void TFrame_Sale::refreshLimitLine() {
  const QDate today = limits::today();
  std::optional<limits::PeriodIncome> current = limits::currentLimitPeriod(today);
  if (current) {
    const qint64 from = enc::dateToSeconds(current->first);
    // The period ends at the last second of its last day: that day's midnight in seconds plus one
    // day less one second, so sales made during the last day count.
    const qint64 to = enc::dateToSeconds(current->last) + enc::kSecondsPerDay - 1;
    // The list holding every sale just read has the income at hand; a second pass over the
    // database would cost the opening of the module as much again.
    current->income = listHoldsEverySale_ ? salesModel_->incomeBetween(from, to) : store::incomeBetween(from, to);
  }
  // With no current period, the line receives an empty list of periods.
  showCurrentLimit(newSale_->limitStatus(), current ? std::vector{*current} : std::vector<limits::PeriodIncome>{},
                   today);
}
