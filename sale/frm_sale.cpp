#include "sale/frm_sale.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs.h"
#include "app/glyphs.h"
#include "app/guard.h"
#include "controls/DatePicker.h"
#include "controls/FlatButton.h"
#include "controls/FloatSpinEdit.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/frame_parts.h"
#include "controls/scaling.h"
#include "sale/document_checks.h"
#include "sale/limits_page.h"
#include "sale/sales_model.h"
#include "store/db_store.h"
#include "store/encodings.h"

namespace {

// The built-in invoice template: the model for the template files next to the program.
const char* const kInvoiceTemplate = R"(<!DOCTYPE html>
<html lang="pl">
<head>
<meta charset="utf-8">
<title>Faktura nr {DOCUMENT_ID}</title>
<style>
@media print { body { print-color-adjust: exact; -webkit-print-color-adjust: exact; } }
@page { size: A4; margin: 20mm; print-color-adjust: exact; }
body { margin: 0; padding: 0; font-family: Arial, sans-serif; }
.content { width: 100%; box-sizing: border-box; margin: 20px auto; }
h1, p { margin: 0 0 10px; }
.RT { float: right; }
.RT_Item { margin: 10px; }
H1 { float: left; }
#seller { width: 50%; float: left; }
#buyer { width: 45%; float: right; }
#seller_sig { width: 45%; float: left; font-size: 0.7em; margin-top: 100px; border-top: 1px dotted black; }
#buyer_sig { width: 45%; float: right; font-size: 0.7em; margin-top: 100px; border-top: 1px dotted black; }
.Item_Header { font-size:bold; text-align: center; background: #EAEAEA; margin: 2px; padding: 4px; }
table { border-collapse: collapse; }
td, th { border: 1px solid black; text-align: center; }
th { background: #EAEAEA; }
</style>
</head>
<body>
<div class="content">
<h1>Faktura nr {DOCUMENT_ID}</h1>
<div class="RT" style="text-align: center;">
<div class="Item_Header">Miejscowość</div>
<div class="RT_Item">{CITY}</div>
<div class="Item_Header">Data wystawienia</div>
<div class="RT_Item">{DOC_DATE}</div>
<div class="Item_Header">Data sprzedaży</div>
<div class="RT_Item">{TRANSACTION_DATE}</div>
</div>
<div style="clear:both;"></div>
<div id="seller">
<div class="Item_Header">Sprzedawca</div>
<p>{SELLER_DATA}</p>
</div>
<div id="buyer">
<div class="Item_Header">Nabywca</div>
<p>{BUYER_DATA}</p>
</div>
<div style="clear:both;"></div>
<table style="width: 100%;">
<tr><th>lp</th><th>Nazwa towaru lub usługi</th><th>Jednostka</th><th>Ilość</th><th>Cena</th><th>Wartość</th></tr>
{TRANSACTION_DETAILS_ROW}
<!-- <tr><td>1</td><td>Kawa</td><td>Sztuka</td><td>1,000</td><td>19,99</td><td>19,99</td></tr> -->
</table>
<div style="float: right; margin: 6px;">
<p><span class="Item_Header">Razem do zapłaty:</span> {TOTAL_D}</p>
<p><span class="Item_Header">Słownie:</span> {TOTAL_S}</p>
</div>
<div style="clear:both;"></div>
<div id="seller_sig"><div class="Item_Header">Podpis osoby upoważnionej do wystawienia faktury</div></div>
<div id="buyer_sig"><div class="Item_Header">Podpis osoby upoważnionej do odbioru faktury</div></div>
</div>
</body>
</html>
)";

constexpr int kFieldHeight = 38;   // design height of the page's fields
constexpr int kButtonHeight = 40;  // and of its buttons
// Qt's date edit needs more room than 122 for its text beside the drop-down button.
constexpr int kPickerWidth = 160;

QLabel* AddLabel(QWidget* page, const char* name, const QString& text, int x, int y) {
  auto* l = new QLabel(text, page);
  l->setObjectName(QString::fromLatin1(name));
  l->move(Dp(x), Dp(y));
  l->adjustSize();
  return l;
}

template <typename W>
W* Place(W* w, const char* name, int x, int y, int width, int height = kFieldHeight) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(Dp(x), Dp(y), Dp(width), Dp(height));
  return w;
}

QPushButton* AddButton(QWidget* page, const char* name, const QString& caption, int x, int y, int width) {
  return Place(new QPushButton(caption, page), name, x, y, width, kButtonHeight);
}

// A dark date picker of the frame with its range and part order.
DatePicker* AddDatePicker(QWidget* page, const char* name, int x, int y, const QDate& earliest, const QDate& latest,
                          DatePicker::PartOrder order, int height = kFieldHeight) {
  auto* picker = Place(new DatePicker(page), name, x, y, kPickerWidth, height);
  picker->SetRange(earliest, latest);
  picker->SetPartOrder(order);
  SetDarkField(picker);
  return picker;
}

void MakeNipField(TEdit* edit) {
  edit->setMaxLength(10);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

// A NIP field's value: digits only, or nothing.
std::optional<qint64> NipOf(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  return enc::ParseWholeNumber(text);
}

QString MoneyRangeText() {
  return QStringLiteral("od %1 do %2 zł")
      .arg(enc::GeneralNumber(enc::kInt32Min / 100.0), enc::GeneralNumber(enc::kInt32Max / 100.0));
}

QString LastStorableDate() {
  return enc::SecondsToDateText(enc::kInt32Max);
}

// Stored line breaks divide the text into the memo's lines; the last line's break adds none.
void SetMemoLines(QPlainTextEdit* memo, QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  memo->setPlainText(text);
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
  setObjectName(QStringLiteral("Frame_Sale"));
  // Wide enough for the toolbar and the widest page; the client area scrolls below that.
  setMinimumSize(Dp(900), Dp(560));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* heading = new QWidget(this);
  heading->setFixedHeight(Dp(84));
  Label1 = MakeFrameHeading(QStringLiteral("Sprzedaż"), heading);
  layout->addWidget(heading);

  salesModel_ = new SalesModel(this);
  ListView2 = MakeReportList(QStringLiteral("ListView2"), this);
  ListView2->setModel(salesModel_);
  ListView2->header()->setStretchLastSection(false);
  for (int c = 0; c < SalesModel::ColumnCount; ++c) ListView2->setColumnWidth(c, Dp(SalesModel::DesignWidth(c)));
  layout->addWidget(ListView2, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(Dp(248));
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(Dp(2), Dp(2), Dp(2), Dp(2));
  panelLayout->setSpacing(Dp(2));
  layout->addWidget(Panel1);

  auto* toolbar = new QWidget(Panel1);
  toolbar->setFixedHeight(Dp(36));
  auto* toolbarLayout = new QHBoxLayout(toolbar);
  toolbarLayout->setContentsMargins(0, 0, 0, 0);
  toolbarLayout->setSpacing(Dp(2));
  auto toolButton = [&](const char* name, const QString& caption, int width, int glyph) {
    auto* b = new FlatButton(caption, toolbar);
    b->setObjectName(QString::fromLatin1(name));
    b->SetGlyph(glyphs::ImageList2(glyph));
    b->SetGlyphAtLeft(true);
    // Fonts wider than the design's would push the caption into the glyph: widen just enough.
    const int needed = b->fontMetrics().horizontalAdvance(caption) + qRound(b->fontMetrics().height() * 0.5) +
                       static_cast<int>(glyphs::ImageList2(glyph).deviceIndependentSize().width());
    b->setFixedSize(std::max(Dp(width), needed), Dp(36));
    toolbarLayout->addWidget(b);
    return b;
  };
  BCButtonFocus5 = toolButton("BCButtonFocus5", QStringLiteral("Dodaj"), 120, 0);
  BCButtonFocus6 = toolButton("BCButtonFocus6", QStringLiteral("Szukaj"), 120, 1);
  BCButtonFocus7 = toolButton("BCButtonFocus7", QStringLiteral("Sumuj"), 120, 2);
  Edt_Sum = new TEdit(toolbar);
  Edt_Sum->setObjectName(QStringLiteral("Edt_Sum"));
  Edt_Sum->setReadOnly(true);
  Edt_Sum->setAlignment(Qt::AlignCenter);
  Edt_Sum->setFixedSize(Dp(96), Dp(36));
  toolbarLayout->addWidget(Edt_Sum);
  BCButtonFocus8 = toolButton("BCButtonFocus8", QStringLiteral("Rachunek"), 132, 3);
  BCButtonFocus9 = toolButton("BCButtonFocus9", QStringLiteral("Limity"), 120, 4);
  BCButtonFocus10 = toolButton("BCButtonFocus10", QStringLiteral("Ustawienia"), 136, 5);
  toolbarLayout->addStretch(1);
  panelLayout->addWidget(toolbar);

  Notebook1 = new QStackedWidget(Panel1);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  Notebook1->setFixedHeight(Dp(208));
  panelLayout->addWidget(Notebook1);
  QWidget** pages[] = {&Page1, &Page2, &Page3, &Page4, &Page5, &Page6};
  for (int i = 0; i < 6; ++i) {
    *pages[i] = new QWidget(Notebook1);
    (*pages[i])->setObjectName(QStringLiteral("Page%1").arg(i + 1));
    Notebook1->addWidget(*pages[i]);
  }
  BuildPage1();
  BuildPage2();
  BuildPage3();
  BuildPage4();
  BuildPage5();
  BuildPage6();

  connect(BCButtonFocus5, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus5Click(); }));
  connect(BCButtonFocus6, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus6Click(); }));
  connect(BCButtonFocus7, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus7Click(); }));
  connect(BCButtonFocus8, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus8Click(); }));
  connect(BCButtonFocus9, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus9Click(); }));
  connect(BCButtonFocus10, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus10Click(); }));
  connect(Button1, &QAbstractButton::clicked, this, Guarded([this] { Button1Click(); }));
  connect(Button2, &QAbstractButton::clicked, this, Guarded([this] { Button2Click(); }));
  connect(Button3, &QAbstractButton::clicked, this, Guarded([this] { Button3Click(); }));
  connect(Button4, &QAbstractButton::clicked, this, Guarded([this] { Button4Click(); }));
  connect(Button5, &QAbstractButton::clicked, this, Guarded([this] { Button5Click(); }));
}

void TFrame_Sale::BuildPage1() {
  QWidget* p = Page1;
  AddLabel(p, "Label8", QStringLiteral("Data"), 12, 6);
  AddLabel(p, "Label9", QStringLiteral("Od"), 12, 44);
  AddLabel(p, "Label10", QStringLiteral("Do"), 12, 80);
  Dt_From = AddDatePicker(p, "Dt_From", 60, 36, QDate(1970, 1, 1), QDate(9999, 12, 31),
                          DatePicker::PartOrder::YearMonthDay, 34);
  DT_To = AddDatePicker(p, "DT_To", 60, 72, QDate(1970, 1, 1), QDate(9999, 12, 31), DatePicker::PartOrder::YearMonthDay,
                        34);
  Dt_From->SetCascade(true);
  DT_To->SetCascade(true);
  Dt_From->SetDate(QDate(2025, 1, 1));
  DT_To->SetDate(QDate::currentDate());

  AddLabel(p, "Label11", QStringLiteral("Kwota"), 240, 6);
  FSE_AmountFrom = Place(new FloatSpinEdit(2, p), "FSE_AmountFrom", 240, 36, 156, 34);
  FSE_AmountTo = Place(new FloatSpinEdit(2, p), "FSE_AmountTo", 240, 72, 156, 34);
  FSE_AmountFrom->setValue(0);
  FSE_AmountTo->setValue(999999);
  SetDarkField(FSE_AmountFrom);
  SetDarkField(FSE_AmountTo);

  AddLabel(p, "Label12", QStringLiteral("Nazwa"), 414, 6);
  Edit_SearchName = Place(new TEdit(p), "Edit_SearchName", 414, 36, 192, 34);
  SetDarkField(Edit_SearchName);
  AddLabel(p, "Lbl_NIP", QStringLiteral("NIP"), 624, 6);
  Edit_SearchNip = Place(new TEdit(p), "Edit_SearchNip", 624, 36, 192, 34);
  MakeNipField(Edit_SearchNip);
  SetDarkField(Edit_SearchNip);
  Button2 = AddButton(p, "Button2", QStringLiteral("Szukaj"), 624, 76, 192);
}

void TFrame_Sale::BuildPage2() {
  QWidget* p = Page2;
  AddLabel(p, "Label2", QStringLiteral("Data"), 12, 6);
  Dt_NewDate = AddDatePicker(p, "Dt_NewDate", 12, 36, QDate(2018, 1, 1), QDate(2050, 12, 31),
                             DatePicker::PartOrder::SystemShort);

  AddLabel(p, "Label4", QStringLiteral("Kwota"), 190, 6);
  FSE_NewAmount = Place(new FloatSpinEdit(2, p), "FSE_NewAmount", 190, 36, 156);
  SetDarkField(FSE_NewAmount);
  AddLabel(p, "Label14", QStringLiteral("Ilość"), 364, 6);
  SP_Quantity = Place(new FloatSpinEdit(3, p), "SP_Quantity", 364, 36, 108);
  SetDarkField(SP_Quantity);

  AddLabel(p, "Label17", QStringLiteral("Jednostka'"), 490, 6);
  ComboBox2 = Place(new TComboBox(p), "ComboBox2", 490, 36, 276);
  ComboBox2->setEditable(true);
  ComboBox2->addItems({QStringLiteral("Sztuka"), QStringLiteral("Metr"), QStringLiteral("Litr")});
  ComboBox2->setCurrentIndex(0);
  AddLabel(p, "Label3", QStringLiteral("Vat"), 784, 6);
  ComboBox1 = Place(new TComboBox(p), "ComboBox1", 784, 36, 100);
  ComboBox1->setEditable(true);  // shows its text without holding an item
  ComboBox1->setEditText(QStringLiteral("0"));
  ComboBox1->setEnabled(false);
  SetDarkField(ComboBox1);

  AddLabel(p, "Label5", QStringLiteral("Produkt"), 12, 84);
  Edit_NewProduct = Place(new TEdit(p), "Edit_NewProduct", 12, 114, 396);
  SetDarkField(Edit_NewProduct);
  AddLabel(p, "Label7", QStringLiteral("NIP"), 426, 84);
  Edit_NewNip = Place(new TEdit(p), "Edit_NewNip", 426, 114, 192);
  MakeNipField(Edit_NewNip);
  SetDarkField(Edit_NewNip);
  Button1 = AddButton(p, "Button1", QStringLiteral("Dodaj"), 640, 112, 120);
  Lbl_LimitStatus = Place(new QLabel(p), "Lbl_LimitStatus", 12, 162, 1100, 34);
}

void TFrame_Sale::BuildPage3() {
  QWidget* p = Page3;
  AddLabel(p, "Label6", QStringLiteral("Data"), 12, 6);
  Dt_Doc =
      AddDatePicker(p, "Dt_Doc", 12, 36, QDate(2018, 1, 1), QDate(2050, 12, 31), DatePicker::PartOrder::SystemShort);
  AddLabel(p, "Label13", QStringLiteral("Dane nabywcy"), 190, 6);
  Memo1 = Place(new QPlainTextEdit(p), "Memo1", 190, 36, 328, 135);
  Button4 = AddButton(p, "Button4", QStringLiteral("Przypisz do transakcji"), 538, 36, 280);
  Button5 = AddButton(p, "Button5", QStringLiteral("Wyświetl"), 538, 84, 280);
  CheckBox1 = new TVYRCheckbox(p);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
  CheckBox1->SetCaption(QStringLiteral("Faktura"));
  CheckBox1->SetFontColor(Qt::white);
  CheckBox1->SetFixedControlHeight(Dp(36));
  CheckBox1->SetChecked(false);
  CheckBox1->setEnabled(false);
  CheckBox1->setGeometry(Dp(538), Dp(134), Dp(200), Dp(36));
}

void TFrame_Sale::BuildPage4() {
  limitsModel_ = new QStandardItemModel(0, 4, this);
  limitsModel_->setHorizontalHeaderLabels({QStringLiteral("Date Poczatkowa"), QStringLiteral("Data Końcowa"),
                                           QStringLiteral("Limit"), QStringLiteral("Limit w czasie")});
  ListView3 = MakeReportList(QStringLiteral("ListView3"), Page4);
  ListView3->setModel(limitsModel_);
  ListView3->header()->setStretchLastSection(true);
  const int widths[] = {150, 150, 150, 700};
  // A caption wider in this font than in the design's keeps its whole text.
  for (int c = 0; c < 4; ++c) {
    const QString caption = limitsModel_->headerData(c, Qt::Horizontal).toString();
    const int needed = ListView3->header()->fontMetrics().horizontalAdvance(caption) + Dp(24);
    ListView3->setColumnWidth(c, std::max(Dp(widths[c]), needed));
  }
  // The income of the periods and the form that adds a limit sit beside the list.
  auto* splitter = new QSplitter(Qt::Horizontal, Page4);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(ListView3);
  limitsPage_ = new LimitsPage(limitsModel_, splitter);
  splitter->addWidget(limitsPage_);
  // The list keeps the room its four columns need; the chart takes what the frame grows by.
  int listWidth = ListView3->header()->fontMetrics().horizontalAdvance(QStringLiteral("Limit w czasie")) + Dp(24);
  for (int c = 0; c < 3; ++c) listWidth += ListView3->columnWidth(c);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({listWidth, Dp(1150) - listWidth});
  auto* l = new QVBoxLayout(Page4);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(splitter);
}

void TFrame_Sale::BuildPage5() {
  Memo2 = new QPlainTextEdit(Page5);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setPlainText(QString::fromUtf8(kInvoiceTemplate));
  auto* l = new QVBoxLayout(Page5);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(Memo2);
}

void TFrame_Sale::BuildPage6() {
  QWidget* p = Page6;
  AddLabel(p, "Label15", QStringLiteral("Dane sprzedawcy"), 12, 6);
  Memo3 = Place(new QPlainTextEdit(p), "Memo3", 12, 36, 350, 112);
  AddLabel(p, "Label16", QStringLiteral("Miejscowość"), 390, 6);
  Edit1 = Place(new TEdit(p), "Edit1", 390, 36, 336);
  Button3 = AddButton(p, "Button3", QStringLiteral("Zapisz"), 390, 84, 120);
}

// ---- first load and toolbar

void TFrame_Sale::InitFrame() {
  LoadSales();
  const QDate today = QDate::currentDate();
  Dt_NewDate->SetDate(today);
  Dt_Doc->SetDate(today);
  DT_To->SetDate(today);
  Notebook1->setCurrentIndex(1);
}

void TFrame_Sale::BCButtonFocus5Click() {
  Notebook1->setCurrentIndex(1);
}

void TFrame_Sale::BCButtonFocus6Click() {
  DT_To->SetDate(QDate::currentDate());
  Notebook1->setCurrentIndex(0);
}

void TFrame_Sale::BCButtonFocus7Click() {
  // Adds what the list shows, each "Razem" as its text reads.
  double sum = 0.0;
  const int rows = salesModel_->rowCount();
  for (int i = 0; i < rows; ++i) sum += salesModel_->CellNumber(i, SalesModel::ColTotal);
  Edt_Sum->setText(enc::FixedNumber(sum, 2));
}

void TFrame_Sale::BCButtonFocus8Click() {
  Notebook1->setCurrentIndex(2);
}

void TFrame_Sale::BCButtonFocus9Click() {
  LoadSaleLimits(limitsModel_);
  limitsPage_->ShowIncome();
  Notebook1->setCurrentIndex(3);
}

void TFrame_Sale::BCButtonFocus10Click() {
  SetMemoLines(Memo3, ReadSetting(QStringLiteral("Seller")));
  Edit1->setText(ReadSetting(QStringLiteral("Doc_City")));
  Notebook1->setCurrentIndex(5);
}

// ---- list and search

void TFrame_Sale::LoadSales() {
  UpdatesSuspended suspended(ListView2);
  DbQuery->SetSQL(QStringLiteral("select * from Sale ORDER BY ID Desc;"));
  DbQuery->Open();
  std::vector<SaleRow> rows = ReadSaleRows(*DbQuery);
  DbQuery->Close();
  salesModel_->Reset(std::move(rows));
}

void TFrame_Sale::SearchSales(qint64 DateFrom, qint64 DateTo, qint64 AmountFrom, qint64 AmountTo, qint64 Nip,
                              QString Product) {
  UpdatesSuspended suspended(ListView2);
  if (Product.isEmpty()) Product = QStringLiteral("%");
  if (Nip != 0) {
    DbQuery->SetSQL(QStringLiteral(
        "select * from Sale WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN :AmountFrom AND :AmountTo "
        "AND Product like :Product AND Nip like  :Nip ;"));
    DbQuery->BindInt64(QStringLiteral("Nip"), Nip);
  } else {
    DbQuery->SetSQL(QStringLiteral(
        "select * from Sale WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN :AmountFrom AND :AmountTo "
        "AND Product like :Product ;"));
  }
  DbQuery->BindInt32(QStringLiteral("DateFrom"), DateFrom);
  DbQuery->BindInt32(QStringLiteral("DateTo"), DateTo);
  DbQuery->BindInt32(QStringLiteral("AmountFrom"), AmountFrom);
  DbQuery->BindInt32(QStringLiteral("AmountTo"), AmountTo);
  DbQuery->BindText(QStringLiteral("Product"), Product);
  DbQuery->Open();
  std::vector<SaleRow> rows = ReadSaleRows(*DbQuery);
  DbQuery->Close();
  salesModel_->Reset(std::move(rows));
}

void TFrame_Sale::Button2Click() {
  if (Edit_SearchNip->text().isEmpty()) Edit_SearchNip->setText(QStringLiteral("0"));
  const QString product = Edit_SearchName->text();
  const std::optional<qint64> nip = NipOf(Edit_SearchNip->text());
  const std::optional<QDate> to = DT_To->Date();
  const std::optional<QDate> from = Dt_From->Date();

  bool ok = true;
  auto refuse = [&ok](const QString& message) {
    dialogs::ShowMessage(message);
    ok = false;
  };
  if (!nip) refuse(QStringLiteral("NIP musi być liczbą całkowitą złożoną z samych cyfr."));
  if (!enc::GroszFitsInt32(FSE_AmountFrom->value()))
    refuse(QStringLiteral("Kwota początkowa musi mieścić się w zakresie %1.").arg(MoneyRangeText()));
  if (!enc::GroszFitsInt32(FSE_AmountTo->value()))
    refuse(QStringLiteral("Kwota końcowa musi mieścić się w zakresie %1.").arg(MoneyRangeText()));
  if (!from)
    refuse(QStringLiteral("Wybierz datę początkową wyszukiwania."));
  else if (!enc::FitsInt32(enc::DateToSeconds(*from)))
    refuse(QStringLiteral("Data początkowa wyszukiwania może przypadać najpóźniej %1.").arg(LastStorableDate()));
  if (!to)
    refuse(QStringLiteral("Wybierz datę końcową wyszukiwania."));
  else if (!enc::FitsInt32(enc::DateToSeconds(*to)))
    refuse(QStringLiteral("Data końcowa wyszukiwania może przypadać najpóźniej %1.").arg(LastStorableDate()));
  if (!ok) return;

  SearchSales(enc::DateToSeconds(*from), enc::DateToSeconds(*to), enc::ToGrosz(FSE_AmountFrom->value()),
              enc::ToGrosz(FSE_AmountTo->value()), *nip, product);
}

// ---- recording a sale

void TFrame_Sale::InsertSale(qint64 Date, qint64 Amount, qint64 Quantity, qint64 Tax, qint64 NIP,
                             const QString& Product, const QString& Unit) {
  DbConnection->Close();
  DbConnection->Open();
  DbTransaction->StartTransaction();
  DbQuery->SetSQL(
      QStringLiteral("INSERT INTO sale (Date,Amount,Quantity,Amount_Total, Tax,Product,NIP, Unit) VALUES "
                     "(:Date,:Amount,:Quantity,:Amount_Total, :Tax,:Product,:NIP, :Unit );"));
  DbQuery->BindInt32(QStringLiteral("Date"), Date);
  DbQuery->BindInt32(QStringLiteral("Amount"), Amount);
  DbQuery->BindInt32(QStringLiteral("Quantity"), Quantity);
  // Not rounded: the column keeps a fraction of a grosz, the readers drop it.
  DbQuery->BindDouble(QStringLiteral("Amount_Total"), static_cast<double>(Quantity * Amount) / 1000.0);
  DbQuery->BindInt32(QStringLiteral("Tax"), Tax);
  DbQuery->BindText(QStringLiteral("Product"), Product);
  DbQuery->BindInt64(QStringLiteral("NIP"), NIP);
  DbQuery->BindText(QStringLiteral("Unit"), Unit);
  DbQuery->ExecSQL();
  DbTransaction->Commit();
}

void TFrame_Sale::Button1Click() {
  bool ok = true;
  auto refuse = [&ok](const QString& message) {
    dialogs::ShowMessage(message);
    ok = false;
  };
  const QString product = Edit_NewProduct->text();
  if (product.isEmpty()) {
    refuse(QStringLiteral("Nazwa produktu nie może być pusta."));
  } else {
    if (Edit_NewNip->text().isEmpty()) Edit_NewNip->setText(QStringLiteral("0"));
    const std::optional<qint64> nip = NipOf(Edit_NewNip->text());
    const std::optional<QDate> date = Dt_NewDate->Date();
    const double amount = FSE_NewAmount->value();
    const double quantity = SP_Quantity->value();
    if (!nip) refuse(QStringLiteral("NIP musi być liczbą całkowitą złożoną z samych cyfr."));
    if (!enc::GroszFitsInt32(amount))
      refuse(QStringLiteral("Kwota musi mieścić się w zakresie %1.").arg(MoneyRangeText()));
    if (!enc::ThousandthsFitsInt32(quantity))
      refuse(QStringLiteral("Ilość musi mieścić się w zakresie od %1 do %2.")
                 .arg(enc::GeneralNumber(enc::kInt32Min / 1000.0), enc::GeneralNumber(enc::kInt32Max / 1000.0)));
    if (!date)
      refuse(QStringLiteral("Wybierz datę sprzedaży."));
    else if (!enc::FitsInt32(enc::DateToSeconds(*date)))
      refuse(QStringLiteral("Data sprzedaży może przypadać najpóźniej %1.").arg(LastStorableDate()));
    if (ok)
      InsertSale(enc::DateToSeconds(*date), enc::ToGrosz(amount), enc::ToThousandths(quantity), 0, *nip, product,
                 ComboBox2->currentText());
  }
  LoadSales();
  ShowCurrentLimit(Lbl_LimitStatus);
}

// ---- seller details

void TFrame_Sale::Button3Click() {
  WriteSetting(CrLfLines(MemoLines(Memo3->toPlainText())), QStringLiteral("Seller"));
  WriteSetting(Edit1->text(), QStringLiteral("Doc_City"));
}
