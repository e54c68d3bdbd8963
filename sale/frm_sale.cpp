#include "sale/frm_sale.h"

#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "base/memo_text.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/confirmation_label.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "sale/documents/document_terms.h"
#include "sale/limits/limits_page.h"
#include "sale/page_layout.h"
#include "sale/sales_model.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {

using pagelayout::addLabel;
using pagelayout::darkField;
using pagelayout::kFieldHeight;
using pagelayout::place;

constexpr int kButtonHeight = 40;  // design height of the pages' buttons
// Qt's date edit needs more room than 122 for its text beside the drop-down button.
constexpr int kPickerWidth = 160;

const QString kMsgNipDigits = QStringLiteral("NIP musi być liczbą całkowitą złożoną z samych cyfr.");

QPushButton* addButton(QWidget* page, const char* name, const QString& caption, int x, int y, int width) {
  return place(new QPushButton(caption, page), name, x, y, width, kButtonHeight);
}

// A dark date picker of the frame with its range and part order.
DatePicker* addDatePicker(QWidget* page, const char* name, int x, int y, const QDate& earliest, const QDate& latest,
                          DatePicker::PartOrder order, int height = kFieldHeight) {
  auto* picker = place(new DatePicker(page), name, x, y, kPickerWidth, height);
  picker->setDayRange(earliest, latest);
  picker->setPartOrder(order);
  setDarkField(picker);
  return picker;
}

// A NIP field takes a NIP as people write it: the dashes and blanks of a typed or pasted
// "526-025-02-74" are dropped, and only up to ten digits remain.
class NipValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const int before = static_cast<int>(checks::nipDigits(input.left(pos)).size());
    input = checks::nipDigits(input);
    pos = before;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,10}$"));
    return digits.match(input).hasMatch() ? Acceptable : Invalid;
  }
};

void makeNipField(TEdit* edit) {
  edit->setValidator(new NipValidator(edit));
}

// A NIP field's value: up to ten digits once separators are dropped, or nothing.
std::optional<qint64> nipOf(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
  const QString nip = checks::nipDigits(text);
  if (!digits.match(nip).hasMatch()) return std::nullopt;
  return enc::parseWholeNumber(nip);
}

// The shipped invoice template, the model for the template files beside the program.
QString invoiceTemplate() {
  QFile file(QStringLiteral(":/templates/f_template.dat"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Keeps repainting off while a list is refilled, also when the reading fails.
class UpdatesSuspended {
 public:
  explicit UpdatesSuspended(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
  ~UpdatesSuspended() { w_->setUpdatesEnabled(true); }
  UpdatesSuspended(const UpdatesSuspended&) = delete;
  UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

 private:
  QWidget* w_;
};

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
  salesProxy_ = makeFrameListSortable(parts, salesModel_);
  ui.ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  noSalesFound_ = addEmptyListNote(ui.ListView2, QStringLiteral("Brak sprzedaży spełniających warunki."));
  noSalesFound_->setObjectName(QStringLiteral("Lbl_NoSalesFound"));
  for (int c = 0; c < SalesModel::ColumnCount; ++c) ui.ListView2->setColumnWidth(c, dp(SalesModel::designWidth(c)));

  ui.BCButtonFocus5 = addToolButton(parts, "BCButtonFocus5", QStringLiteral("Dodaj"), 120, 0);
  ui.BCButtonFocus6 = addToolButton(parts, "BCButtonFocus6", QStringLiteral("Szukaj"), 120, 1);
  ui.BCButtonFocus7 = addToolButton(parts, "BCButtonFocus7", QStringLiteral("Sumuj"), 120, 2);
  // The sum in złoty between its caption and its unit.
  auto* sumCaption = makeWhiteLabel(QStringLiteral("Suma:"), parts.toolbar, QStringLiteral("Lbl_SumCaption"));
  sumCaption->setContentsMargins(dp(6), 0, dp(4), 0);
  parts.toolbar->layout()->addWidget(sumCaption);
  ui.Edt_Sum = new TEdit(parts.toolbar);
  ui.Edt_Sum->setObjectName(QStringLiteral("Edt_Sum"));
  ui.Edt_Sum->setReadOnly(true);
  ui.Edt_Sum->setAlignment(Qt::AlignCenter);
  ui.Edt_Sum->setFixedSize(dp(120), dp(32));
  setDarkField(ui.Edt_Sum);
  parts.toolbar->layout()->addWidget(ui.Edt_Sum);
  auto* sumUnit = makeWhiteLabel(QStringLiteral("zł"), parts.toolbar, QStringLiteral("Lbl_SumUnit"));
  sumUnit->setContentsMargins(dp(4), 0, dp(10), 0);
  parts.toolbar->layout()->addWidget(sumUnit);
  ui.BCButtonFocus8 = addToolButton(parts, "BCButtonFocus8", QStringLiteral("Rachunek"), 132, 3);
  ui.BCButtonFocus9 = addToolButton(parts, "BCButtonFocus9", QStringLiteral("Limity"), 120, 4);
  ui.BCButtonFocus10 = addToolButton(parts, "BCButtonFocus10", QStringLiteral("Ustawienia"), 136, 5);

  for (QWidget** page : {&ui.Page1, &ui.Page2, &ui.Page3, &ui.Page4, &ui.Page5, &ui.Page6}) *page = addPage(parts);
  buildSearchPage();
  buildNewSalePage();
  buildDocumentPage();
  buildLimitsPage();
  buildTemplatePage();
  buildSellerPage();
  buildCorrectionControls(parts);
  buildRegisterPage(parts);
  buildBuyerControls(parts);
  buildImportPage(parts);
  endToolbar(parts);
  const std::pair<FlatButton*, QWidget*> pageButtons[] = {
      {ui.BCButtonFocus5, ui.Page2},     {ui.BCButtonFocus6, ui.Page1},    {ui.BCButtonFocus8, ui.Page3},
      {ui.BCButtonFocus9, ui.Page4},     {ui.BCButtonFocus10, ui.Page6},   {historyButton_, historyPage_},
      {documentsButton_, documentsPage_}, {registerButton_, registerPage_}, {buyersButton_, buyersPage_},
      {importButton_, importPage_}};
  for (const auto& [button, page] : pageButtons) linkPageButton(button, page);
  pressOnEnter(ui.Page1, [this] { return ui.Button2; });
  pressOnEnter(
      ui.Page2, [this]() -> QAbstractButton* { return editing_ ? saveSaleButton_ : ui.Button1; },
      [this] {
        if (editing_) runGuarded([this] { cancelEdit(); });
      });
  pressOnEnter(ui.Page6, [this] { return ui.Button3; });

  connect(ui.BCButtonFocus5, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus5Click(); }));
  connect(ui.BCButtonFocus6, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus6Click(); }));
  connect(ui.BCButtonFocus7, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus7Click(); }));
  connect(ui.BCButtonFocus8, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus8Click(); }));
  connect(ui.BCButtonFocus9, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus9Click(); }));
  connect(ui.BCButtonFocus10, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus10Click(); }));
  connectStoringButton(ui.Button1, this, [this] { Button1Click(); });
  connect(ui.Button2, &QAbstractButton::clicked, this, guarded([this] { Button2Click(); }));
  connect(ui.Button3, &QAbstractButton::clicked, this, guarded([this] { Button3Click(); }));
  connectStoringButton(ui.Button4, this, [this] { Button4Click(); });
  connectStoringButton(ui.Button5, this, [this] { Button5Click(); });
}

void TFrame_Sale::buildSearchPage() {
  QWidget* p = ui.Page1;
  addLabel(p, "Label8", QStringLiteral("Data"), 12, 6);
  addLabel(p, "Label9", QStringLiteral("Od"), 12, 44);
  addLabel(p, "Label10", QStringLiteral("Do"), 12, 80);
  ui.Dt_From = addDatePicker(p, "Dt_From", 60, 36, QDate(1970, 1, 1), QDate(9999, 12, 31),
                             DatePicker::PartOrder::YearMonthDay, 34);
  ui.DT_To = addDatePicker(p, "DT_To", 60, 72, QDate(1970, 1, 1), QDate(9999, 12, 31),
                           DatePicker::PartOrder::YearMonthDay, 34);
  ui.Dt_From->setCascade(true);
  ui.DT_To->setCascade(true);
  ui.Dt_From->setSelectedDate(QDate(2025, 1, 1));
  ui.DT_To->setSelectedDate(QDate::currentDate());

  addLabel(p, "Label11", QStringLiteral("Kwota"), 240, 6);
  ui.FSE_AmountFrom = darkField(place(new FloatSpinEdit(2, p), "FSE_AmountFrom", 240, 36, 156, 34));
  ui.FSE_AmountTo = darkField(place(new FloatSpinEdit(2, p), "FSE_AmountTo", 240, 72, 156, 34));
  ui.FSE_AmountFrom->setValue(0);
  ui.FSE_AmountTo->setValue(999999);

  addLabel(p, "Label12", QStringLiteral("Nazwa"), 414, 6);
  ui.Edit_SearchName = darkField(place(new TEdit(p), "Edit_SearchName", 414, 36, 192, 34));
  // The name is a pattern, as the database reads one.
  ui.Edit_SearchName->setPlaceholderText(QStringLiteral("% – dowolny ciąg, _ – jeden znak"));
  ui.Edit_SearchName->setToolTip(QStringLiteral(
      "Wzorzec nazwy produktu: % zastępuje dowolny ciąg znaków, _ jeden znak; np. „%M8%” znajdzie „Śruby M8”. "
      "Bez znaków % i _ nazwa musi zgadzać się w całości."));
  addLabel(p, "Lbl_NIP", QStringLiteral("NIP"), 624, 6);
  ui.Edit_SearchNip = darkField(place(new TEdit(p), "Edit_SearchNip", 624, 36, 192, 34));
  makeNipField(ui.Edit_SearchNip);
  ui.Button2 = addButton(p, "Button2", QStringLiteral("Szukaj"), 624, 76, 192);
}

void TFrame_Sale::buildNewSalePage() {
  QWidget* p = ui.Page2;
  addLabel(p, "Label2", QStringLiteral("Data"), 12, 6);
  // Stored dates end where the database's do.
  ui.Dt_NewDate = addDatePicker(p, "Dt_NewDate", 12, 36, QDate(2018, 1, 1), checks::lastStorableDay(),
                                DatePicker::PartOrder::SystemShort);

  addLabel(p, "Label4", QStringLiteral("Kwota"), 190, 6);
  ui.FSE_NewAmount = darkField(place(new FloatSpinEdit(2, p), "FSE_NewAmount", 190, 36, 156));
  addLabel(p, "Label14", QStringLiteral("Ilość"), 364, 6);
  ui.SP_Quantity = darkField(place(new FloatSpinEdit(3, p), "SP_Quantity", 364, 36, 108));

  addLabel(p, "Label17", QStringLiteral("Jednostka'"), 490, 6);
  ui.ComboBox2 = place(new TComboBox(p), "ComboBox2", 490, 36, 276);
  ui.ComboBox2->setEditable(true);
  ui.ComboBox2->addItems({QStringLiteral("Sztuka"), QStringLiteral("Metr"), QStringLiteral("Litr")});
  ui.ComboBox2->setCurrentIndex(0);
  addLabel(p, "Label3", QStringLiteral("Vat"), 784, 6);
  ui.ComboBox1 = darkField(place(new TComboBox(p), "ComboBox1", 784, 36, 100));
  ui.ComboBox1->setEditable(true);  // shows its text without holding an item
  ui.ComboBox1->setEditText(QStringLiteral("0"));
  ui.ComboBox1->setEnabled(false);

  addLabel(p, "Label5", QStringLiteral("Produkt"), 12, 84);
  ui.Edit_NewProduct = darkField(place(new TEdit(p), "Edit_NewProduct", 12, 114, 396));
  addLabel(p, "Label7", QStringLiteral("NIP"), 426, 84);
  ui.Edit_NewNip = darkField(place(new TEdit(p), "Edit_NewNip", 426, 114, 192));
  makeNipField(ui.Edit_NewNip);
  ui.Button1 = addButton(p, "Button1", QStringLiteral("Dodaj"), 640, 112, 120);
  limitStatus_ = place(new QLabel(p), "Lbl_LimitStatus", 12, 162, 1100, 34);
}

void TFrame_Sale::buildDocumentPage() {
  QWidget* p = ui.Page3;
  addLabel(p, "Label6", QStringLiteral("Data"), 12, 6);
  ui.Dt_Doc = addDatePicker(p, "Dt_Doc", 12, 36, QDate(2018, 1, 1), checks::lastStorableDay(),
                            DatePicker::PartOrder::SystemShort);
  addLabel(p, "Label13", QStringLiteral("Dane nabywcy"), 190, 6);
  ui.Memo1 = place(new QPlainTextEdit(p), "Memo1", 190, 36, 328, 135);
  ui.Button4 = addButton(p, "Button4", QStringLiteral("Przypisz do transakcji"), 538, 36, 280);
  ui.Button5 = addButton(p, "Button5", QStringLiteral("Wyświetl"), 538, 84, 280);
  ui.CheckBox1 = new TVYRCheckbox(p);
  ui.CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  ui.CheckBox1->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
  ui.CheckBox1->SetCaption(QStringLiteral("Faktura"));
  ui.CheckBox1->SetFontColor(Qt::white);
  ui.CheckBox1->setFixedControlHeight(dp(36));
  ui.CheckBox1->SetChecked(false);
  ui.CheckBox1->setEnabled(false);
  ui.CheckBox1->setGeometry(dp(538), dp(134), dp(200), dp(36));
}

void TFrame_Sale::buildLimitsPage() {
  limitsModel_ = new QStandardItemModel(0, 4, this);
  limitsModel_->setHorizontalHeaderLabels({QStringLiteral("Date Poczatkowa"), QStringLiteral("Data Końcowa"),
                                           QStringLiteral("Limit"), QStringLiteral("Limit w czasie")});
  ui.ListView3 = makeReportList(QStringLiteral("ListView3"), ui.Page4);
  makeSortable(ui.ListView3, limitsModel_);
  enableRowCopy(ui.ListView3);
  ui.ListView3->header()->setStretchLastSection(true);
  // Each column as wide as its caption or its widest value, so the chart keeps the rest.
  const QString widest[] = {QStringLiteral("2026-12-31"), QStringLiteral("2026-12-31"), QStringLiteral("9999999,99"),
                            QString()};
  for (int c = 0; c < 4; ++c) {
    const QString caption = limitsModel_->headerData(c, Qt::Horizontal).toString();
    const QFontMetrics header = ui.ListView3->header()->fontMetrics();
    const int needed = std::max(header.horizontalAdvance(caption), ui.ListView3->fontMetrics().horizontalAdvance(widest[c]));
    ui.ListView3->setColumnWidth(c, needed + dp(24));
  }
  // The income of the periods and the form that adds a limit sit beside the list.
  auto* splitter = new QSplitter(Qt::Horizontal, ui.Page4);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(ui.ListView3);
  limitsPage_ = new LimitsPage(limitsModel_, splitter);
  splitter->addWidget(limitsPage_);
  // The list keeps the room its four columns need; the chart takes what the frame grows by.
  int listWidth = ui.ListView3->header()->fontMetrics().horizontalAdvance(QStringLiteral("Limit w czasie")) + dp(24);
  for (int c = 0; c < 3; ++c) listWidth += ui.ListView3->columnWidth(c);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({listWidth, dp(1150) - listWidth});
  auto* l = new QVBoxLayout(ui.Page4);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(splitter);
}

void TFrame_Sale::buildTemplatePage() {
  ui.Memo2 = new QPlainTextEdit(ui.Page5);
  ui.Memo2->setObjectName(QStringLiteral("Memo2"));
  ui.Memo2->setPlainText(invoiceTemplate());
  auto* l = new QVBoxLayout(ui.Page5);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(ui.Memo2);
}

void TFrame_Sale::buildSellerPage() {
  QWidget* p = ui.Page6;
  addLabel(p, "Label15", QStringLiteral("Dane sprzedawcy"), 12, 6);
  ui.Memo3 = place(new QPlainTextEdit(p), "Memo3", 12, 36, 350, 112);
  addLabel(p, "Label16", QStringLiteral("Miejscowość"), 390, 6);
  ui.Edit1 = place(new TEdit(p), "Edit1", 390, 36, 336);
  ui.Button3 = addButton(p, "Button3", QStringLiteral("Zapisz"), 390, 84, 120);
  sellerSaved_ = new ConfirmationLabel(QStringLiteral("Lbl_SellerSaved"), p);
  sellerSaved_->setGeometry(dp(524), dp(84), dp(600), dp(kButtonHeight));
}

// ---- first load and toolbar

void TFrame_Sale::InitFrame() {
  LoadSales();
  const QDate today = QDate::currentDate();
  ui.Dt_NewDate->setSelectedDate(today);
  ui.Dt_Doc->setSelectedDate(today);
  paymentDue_->setSelectedDate(today.addDays(kTransferDays));
  fillBuyerChoice();
  ui.DT_To->setSelectedDate(today);
  ui.Notebook1->setCurrentIndex(1);
}

void TFrame_Sale::BCButtonFocus5Click() {
  ui.Notebook1->setCurrentIndex(1);
}

void TFrame_Sale::BCButtonFocus6Click() {
  ui.DT_To->setSelectedDate(QDate::currentDate());
  ui.Notebook1->setCurrentIndex(0);
}

void TFrame_Sale::BCButtonFocus7Click() {
  // Adds what the list shows, each "Razem" in whole grosz, exactly.
  if (!salesProxy_->isFiltering()) {
    ui.Edt_Sum->setText(enc::groszSumText(salesModel_->totalGrosz()));
    return;
  }
  enc::GroszSum shown = 0;
  for (int r = 0; r < salesProxy_->rowCount(); ++r) shown += salesModel_->rowGrosz(salesProxy_->sourceRow(r));
  ui.Edt_Sum->setText(enc::groszSumText(shown));
}

void TFrame_Sale::BCButtonFocus8Click() {
  ui.Notebook1->setCurrentIndex(2);
}

void TFrame_Sale::BCButtonFocus9Click() {
  LoadSaleLimits(limitsModel_);
  limitsPage_->showIncome();
  ui.Notebook1->setCurrentIndex(3);
}

void TFrame_Sale::BCButtonFocus10Click() {
  ui.Memo3->setPlainText(memo::editText(ReadSetting(QStringLiteral("Seller"))));
  ui.Edit1->setText(ReadSetting(QStringLiteral("Doc_City")));
  const QString account = ReadSetting(QStringLiteral("Bank_Account"));
  bankAccount_->setText(account.isEmpty() ? QString() : checks::formatBankAccount(account));
  ui.Notebook1->setCurrentIndex(5);
}

// ---- list and search

void TFrame_Sale::LoadSales() {
  UpdatesSuspended suspended(ui.ListView2);
  salesModel_->setSales(store::allSales());
  noSalesFound_->hide();
}

int TFrame_Sale::selectedSaleRow() const {
  const QModelIndexList selected = ui.ListView2->selectionModel()->selectedRows();
  return selected.size() == 1 ? modelRow(ui.ListView2, selected.first()) : -1;
}

void TFrame_Sale::SearchSales(qint64 DateFrom, qint64 DateTo, qint64 AmountFrom, qint64 AmountTo, qint64 Nip,
                              QString Product) {
  UpdatesSuspended suspended(ui.ListView2);
  salesModel_->setSales(store::findSales({DateFrom, DateTo, AmountFrom, AmountTo, Nip, Product}));
  noSalesFound_->setVisible(salesModel_->rowCount() == 0);
}

void TFrame_Sale::Button2Click() {
  if (ui.Edit_SearchNip->text().isEmpty()) ui.Edit_SearchNip->setText(QStringLiteral("0"));
  const QString product = ui.Edit_SearchName->text();
  const std::optional<qint64> nip = nipOf(ui.Edit_SearchNip->text());

  checks::Checker check;
  if (!nip) check.refuse(kMsgNipDigits);
  const std::optional<qint32> amountFrom = check.grosz(ui.FSE_AmountFrom->typedScaled(), QStringLiteral("Kwota od"));
  const std::optional<qint32> amountTo = check.grosz(ui.FSE_AmountTo->typedScaled(), QStringLiteral("Kwota do"));
  const std::optional<qint32> from =
      check.date(ui.Dt_From->selectedDate(), QStringLiteral("Data od"), ui.Dt_From->hasUnreadableText());
  const std::optional<qint32> to =
      check.date(ui.DT_To->selectedDate(), QStringLiteral("Data do"), ui.DT_To->hasUnreadableText());
  if (!dialogs::showRefusals(check.messages())) return;
  SearchSales(*from, *to, *amountFrom, *amountTo, *nip, product);
}

// ---- recording a sale

void TFrame_Sale::InsertSale(qint64 Date, qint64 Amount, qint64 Quantity, qint64 Tax, qint64 NIP,
                             const QString& Product, const QString& Unit) {
  store::recordSale({Date, Amount, Quantity, Tax, NIP, Product, Unit});
}

std::optional<store::NewSale> TFrame_Sale::enteredSale() {
  const QString product = ui.Edit_NewProduct->text();
  if (product.isEmpty()) {
    dialogs::showMessage(QStringLiteral("Nazwa produktu nie może być pusta."));
    return std::nullopt;
  }
  if (ui.Edit_NewNip->text().isEmpty()) ui.Edit_NewNip->setText(QStringLiteral("0"));
  checks::Checker check;
  const std::optional<qint64> nip = nipOf(ui.Edit_NewNip->text());
  if (!nip) check.refuse(kMsgNipDigits);
  const std::optional<qint32> amount = check.positiveGrosz(ui.FSE_NewAmount->typedScaled(), QStringLiteral("Kwota"));
  const std::optional<qint32> quantity =
      check.positiveThousandths(ui.SP_Quantity->typedScaled(), QStringLiteral("Ilość"));
  const std::optional<qint32> date =
      check.date(ui.Dt_NewDate->selectedDate(), QStringLiteral("Data"), ui.Dt_NewDate->hasUnreadableText());
  if (!dialogs::showRefusals(check.messages())) return std::nullopt;
  // A NIP whose check digit does not fit is most likely mistyped; the user decides.
  const QString nipText = checks::nipDigits(ui.Edit_NewNip->text());
  if (!checks::nipCheckDigitFits(nipText) &&
      !dialogs::ask(QStringLiteral("Pytanie"),
                    QStringLiteral("Numer NIP %1 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?").arg(nipText)))
    return std::nullopt;
  return store::NewSale{*date, *amount, *quantity, 0, *nip, product, ui.ComboBox2->currentText()};
}

void TFrame_Sale::Button1Click() {
  if (const std::optional<store::NewSale> sale = enteredSale())
    InsertSale(sale->date, sale->amount, sale->quantity, sale->tax, sale->nip, sale->product, sale->unit);
  LoadSales();
  showCurrentLimit(limitStatus_);
}

// ---- seller details

void TFrame_Sale::Button3Click() {
  // An account is stored as its digits; an empty field means none.
  const QString account = checks::bankAccountDigits(bankAccount_->text());
  if (!account.isEmpty() && !checks::bankAccountValid(account)) {
    dialogs::showMessage(QStringLiteral(
        "Numer rachunku bankowego jest niepoprawny. Wpisz 26 cyfr numeru rachunku (może go poprzedzać „PL”)."));
    return;
  }
  store::writeSettings({{QStringLiteral("Seller"), memo::storedText(ui.Memo3->toPlainText())},
                        {QStringLiteral("Doc_City"), ui.Edit1->text()},
                        {QStringLiteral("Bank_Account"), account}});
  sellerSaved_->confirm(QStringLiteral("Zapisano dane sprzedawcy."));
}
