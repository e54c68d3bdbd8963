/*
 * Builds the donations register frame: a sortable list above a stack of two pages, one for
 * searching and one for entering a new donation. The constructor builds the shared frame, then
 * both pages, and only then wires the buttons, because the Enter-key lambdas and the connections
 * read the ui pointers that the page builders fill in. Each click handler reads its fields and
 * checks dates and amounts with one checker. Only when the checks pass does it call AddDonation or
 * SearchDonations, which go to the store and refill the model.
 */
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

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/glyphs.h"
#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "donations/donations_model.h"
#include "store/donations_store.h"

namespace {
const QDate kDesignFrom(2025, 1, 1);
const QDate kDesignTo(2025, 3, 25);
const QDate kLatest(9999, 12, 31);

// makePageDatePicker takes a flag rather than the order: it is true only for YearMonthDay, so
// SystemShort passes false. latest defaults to kLatest, so a search picker has no practical upper
// bound.
DatePicker* picker(const QString& name, QWidget* parent, DatePicker::PartOrder order, const QDate& earliest,
                   const QDate& date, const QDate& latest = kLatest) {
  return makePageDatePicker(name, parent, order == DatePicker::PartOrder::YearMonthDay, earliest, date, latest);
}

// Two decimals for amounts; every spin in this frame gets the same fixed width and dark styling.
FloatSpinEdit* spin(const QString& name, QWidget* parent, double value) {
  auto* spin = new FloatSpinEdit(2, parent);
  spin->setObjectName(name);
  spin->setValue(value);
  spin->setFixedWidth(dp(210));
  setDarkField(spin);
  return spin;
}

QLabel* whiteLabel(const QString& caption, QWidget* parent) {
  return makeWhiteLabel(caption, parent);
}
}  // namespace

TFrame_Donations::TFrame_Donations(QWidget* parent) : QWidget(parent) {
  const RegisterFrameParts parts =
      buildRegisterFrame(this, {QStringLiteral("Frame_Donations"), QStringLiteral("Darowizny"), 34, 199});
  // The ui fields point at the parts the builder created, so the rest of the frame reaches them by
  // their form names.
  ui.Label1 = parts.heading;
  ui.ListView2 = parts.list;
  ui.Panel1 = parts.panel;
  ui.Notebook1 = parts.pages;

  model_ = new DonationsModel(this);
  // The comment, the longest text, takes the room the others leave.
  makeFrameListSortable(parts, model_, {{120, 120, 150, 150, 150, 150, 150}, DonationsModel::Comment});
  // Extended selection lets several rows be selected at once with Shift and Ctrl.
  ui.ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);

  ui.BCButtonFocus5 = addToolButton(parts, "BCButtonFocus5", QStringLiteral("Dodaj"), 120, 0);
  ui.BCButtonFocus6 = addToolButton(parts, "BCButtonFocus6", QStringLiteral("Szukaj"), 120, 1);
  endToolbar(parts);
  // The click handlers below switch pages by stack index, taking Page1 as index 0 and Page2 as
  // index 1, in the order they are added here.
  ui.Page1 = addPage(parts);
  ui.Page2 = addPage(parts);
  buildSearchPage();
  buildAddPage();
  linkPageButton(ui.BCButtonFocus5, ui.Page2);
  linkPageButton(ui.BCButtonFocus6, ui.Page1);
  // The button is fetched inside the lambda, so Enter presses whatever ui.Button2 or ui.Button1
  // points to when the key arrives.
  pressOnEnter(ui.Page1, [this] { return ui.Button2; });
  pressOnEnter(ui.Page2, [this] { return ui.Button1; });

  connect(ui.BCButtonFocus5, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus5Click(); }));
  connect(ui.BCButtonFocus6, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus6Click(); }));
  connectStoringButton(ui.Button1, this, [this] { Button1Click(); });
  connect(ui.Button2, &QAbstractButton::clicked, this, guarded([this] { Button2Click(); }));
}

void TFrame_Donations::buildSearchPage() {
  QGridLayout* grid = makePageGrid(ui.Page1);

  // The earliest allowed date is 1970-01-01, the start of the Unix-second dates the header
  // describes. The range starts at the fixed kDesignFrom–kDesignTo pair, and BCButtonFocus6Click
  // later moves the end to today.
  ui.Dt_From =
      picker(QStringLiteral("Dt_From"), ui.Page1, DatePicker::PartOrder::YearMonthDay, QDate(1970, 1, 1), kDesignFrom);
  ui.DT_To =
      picker(QStringLiteral("DT_To"), ui.Page1, DatePicker::PartOrder::YearMonthDay, QDate(1970, 1, 1), kDesignTo);
  ui.FSE_AmountFrom = spin(QStringLiteral("FSE_AmountFrom"), ui.Page1, 0);
  // With the defaults 0 to 999999, a search whose amount fields are left alone matches every
  // amount up to that bound.
  ui.FSE_AmountTo = spin(QStringLiteral("FSE_AmountTo"), ui.Page1, 999999);
  ui.Edit_SearchName = makePageEdit(QStringLiteral("Edit_SearchName"), ui.Page1);
  ui.Edit_SearchMail = makePageEdit(QStringLiteral("Edit_SearchMail"), ui.Page1);
  ui.Edit_Search_Source = makePageEdit(QStringLiteral("Edit_Search_Source"), ui.Page1);
  ui.Button2 = makePageButton(QStringLiteral("Button2"), QStringLiteral("Szukaj"), ui.Page1);

  // Four compact rows, so the page fits the client area at the window's first size.
  grid->addWidget(whiteLabel(QStringLiteral("Data"), ui.Page1), 0, 0);
  grid->addWidget(whiteLabel(QStringLiteral("Od"), ui.Page1), 0, 1);
  grid->addWidget(ui.Dt_From, 0, 2);
  grid->addWidget(whiteLabel(QStringLiteral("Do"), ui.Page1), 0, 3);
  grid->addWidget(ui.DT_To, 0, 4);
  grid->addWidget(whiteLabel(QStringLiteral("Kwota"), ui.Page1), 1, 0);
  grid->addWidget(ui.FSE_AmountFrom, 1, 2);
  grid->addWidget(ui.FSE_AmountTo, 1, 4);
  grid->addWidget(whiteLabel(QStringLiteral("Nazwa"), ui.Page1), 2, 0);
  grid->addWidget(ui.Edit_SearchName, 2, 1, 1, 2);
  grid->addWidget(whiteLabel(QStringLiteral("E-Mail"), ui.Page1), 2, 3);
  grid->addWidget(ui.Edit_SearchMail, 2, 4);
  grid->addWidget(whiteLabel(QStringLiteral("Źródło"), ui.Page1), 3, 0);
  grid->addWidget(ui.Edit_Search_Source, 3, 1, 1, 2);
  grid->addWidget(ui.Button2, 3, 4);

  // Column 5 and row 4 hold nothing and take all spare space, so the fields stay packed at the top
  // left instead of spreading out.
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(4, 1);
}

void TFrame_Donations::buildAddPage() {
  QGridLayout* grid = makePageGrid(ui.Page2);

  // Stored dates begin and end where the database's do.
  ui.Dt_NewDate = picker(QStringLiteral("Dt_NewDate"), ui.Page2, DatePicker::PartOrder::SystemShort,
                         checks::firstStorableDay(), QDate::currentDate(), checks::lastStorableDay());
  ui.FSE_NewAmount = spin(QStringLiteral("FSE_NewAmount"), ui.Page2, 0);
  ui.Edit_NewName = makePageEdit(QStringLiteral("Edit_NewName"), ui.Page2);
  ui.Edit_NewMail = makePageEdit(QStringLiteral("Edit_NewMail"), ui.Page2);
  ui.edit_NewSource = makePageEdit(QStringLiteral("edit_NewSource"), ui.Page2);
  ui.Edit_NewComment = makePageEdit(QStringLiteral("Edit_NewComment"), ui.Page2);
  ui.Button1 = makePageButton(QStringLiteral("Button1"), QStringLiteral("Dodaj"), ui.Page2);

  grid->addWidget(whiteLabel(QStringLiteral("Data"), ui.Page2), 0, 0);
  grid->addWidget(ui.Dt_NewDate, 0, 1);
  grid->addWidget(whiteLabel(QStringLiteral("Kwota"), ui.Page2), 1, 0);
  grid->addWidget(ui.FSE_NewAmount, 1, 1);
  grid->addWidget(ui.Button1, 3, 1);

  grid->addWidget(whiteLabel(QStringLiteral("Nazwa"), ui.Page2), 0, 3);
  grid->addWidget(ui.Edit_NewName, 0, 4);
  grid->addWidget(whiteLabel(QStringLiteral("E-Mail"), ui.Page2), 1, 3);
  grid->addWidget(ui.Edit_NewMail, 1, 4);
  grid->addWidget(whiteLabel(QStringLiteral("Źródło"), ui.Page2), 2, 3);
  grid->addWidget(ui.edit_NewSource, 2, 4);
  grid->addWidget(whiteLabel(QStringLiteral("Komentarz"), ui.Page2), 3, 3);
  grid->addWidget(ui.Edit_NewComment, 3, 4);

  // Column 2 is an empty spacer of fixed minimum width between the date and amount block and the
  // text fields. Column 4, the text fields, takes the extra width.
  grid->setColumnMinimumWidth(2, dp(24));
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(4, 1);
}

void TFrame_Donations::InitDonations() {
  LoadDonations();
  // A new donation is one received today, like a new sale.
  ui.Dt_NewDate->setSelectedDate(QDate::currentDate());
  // Index 1 is Page2, the add page.
  ui.Notebook1->setCurrentIndex(1);
}

void TFrame_Donations::LoadDonations() {
  // The list is cleared before it is filled, so rows from an earlier search do not linger.
  // SearchDonations does the same.
  model_->clear();
  model_->setRows(store::allDonations());
}

void TFrame_Donations::AddDonation(qint32 date, qint32 amount, const QString& name, const QString& mail,
                                   const QString& source, const QString& comment) {
  // This only records the donation. Button1Click calls LoadDonations afterwards so the list shows
  // it.
  store::recordDonation({date, amount, name, mail, source, comment});
}

void TFrame_Donations::SearchDonations(qint32 dateFrom, qint32 dateTo, qint32 amountFrom, qint32 amountTo, QString name,
                                       QString mail, QString source) {
  model_->clear();
  // The results replace the list, which shows only matching rows until the next LoadDonations.
  model_->setRows(store::findDonations({dateFrom, dateTo, amountFrom, amountTo, name, mail, source}));
}

void TFrame_Donations::BCButtonFocus5Click() {
  ui.Notebook1->setCurrentIndex(1);
}

void TFrame_Donations::BCButtonFocus6Click() {
  // Each time the search page opens, its end date moves to today, so a frame left open overnight
  // still searches up to the current day.
  ui.DT_To->setSelectedDate(QDate::currentDate());
  ui.Notebook1->setCurrentIndex(0);
}

void TFrame_Donations::Button1Click() {
  // The text fields are read first. Both checks below then run on the one checker, and its
  // messages are shown together in a single call.
  const QString comment = ui.Edit_NewComment->text();
  const QString source = ui.edit_NewSource->text();
  const QString mail = ui.Edit_NewMail->text();
  const QString name = ui.Edit_NewName->text();
  checks::Checker check;
  const std::optional<qint32> date =
      check.date(ui.Dt_NewDate->selectedDate(), QStringLiteral("Data"), ui.Dt_NewDate->hasUnreadableText());
  const std::optional<qint32> amount = check.grosz(ui.FSE_NewAmount->typedScaled(), QStringLiteral("Kwota"));
  // The handler stops when showRefusals returns false. The dereferences below rely on date and
  // amount both being set whenever it returns true.
  if (!dialogs::showRefusals(check.messages())) return;
  AddDonation(*date, *amount, name, mail, source, comment);
  // The full list is reloaded, even if a search had narrowed it, so the new donation is visible.
  LoadDonations();
}

void TFrame_Donations::Button2Click() {
  const QString source = ui.Edit_Search_Source->text();
  const QString mail = ui.Edit_SearchMail->text();
  const QString name = ui.Edit_SearchName->text();
  checks::Checker check;
  const std::optional<qint32> dateFrom =
      check.date(ui.Dt_From->selectedDate(), QStringLiteral("Data od"), ui.Dt_From->hasUnreadableText());
  const std::optional<qint32> dateTo =
      check.date(ui.DT_To->selectedDate(), QStringLiteral("Data do"), ui.DT_To->hasUnreadableText());
  // Amounts are checked as grosz, the unit that SearchDonations and AddDonation take.
  const std::optional<qint32> amountFrom = check.grosz(ui.FSE_AmountFrom->typedScaled(), QStringLiteral("Kwota od"));
  const std::optional<qint32> amountTo = check.grosz(ui.FSE_AmountTo->typedScaled(), QStringLiteral("Kwota do"));
  if (!dialogs::showRefusals(check.messages())) return;
  SearchDonations(*dateFrom, *dateTo, *amountFrom, *amountTo, name, mail, source);
}
