#include "donations/frm_donations.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

#include "app/dialogs.h"
#include "app/glyphs.h"
#include "app/guard.h"
#include "controls/DatePicker.h"
#include "controls/FlatButton.h"
#include "controls/FloatSpinEdit.h"
#include "controls/VYR.DarkMode.h"
#include "controls/frame_parts.h"
#include "controls/scaling.h"
#include "donations/donations_model.h"
#include "store/db_store.h"
#include "store/encodings.h"

namespace {
const QDate kDesignFrom(2025, 1, 1);
const QDate kDesignTo(2025, 3, 25);
const QDate kLatest(9999, 12, 31);

QLabel* WhiteLabel(const QString& caption, QWidget* parent) {
  return MakeWhiteLabel(caption, parent);
}

TEdit* Edit(const QString& name, QWidget* parent) {
  auto* edit = new TEdit(parent);
  edit->setObjectName(name);
  SetDarkField(edit);
  return edit;
}

DatePicker* Picker(const QString& name, QWidget* parent, DatePicker::PartOrder order, const QDate& earliest,
                   const QDate& date) {
  auto* picker = new DatePicker(parent);
  picker->setObjectName(name);
  picker->SetPartOrder(order);
  picker->SetRange(earliest, kLatest);
  picker->SetDate(date);
  picker->setFixedWidth(Dp(210));
  SetDarkField(picker);
  return picker;
}

FloatSpinEdit* Spin(const QString& name, QWidget* parent, double value) {
  auto* spin = new FloatSpinEdit(2, parent);
  spin->setObjectName(name);
  spin->setValue(value);
  spin->setFixedWidth(Dp(210));
  SetDarkField(spin);
  return spin;
}

QPushButton* PageButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setFixedWidth(Dp(210));
  return button;
}

// The days whose midnight fits the 32-bit date parameter.
QDate FirstStorableDay() {
  const QDate floor = enc::SecondsToDate(enc::kInt32Min);
  return enc::DateToSeconds(floor) < enc::kInt32Min ? floor.addDays(1) : floor;
}
QDate LastStorableDay() {
  return enc::SecondsToDate(enc::kInt32Max);
}

// The picker's date in the storage encoding, or a message in problems when there is none to use.
std::optional<qint32> DateParameter(const DatePicker* picker, const QString& field, QStringList& problems) {
  const std::optional<QDate> date = picker->Date();
  if (!date) {
    problems << QStringLiteral("Pole „%1” nie zawiera daty. Wybierz datę.").arg(field);
    return std::nullopt;
  }
  const qint64 seconds = enc::DateToSeconds(*date);
  if (!enc::FitsInt32(seconds)) {
    problems << QStringLiteral("Data w polu „%1” musi mieścić się w zakresie od %2 do %3.")
                    .arg(field, FirstStorableDay().toString(QStringLiteral("yyyy-MM-dd")),
                         LastStorableDay().toString(QStringLiteral("yyyy-MM-dd")));
    return std::nullopt;
  }
  return static_cast<qint32>(seconds);
}

// The spin edit's złoty as grosz, or a message in problems when they do not fit.
std::optional<qint32> AmountParameter(const FloatSpinEdit* spin, const QString& field, QStringList& problems) {
  const double zloty = spin->value();
  if (!enc::GroszFitsInt32(zloty)) {
    problems << QStringLiteral("Kwota w polu „%1” musi mieścić się w zakresie od %2 do %3.")
                    .arg(field, enc::FixedNumber(enc::kInt32Min / 100.0, 2),
                         enc::FixedNumber(enc::kInt32Max / 100.0, 2));
    return std::nullopt;
  }
  return static_cast<qint32>(enc::ToGrosz(zloty));
}

// One message per failed check; true when there was none.
bool NoProblems(const QStringList& problems) {
  for (const QString& text : problems) dialogs::ShowMessage(text);
  return problems.isEmpty();
}
}  // namespace

TFrame_Donations::TFrame_Donations(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frame_Donations"));
  BuildControls();
}

void TFrame_Donations::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* heading = new QWidget(this);
  heading->setFixedHeight(Dp(84));
  Label1 = MakeFrameHeading(QStringLiteral("Darowizny"), heading);
  outer->addWidget(heading);

  model_ = new DonationsModel(this);
  ListView2 = MakeReportList(QStringLiteral("ListView2"), this);
  ListView2->setModel(model_);
  ListView2->header()->setStretchLastSection(false);
  const int widths[DonationsModel::ColumnCount] = {120, 120, 150, 150, 150, 150, 150};
  for (int c = 0; c < DonationsModel::ColumnCount; ++c) ListView2->setColumnWidth(c, Dp(widths[c]));
  outer->addWidget(ListView2, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(Dp(239));
  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setSpacing(0);
  auto* toolbar = new QHBoxLayout();
  toolbar->setContentsMargins(Dp(2), Dp(2), Dp(2), Dp(2));
  toolbar->setSpacing(Dp(2));
  BCButtonFocus5 = new FlatButton(QStringLiteral("Dodaj"), Panel1);
  BCButtonFocus5->setObjectName(QStringLiteral("BCButtonFocus5"));
  BCButtonFocus5->SetGlyph(glyphs::ImageList2(0));
  BCButtonFocus5->setFixedSize(Dp(120), Dp(34));
  BCButtonFocus6 = new FlatButton(QStringLiteral("Szukaj"), Panel1);
  BCButtonFocus6->setObjectName(QStringLiteral("BCButtonFocus6"));
  BCButtonFocus6->SetGlyph(glyphs::ImageList2(1));
  BCButtonFocus6->setFixedSize(Dp(120), Dp(34));
  toolbar->addWidget(BCButtonFocus5);
  toolbar->addWidget(BCButtonFocus6);
  toolbar->addStretch(1);
  panel->addLayout(toolbar);
  panel->addStretch(1);

  Notebook1 = new QStackedWidget(Panel1);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  Notebook1->setFixedHeight(Dp(199));
  Page1 = new QWidget(Notebook1);
  Page1->setObjectName(QStringLiteral("Page1"));
  Page2 = new QWidget(Notebook1);
  Page2->setObjectName(QStringLiteral("Page2"));
  Notebook1->addWidget(Page1);
  Notebook1->addWidget(Page2);
  BuildSearchPage();
  BuildAddPage();
  panel->addWidget(Notebook1);
  outer->addWidget(Panel1);

  connect(BCButtonFocus5, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus5Click(); }));
  connect(BCButtonFocus6, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus6Click(); }));
  connect(Button1, &QAbstractButton::clicked, this, Guarded([this] { Button1Click(); }));
  connect(Button2, &QAbstractButton::clicked, this, Guarded([this] { Button2Click(); }));
}

void TFrame_Donations::BuildSearchPage() {
  auto* grid = new QGridLayout(Page1);
  grid->setContentsMargins(Dp(12), Dp(8), Dp(12), Dp(8));
  grid->setHorizontalSpacing(Dp(12));
  grid->setVerticalSpacing(Dp(8));

  Dt_From =
      Picker(QStringLiteral("Dt_From"), Page1, DatePicker::PartOrder::YearMonthDay, QDate(1970, 1, 1), kDesignFrom);
  DT_To = Picker(QStringLiteral("DT_To"), Page1, DatePicker::PartOrder::YearMonthDay, QDate(1970, 1, 1), kDesignTo);
  FSE_AmountFrom = Spin(QStringLiteral("FSE_AmountFrom"), Page1, 0);
  FSE_AmountTo = Spin(QStringLiteral("FSE_AmountTo"), Page1, 999999);
  Edit_SearchName = Edit(QStringLiteral("Edit_SearchName"), Page1);
  Edit_SearchMail = Edit(QStringLiteral("Edit_SearchMail"), Page1);
  Edit_Search_Source = Edit(QStringLiteral("Edit_Search_Source"), Page1);
  Button2 = PageButton(QStringLiteral("Button2"), QStringLiteral("Szukaj"), Page1);

  // Four compact rows, so the page fits the client area at the window's first size.
  grid->addWidget(WhiteLabel(QStringLiteral("Data"), Page1), 0, 0);
  grid->addWidget(WhiteLabel(QStringLiteral("Od"), Page1), 0, 1);
  grid->addWidget(Dt_From, 0, 2);
  grid->addWidget(WhiteLabel(QStringLiteral("Do"), Page1), 0, 3);
  grid->addWidget(DT_To, 0, 4);
  grid->addWidget(WhiteLabel(QStringLiteral("Kwota"), Page1), 1, 0);
  grid->addWidget(FSE_AmountFrom, 1, 2);
  grid->addWidget(FSE_AmountTo, 1, 4);
  grid->addWidget(WhiteLabel(QStringLiteral("Nazwa"), Page1), 2, 0);
  grid->addWidget(Edit_SearchName, 2, 1, 1, 2);
  grid->addWidget(WhiteLabel(QStringLiteral("E-Mail"), Page1), 2, 3);
  grid->addWidget(Edit_SearchMail, 2, 4);
  grid->addWidget(WhiteLabel(QStringLiteral("Źródło"), Page1), 3, 0);
  grid->addWidget(Edit_Search_Source, 3, 1, 1, 2);
  grid->addWidget(Button2, 3, 4);

  grid->setColumnStretch(5, 1);
  grid->setRowStretch(4, 1);
}

void TFrame_Donations::BuildAddPage() {
  auto* grid = new QGridLayout(Page2);
  grid->setContentsMargins(Dp(12), Dp(8), Dp(12), Dp(8));
  grid->setHorizontalSpacing(Dp(12));
  grid->setVerticalSpacing(Dp(8));

  // No earliest date of its own: what the store cannot hold is refused when adding.
  Dt_NewDate =
      Picker(QStringLiteral("Dt_NewDate"), Page2, DatePicker::PartOrder::SystemShort, QDate(1601, 1, 1), kDesignTo);
  FSE_NewAmount = Spin(QStringLiteral("FSE_NewAmount"), Page2, 0);
  Edit_NewName = Edit(QStringLiteral("Edit_NewName"), Page2);
  Edit_NewMail = Edit(QStringLiteral("Edit_NewMail"), Page2);
  edit_NewSource = Edit(QStringLiteral("edit_NewSource"), Page2);
  Edit_NewComment = Edit(QStringLiteral("Edit_NewComment"), Page2);
  Button1 = PageButton(QStringLiteral("Button1"), QStringLiteral("Dodaj"), Page2);

  grid->addWidget(WhiteLabel(QStringLiteral("Data"), Page2), 0, 0);
  grid->addWidget(Dt_NewDate, 0, 1);
  grid->addWidget(WhiteLabel(QStringLiteral("Kwota"), Page2), 1, 0);
  grid->addWidget(FSE_NewAmount, 1, 1);
  grid->addWidget(Button1, 3, 1);

  grid->addWidget(WhiteLabel(QStringLiteral("Nazwa"), Page2), 0, 3);
  grid->addWidget(Edit_NewName, 0, 4);
  grid->addWidget(WhiteLabel(QStringLiteral("E-Mail"), Page2), 1, 3);
  grid->addWidget(Edit_NewMail, 1, 4);
  grid->addWidget(WhiteLabel(QStringLiteral("Źródło"), Page2), 2, 3);
  grid->addWidget(edit_NewSource, 2, 4);
  grid->addWidget(WhiteLabel(QStringLiteral("Komentarz"), Page2), 3, 3);
  grid->addWidget(Edit_NewComment, 3, 4);

  grid->setColumnMinimumWidth(2, Dp(24));
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(4, 1);
}

void TFrame_Donations::InitDonations() {
  LoadDonations();
  Notebook1->setCurrentIndex(1);
}

void TFrame_Donations::FillFromQuery() {
  std::vector<DonationRow> rows;
  const int columns = DbQuery->FieldCount();
  auto text = [columns](int column) { return column < columns ? DbQuery->AsText(column) : QString(); };
  for (; !DbQuery->Eof(); DbQuery->Next()) {
    DonationRow row;
    row.id = DbQuery->AsInt64(0);
    row.date = DbQuery->AsInt64(1);
    row.amount = DbQuery->AsDouble(2);
    row.name = text(3);
    row.mail = text(4);
    row.source = text(5);
    row.comment = text(6);  // a null comment reads as empty
    rows.push_back(std::move(row));
  }
  DbQuery->Close();
  model_->SetRows(std::move(rows));
}

void TFrame_Donations::LoadDonations() {
  model_->Clear();
  DbQuery->SetSQL(QStringLiteral("select * from Donations;"));
  DbQuery->Open();
  FillFromQuery();
}

void TFrame_Donations::AddDonation(qint32 date, qint32 amount, const QString& name, const QString& mail,
                                   const QString& source, const QString& comment) {
  DbConnection->Close();
  DbConnection->Open();
  DbTransaction->StartTransaction();
  DbQuery->SetSQL(
      QStringLiteral("INSERT INTO Donations (Date,Amount,Name,Mail,Source,Comment) VALUES (:Date,:Amount, "
                     ":Name,:Mail,:Source,:Comment );"));
  DbQuery->BindInt32(QStringLiteral(":Date"), date);
  DbQuery->BindInt32(QStringLiteral(":Amount"), amount);
  DbQuery->BindText(QStringLiteral(":Name"), name);
  DbQuery->BindText(QStringLiteral(":Mail"), mail);
  DbQuery->BindText(QStringLiteral(":Source"), source);
  DbQuery->BindText(QStringLiteral(":Comment"), comment);
  DbQuery->ExecSQL();
  DbTransaction->Commit();
}

void TFrame_Donations::SearchDonations(qint32 dateFrom, qint32 dateTo, qint32 amountFrom, qint32 amountTo, QString name,
                                       QString mail, QString source) {
  model_->Clear();
  // An empty pattern matches everything; a typed one is used as it stands, wildcards and all.
  for (QString* pattern : {&name, &mail, &source})
    if (pattern->isEmpty()) *pattern = QStringLiteral("%");
  DbQuery->SetSQL(
      QStringLiteral("select * from Donations WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN "
                     ":AmountFrom AND :AmountTo AND Name like :Name AND Mail like :Mail AND Source like :Source ;"));
  DbQuery->BindInt32(QStringLiteral(":DateFrom"), dateFrom);
  DbQuery->BindInt32(QStringLiteral(":DateTo"), dateTo);
  DbQuery->BindInt32(QStringLiteral(":AmountFrom"), amountFrom);
  DbQuery->BindInt32(QStringLiteral(":AmountTo"), amountTo);
  DbQuery->BindText(QStringLiteral(":Name"), name);
  DbQuery->BindText(QStringLiteral(":Mail"), mail);
  DbQuery->BindText(QStringLiteral(":Source"), source);
  DbQuery->Open();
  FillFromQuery();
}

void TFrame_Donations::BCButtonFocus5Click() {
  Notebook1->setCurrentIndex(1);
}

void TFrame_Donations::BCButtonFocus6Click() {
  DT_To->SetDate(QDate::currentDate());
  Notebook1->setCurrentIndex(0);
}

void TFrame_Donations::Button1Click() {
  const QString comment = Edit_NewComment->text();
  const QString source = edit_NewSource->text();
  const QString mail = Edit_NewMail->text();
  const QString name = Edit_NewName->text();
  QStringList problems;
  const std::optional<qint32> date = DateParameter(Dt_NewDate, QStringLiteral("Data"), problems);
  const std::optional<qint32> amount = AmountParameter(FSE_NewAmount, QStringLiteral("Kwota"), problems);
  if (!NoProblems(problems)) return;
  AddDonation(*date, *amount, name, mail, source, comment);
  LoadDonations();
}

void TFrame_Donations::Button2Click() {
  const QString source = Edit_Search_Source->text();
  const QString mail = Edit_SearchMail->text();
  const QString name = Edit_SearchName->text();
  QStringList problems;
  const std::optional<qint32> dateFrom = DateParameter(Dt_From, QStringLiteral("Data od"), problems);
  const std::optional<qint32> dateTo = DateParameter(DT_To, QStringLiteral("Data do"), problems);
  const std::optional<qint32> amountFrom = AmountParameter(FSE_AmountFrom, QStringLiteral("Kwota od"), problems);
  const std::optional<qint32> amountTo = AmountParameter(FSE_AmountTo, QStringLiteral("Kwota do"), problems);
  if (!NoProblems(problems)) return;
  SearchDonations(*dateFrom, *dateTo, *amountFrom, *amountTo, name, mail, source);
}
