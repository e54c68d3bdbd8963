/*
 * The costs register: a sortable list of costs above a set of pages to add or edit a cost, search,
 * view the change history and see a year summary. The constructor builds the frame and pages and
 * wires the buttons; initCosts then loads the rows and the categories. Adding and editing share
 * one page. editing_ holds the number of the edited cost, and editedAttachment_ holds that cost's
 * stored attachment path. addCost copies a newly chosen attachment, then records a new cost or
 * passes the change to costs::editCost, and removes the copy if storing fails.
 */
#include "costs/frm_costs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <iterator>

#include "base/app_paths.h"
#include "base/checks.h"
#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/errors.h"
#include "base/guard.h"
#include "base/money.h"
#include "controls/VYR.DarkMode.h"
#include "controls/confirmation_label.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/nip_field.h"
#include "controls/scaling.h"
#include "costs/cost_attachments.h"
#include "costs/cost_changes.h"
#include "costs/costs_model.h"
#include "costs/year_summary.h"

namespace {
// Categories offered first, in this order. offerCategories appends stored ones after them.
const QStringList kFixedCategories = {QStringLiteral("Materiały i surowce"),
                                      QStringLiteral("Towary"),
                                      QStringLiteral("Opakowania"),
                                      QStringLiteral("Narzędzia i wyposażenie"),
                                      QStringLiteral("Wysyłka"),
                                      QStringLiteral("Opłaty i prowizje"),
                                      QStringLiteral("Inne")};
// First entry of the search combo. searchCosts treats index 0 as no category filter, so this text
// is never matched against stored costs.
const QString kAllCategories = QStringLiteral("(wszystkie)");

TEdit* edit(const char* name, QWidget* parent) {
  return makePageEdit(QString::fromLatin1(name), parent);
}

// Stored dates begin and end where the database's do; a date takes one Tab stop.
DatePicker* picker(const char* name, QWidget* parent, bool yearFirst, const QDate& date) {
  // The picker's range runs from checks::firstStorableDay to checks::lastStorableDay, so a date
  // outside what can be stored cannot be chosen.
  DatePicker* picker = makePageDatePicker(QString::fromLatin1(name), parent, yearFirst, checks::firstStorableDay(),
                                          date, checks::lastStorableDay());
  makeOneTabStop(picker);
  return picker;
}

// The width is a design value; dp turns the default 210 into 140 logical pixels.
QPushButton* pageButton(const char* name, const QString& caption, QWidget* parent, int width = 210) {
  return makePageButton(QString::fromLatin1(name), caption, parent, width);
}

// Cells of the history and summary tables cannot be edited. Number cells align right, as amounts
// do in the costs list, and bold marks the whole-year row of the summary.
QStandardItem* cell(const QString& text, bool number = false, bool bold = false) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (bold) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  return item;
}

// A grosz sum in the same fixed form the costs list uses for amounts.
QString amountText(money::GroszSum grosz) {
  return money::fixedText(grosz, money::kGroszDecimals);
}
}  // namespace

// The order matters: the list and its model come first, then the toolbar, then the pages. The
// build*Page calls create the widgets that the connections below refer to, so they must run before
// connect.
TFrame_Costs::TFrame_Costs(QWidget* parent) : QWidget(parent) {
  const RegisterFrameParts parts =
      buildRegisterFrame(this, {QStringLiteral("Frame_Costs"), QStringLiteral("Działalność - koszty"), 36, 236, true});
  ui.Label1 = parts.heading;
  ui.ListCosts = parts.list;
  ui.ListCosts->setObjectName(QStringLiteral("ListCosts"));
  ui.Notebook1 = parts.pages;

  model_ = new CostsModel(this);
  // The description, the longest text, takes the room the others leave.
  proxy_ =
      makeFrameListSortable(parts, model_, {{64, 150, 170, 220, 150, 300, 220, 130, 200}, CostsModel::Description});
  addEmptyListNote(ui.ListCosts, QStringLiteral("Brak kosztów spełniających warunki."))
      ->setObjectName(QStringLiteral("Lbl_NoCostsFound"));

  ui.Button_CostPageAdd = addToolButton(parts, "Button_CostPageAdd", QStringLiteral("Dodaj"), 120, 0);
  ui.Button_CostPageSearch = addToolButton(parts, "Button_CostPageSearch", QStringLiteral("Szukaj"), 120, 1);
  ui.Button_SumCosts = addToolButton(parts, "Button_SumCosts", QStringLiteral("Sumuj"), 120, 2);
  ui.Edt_CostSum = addSumField(parts, "Edt_CostSum", "Lbl_CostSumCaption", "Lbl_CostSumUnit");
  ui.Button_CostPageSummary =
      addToolButton(parts, "Button_CostPageSummary", QStringLiteral("Podsumowanie roku"), 200, 4);
  ui.Button_EditCost = addActionButton(parts, "Button_EditCost", QStringLiteral("Popraw"), 96);
  ui.Button_DeleteCost = addActionButton(parts, "Button_DeleteCost", QStringLiteral("Usuń"), 80);
  ui.Button_CostPageHistory = addActionButton(parts, "Button_CostPageHistory", QStringLiteral("Historia"), 100);
  endToolbar(parts);

  ui.Page_CostSearch = addPage(parts);
  ui.Page_CostAdd = addPage(parts);
  ui.Page_CostHistory = addPage(parts);
  ui.Page_YearSummary = addPage(parts);
  ui.Page_CostSearch->setObjectName(QStringLiteral("Page_CostSearch"));
  ui.Page_CostAdd->setObjectName(QStringLiteral("Page_CostAdd"));
  ui.Page_CostHistory->setObjectName(QStringLiteral("Page_CostHistory"));
  ui.Page_YearSummary->setObjectName(QStringLiteral("Page_YearSummary"));
  buildSearchPage();
  buildAddPage();
  buildHistoryPage();
  buildSummaryPage();
  linkPageButton(ui.Button_CostPageAdd, ui.Page_CostAdd);
  linkPageButton(ui.Button_CostPageSearch, ui.Page_CostSearch);
  linkPageButton(ui.Button_CostPageHistory, ui.Page_CostHistory);
  linkPageButton(ui.Button_CostPageSummary, ui.Page_YearSummary);
  // Enter on the search page presses Search. On the entry page it presses Add or Save, and the
  // second callback cancels an edit only while one is open.
  pressOnEnter(ui.Page_CostSearch, [this] { return ui.Button_SearchCosts; });
  pressOnEnter(
      ui.Page_CostAdd, [this] { return ui.Button_AddCost; },
      [this] {
        if (editing_) runGuarded([this] { cancelEdit(); });
      });

  connect(ui.Button_CostPageAdd, &QAbstractButton::clicked, this,
          guarded([this] { ui.Notebook1->setCurrentWidget(ui.Page_CostAdd); }));
  connect(ui.Button_CostPageSearch, &QAbstractButton::clicked, this, guarded([this] {
            // Opening the search page moves the upper date to today, so costs entered since the
            // last search fall within the range.
            ui.Dt_CostTo->setSelectedDate(QDate::currentDate());
            ui.Notebook1->setCurrentWidget(ui.Page_CostSearch);
          }));
  connect(ui.Button_SumCosts, &QAbstractButton::clicked, this, guarded([this] { sumCosts(); }));
  connect(ui.Button_EditCost, &QAbstractButton::clicked, this, guarded([this] { editCost(); }));
  connect(ui.Button_DeleteCost, &QAbstractButton::clicked, this, guarded([this] { deleteCost(); }));
  connect(ui.Button_CostPageHistory, &QAbstractButton::clicked, this, guarded([this] { showHistory(); }));
  connect(ui.Button_CostPageSummary, &QAbstractButton::clicked, this, guarded([this] { showSummary(); }));
  connectStoringButton(ui.Button_AddCost, this, [this] { addCost(); });
  connect(ui.Button_CancelCostEdit, &QAbstractButton::clicked, this, guarded([this] { cancelEdit(); }));
  connect(ui.Button_SearchCosts, &QAbstractButton::clicked, this, guarded([this] { searchCosts(); }));
  connect(ui.Button_CostAttach, &QAbstractButton::clicked, this, guarded([this] { chooseAttachment(); }));
  // Only the attachment column reacts to a click. modelRow turns the view's index into a row of
  // model_->rows(), the form openAttachment expects.
  connect(ui.ListCosts, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == CostsModel::Attachment) runGuarded([&] { openAttachment(modelRow(ui.ListCosts, index)); });
  });
  // A sum of rows no longer listed would mislead.
  connect(model_, &QAbstractItemModel::modelReset, ui.Edt_CostSum, &QLineEdit::clear);
  // Changing the year rebuilds the summary table at once, without pressing a button.
  connect(ui.SP_SummaryYear, &QSpinBox::valueChanged, this, guarded([this] { refreshSummary(); }));
  connectStoringButton(ui.Button_SummaryPdf, this, [this] { summaryPdf(); });
  connectStoringButton(ui.Button_SummaryCsv, this, [this] { summaryCsv(); });
}

void TFrame_Costs::buildSearchPage() {
  QWidget* p = ui.Page_CostSearch;
  QGridLayout* grid = makePageGrid(p);
  const QDate today = QDate::currentDate();
  // The search range starts on the first of January of the current year and ends today.
  ui.Dt_CostFrom = picker("Dt_CostFrom", p, true, QDate(today.year(), 1, 1));
  ui.Dt_CostTo = picker("Dt_CostTo", p, true, today);
  ui.Cmb_CostSearchCategory = new TComboBox(p);
  ui.Cmb_CostSearchCategory->setObjectName(QStringLiteral("Cmb_CostSearchCategory"));
  ui.Cmb_CostSearchCategory->setFixedWidth(dp(300));
  setDarkField(ui.Cmb_CostSearchCategory);
  ui.Edit_CostSearchText = edit("Edit_CostSearchText", p);
  ui.Edit_CostSearchText->setPlaceholderText(QStringLiteral("dowód, sprzedawca, NIP, opis"));
  ui.Button_SearchCosts = pageButton("Button_SearchCosts", QStringLiteral("Szukaj"), p);

  grid->addWidget(makeWhiteLabel(QStringLiteral("Data"), p), 0, 0);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Od"), p), 0, 1);
  grid->addWidget(ui.Dt_CostFrom, 0, 2);
  // Grid columns 1 and 3 hold the "Od" and "Do" labels, so the category and text fields span
  // columns 1 to 4 to line up under both dates.
  grid->addWidget(makeWhiteLabel(QStringLiteral("Do"), p), 0, 3);
  grid->addWidget(ui.Dt_CostTo, 0, 4);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Kategoria"), p), 1, 0);
  grid->addWidget(ui.Cmb_CostSearchCategory, 1, 1, 1, 4, Qt::AlignLeft);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Tekst"), p), 2, 0);
  grid->addWidget(ui.Edit_CostSearchText, 2, 1, 1, 4);
  grid->addWidget(ui.Button_SearchCosts, 3, 4);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(4, 1);
}

void TFrame_Costs::buildAddPage() {
  QWidget* p = ui.Page_CostAdd;
  QGridLayout* grid = makePageGrid(p);
  ui.Dt_CostDate = picker("Dt_CostDate", p, false, QDate::currentDate());
  // The field's scaled value is the amount in grosz: editCost sets it from the stored amount, and
  // enteredCost passes typedScaled to positiveGrosz.
  ui.FSE_CostAmount = new FloatSpinEdit(2, p);
  ui.FSE_CostAmount->setObjectName(QStringLiteral("FSE_CostAmount"));
  ui.FSE_CostAmount->setFixedWidth(dp(210));
  setDarkField(ui.FSE_CostAmount);
  ui.Edit_CostDocument = edit("Edit_CostDocument", p);
  ui.Edit_CostDocument->setPlaceholderText(QStringLiteral("nr faktury lub paragonu"));
  ui.Cmb_CostCategory = new TComboBox(p);
  ui.Cmb_CostCategory->setObjectName(QStringLiteral("Cmb_CostCategory"));
  ui.Cmb_CostCategory->setEditable(true);
  // A category typed is offered once it is stored with a cost, not on Enter alone.
  ui.Cmb_CostCategory->setInsertPolicy(QComboBox::NoInsert);
  setDarkField(ui.Cmb_CostCategory);
  ui.Edit_CostSeller = edit("Edit_CostSeller", p);
  ui.Edit_CostSellerNip = edit("Edit_CostSellerNip", p);
  makeNipField(ui.Edit_CostSellerNip);
  ui.Edit_CostSellerNip->setFixedWidth(dp(210));
  ui.Edit_CostDescription = edit("Edit_CostDescription", p);
  ui.Edit_CostAttachment = edit("Edit_CostAttachment", p);
  ui.Edit_CostAttachment->setClearButtonEnabled(true);
  ui.Edit_CostAttachment->setPlaceholderText(QStringLiteral("skan, zdjęcie lub PDF dowodu"));
  ui.Button_CostAttach = pageButton("Button_CostAttach", QStringLiteral("Dołącz plik…"), p, 150);
  ui.Button_AddCost = pageButton("Button_AddCost", QStringLiteral("Dodaj"), p);
  ui.Button_CancelCostEdit = pageButton("Button_CancelCostEdit", QStringLiteral("Anuluj"), p, 120);
  // Hidden until setEditing opens an edit; it is shown again only while editing_ holds a cost.
  ui.Button_CancelCostEdit->hide();
  // Shows the confirmation after a cost is stored; editCost dismisses it when an edit starts.
  ui.Lbl_CostStored = new ConfirmationLabel(QStringLiteral("Lbl_CostStored"), p);

  grid->addWidget(makeWhiteLabel(QStringLiteral("Data"), p), 0, 0);
  grid->addWidget(ui.Dt_CostDate, 0, 1);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Kwota"), p), 1, 0);
  grid->addWidget(ui.FSE_CostAmount, 1, 1);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Dowód"), p), 2, 0);
  grid->addWidget(ui.Edit_CostDocument, 2, 1);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Kategoria"), p), 3, 0);
  grid->addWidget(ui.Cmb_CostCategory, 3, 1);

  grid->addWidget(makeWhiteLabel(QStringLiteral("Sprzedawca"), p), 0, 3);
  grid->addWidget(ui.Edit_CostSeller, 0, 4, 1, 2);
  grid->addWidget(makeWhiteLabel(QStringLiteral("NIP sprzedawcy"), p), 1, 3);
  grid->addWidget(ui.Edit_CostSellerNip, 1, 4, 1, 2, Qt::AlignLeft);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Opis"), p), 2, 3);
  grid->addWidget(ui.Edit_CostDescription, 2, 4, 1, 2);
  grid->addWidget(makeWhiteLabel(QStringLiteral("Załącznik"), p), 3, 3);
  grid->addWidget(ui.Edit_CostAttachment, 3, 4);
  grid->addWidget(ui.Button_CostAttach, 3, 5);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(dp(12));
  buttons->addWidget(ui.Button_AddCost);
  buttons->addWidget(ui.Button_CancelCostEdit);
  buttons->addWidget(ui.Lbl_CostStored, 1);
  grid->addLayout(buttons, 4, 1, 1, 5);

  grid->setColumnMinimumWidth(2, dp(24));
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(5, 1);

  // Tab follows the reading order, the left column first.
  QWidget* const order[] = {ui.Dt_CostDate,          ui.FSE_CostAmount,       ui.Edit_CostDocument,
                            ui.Cmb_CostCategory,     ui.Edit_CostSeller,      ui.Edit_CostSellerNip,
                            ui.Edit_CostDescription, ui.Edit_CostAttachment,  ui.Button_CostAttach,
                            ui.Button_AddCost,       ui.Button_CancelCostEdit};
  // Each widget is chained to the next one, so Tab goes from the date through to Cancel in the
  // array's order.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TFrame_Costs::buildHistoryPage() {
  QWidget* p = ui.Page_CostHistory;
  auto* layout = new QVBoxLayout(p);
  layout->setContentsMargins(dp(12), dp(8), dp(12), dp(8));
  ui.ListCostHistory = makeReportList(QStringLiteral("ListCostHistory"), p);
  // Five columns: time, action, cost number, before and after. The frame is its parent, so Qt
  // deletes the model along with the frame.
  historyModel_ = new QStandardItemModel(0, 5, this);
  historyModel_->setHorizontalHeaderLabels({QStringLiteral("Kiedy"), QStringLiteral("Zmiana"),
                                            QStringLiteral("Koszt nr"), QStringLiteral("Przed"), QStringLiteral("Po")});
  ui.ListCostHistory->setModel(historyModel_);
  // Design widths; the two text columns are widest, since they hold whole costText strings.
  const int widths[] = {140, 100, 80, 400, 400};
  for (int c = 0; c < 5; ++c) ui.ListCostHistory->setColumnWidth(c, dp(widths[c]));
  enableRowCopy(ui.ListCostHistory);
  layout->addWidget(ui.ListCostHistory);
}

void TFrame_Costs::buildSummaryPage() {
  QWidget* p = ui.Page_YearSummary;
  QGridLayout* grid = makePageGrid(p);
  grid->setVerticalSpacing(dp(6));
  ui.SP_SummaryYear = new QSpinBox(p);
  ui.SP_SummaryYear->setObjectName(QStringLiteral("SP_SummaryYear"));
  // The first and last storable years are left out, so every day of a chosen year lies within the
  // storable range, whatever day of the year those limits fall on.
  ui.SP_SummaryYear->setRange(checks::firstStorableDay().year() + 1, checks::lastStorableDay().year() - 1);
  ui.SP_SummaryYear->setValue(QDate::currentDate().year());
  ui.SP_SummaryYear->setFixedWidth(dp(110));
  setDarkField(ui.SP_SummaryYear);
  ui.Button_SummaryPdf = pageButton("Button_SummaryPdf", QStringLiteral("PDF"), p, 120);
  ui.Button_SummaryCsv = pageButton("Button_SummaryCsv", QStringLiteral("CSV"), p, 120);

  ui.ListYearSummary = makeReportList(QStringLiteral("ListYearSummary"), p);
  summaryModel_ = new QStandardItemModel(0, 5, this);
  summaryModel_->setHorizontalHeaderLabels({QStringLiteral("Okres"), QStringLiteral("Przychód"),
                                            QStringLiteral("Koszty"), QStringLiteral("Dochód"),
                                            QStringLiteral("Uwagi")});
  // The three amount columns align right in the header as well as in the cells.
  for (int c = 1; c <= 3; ++c)
    summaryModel_->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui.ListYearSummary->setModel(summaryModel_);
  const int widths[] = {150, 150, 150, 150, 200};
  for (int c = 0; c < 5; ++c) ui.ListYearSummary->setColumnWidth(c, dp(widths[c]));
  enableRowCopy(ui.ListYearSummary);
  // The label text comes from summary::taxReturnText and wraps to the list's width.
  ui.Lbl_SummaryTaxReturn = makeWhiteLabel(summary::taxReturnText(), p, QStringLiteral("Lbl_SummaryTaxReturn"));
  ui.Lbl_SummaryTaxReturn->setWordWrap(true);

  auto* left = new QVBoxLayout();
  left->setSpacing(dp(8));
  left->addWidget(makeWhiteLabel(QStringLiteral("Rok"), p));
  left->addWidget(ui.SP_SummaryYear);
  left->addSpacing(dp(8));
  left->addWidget(ui.Button_SummaryPdf);
  left->addWidget(ui.Button_SummaryCsv);
  left->addStretch(1);
  grid->addLayout(left, 0, 0, 2, 1);
  grid->addWidget(ui.ListYearSummary, 0, 1);
  grid->addWidget(ui.Lbl_SummaryTaxReturn, 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
}

// Run after construction: it fills the list and the categories, sets the entry date to today and
// shows the entry page.
void TFrame_Costs::initCosts() {
  loadCosts();
  offerCategories();
  ui.Dt_CostDate->setSelectedDate(QDate::currentDate());
  ui.Notebook1->setCurrentWidget(ui.Page_CostAdd);
}

void TFrame_Costs::loadCosts() {
  model_->setRows(store::allCosts());
}

// Stored categories are added only when no entry matches them regardless of case, so a stored
// "towary" is not offered beside "Towary".
void TFrame_Costs::offerCategories() {
  QStringList categories = kFixedCategories;
  for (const QString& stored : store::costCategories())
    if (!categories.contains(stored, Qt::CaseInsensitive)) categories << stored;
  // The text in the field stays as it is, typed or chosen.
  const QString shown = ui.Cmb_CostCategory->currentText();
  ui.Cmb_CostCategory->clear();
  ui.Cmb_CostCategory->addItems(categories);
  ui.Cmb_CostCategory->setEditText(shown);

  const QString searched = ui.Cmb_CostSearchCategory->currentText();
  ui.Cmb_CostSearchCategory->clear();
  ui.Cmb_CostSearchCategory->addItem(kAllCategories);
  ui.Cmb_CostSearchCategory->addItems(categories);
  // The earlier search choice is restored. If it is gone, findText gives -1, and max turns that
  // into index 0, "(wszystkie)".
  ui.Cmb_CostSearchCategory->setCurrentIndex(std::max(0, ui.Cmb_CostSearchCategory->findText(searched)));
}

// Every field is checked before showRefusals, so the user sees all problems at once. The NIP
// check-digit question and the future-date question come only after all fields pass. *date,
// *amount and *nip are read only once the entry has gone through those steps.
std::optional<store::NewCost> TFrame_Costs::enteredCost() {
  checks::Checker check;
  const std::optional<qint32> date =
      check.date(ui.Dt_CostDate->selectedDate(), QStringLiteral("Data"), ui.Dt_CostDate->hasUnreadableText());
  const std::optional<qint32> amount = check.positiveGrosz(ui.FSE_CostAmount->typedScaled(), QStringLiteral("Kwota"));
  const QString description = ui.Edit_CostDescription->text().trimmed();
  if (description.isEmpty()) check.refuse(QStringLiteral("Opis kosztu nie może być pusty."));
  // An empty field gives 0, stored as no NIP; text that is not up to ten digits gives nothing and
  // is refused.
  const std::optional<qint64> nip = nipFieldValue(ui.Edit_CostSellerNip->text());
  if (!nip) check.refuse(kMsgNipDigits);
  const QString attachment = ui.Edit_CostAttachment->text().trimmed();
  // A non-empty path must name an existing file unless isEditedAttachment accepts it. A kept
  // copy's stored text is relative to the data folder, so QFileInfo would resolve it against the
  // working directory instead.
  if (!attachment.isEmpty() && !isEditedAttachment(attachment) && !QFileInfo(attachment).isFile())
    check.refuse(QStringLiteral("Nie ma pliku załącznika „%1”.").arg(attachment));
  if (!dialogs::showRefusals(check.messages())) return std::nullopt;
  if (!acceptNipCheckDigit(ui.Edit_CostSellerNip->text())) return std::nullopt;
  if (ui.Dt_CostDate->selectedDate() > QDate::currentDate() &&
      !dialogs::ask(QStringLiteral("Pytanie"), QStringLiteral("Data kosztu jest późniejsza niż dzisiejsza. Zapisać?")))
    return std::nullopt;
  return store::NewCost{*date,
                        ui.Edit_CostDocument->text().trimmed(),
                        ui.Edit_CostSeller->text().trimmed(),
                        *nip,
                        description,
                        *amount,
                        ui.Cmb_CostCategory->currentText().trimmed(),
                        attachment};
}

// An empty attachment, or one isEditedAttachment accepts, is returned unchanged. Any other path is
// copied into the folder for the year of the cost's date: a cost dated in 2026 goes to
// Koszty/2026/. A failed copy throws AppError from keepAttachment before anything is stored.
QString TFrame_Costs::keptAttachment(const store::NewCost& cost) {
  if (cost.attachment.isEmpty() || isEditedAttachment(cost.attachment)) return cost.attachment;
  return costs::keepAttachment(cost.attachment, enc::secondsToDate(cost.date).year());
}

void TFrame_Costs::addCost() {
  std::optional<store::NewCost> cost = enteredCost();
  if (!cost) return;
  const QString source = cost->attachment;
  // The copy is made before the cost is stored, so the stored row never refers to a file not yet
  // present.
  cost->attachment = keptAttachment(*cost);
  // The path changes only when keepAttachment made a new copy, and only then must a failed store
  // remove it.
  const bool copied = cost->attachment != source;
  qint64 id = 0;
  try {
    if (editing_) {
      // A refusal means the edited cost is no longer stored; the fresh copy is removed, and the
      // page stays as it is.
      if (!dialogs::showRefusals(costs::editCost(*editing_, *cost).messages())) {
        if (copied) QFile::remove(costs::attachmentPath(cost->attachment));
        return;
      }
      id = *editing_;
    } else {
      id = store::recordCost(*cost);
    }
  } catch (...) {
    // A copy of a cost that was not stored would lie there unowned.
    if (copied) QFile::remove(costs::attachmentPath(cost->attachment));
    throw;
  }
  // Read before setEditing clears editing_, to choose the right confirmation.
  const bool changed = editing_.has_value();
  setEditing(std::nullopt);
  clearEntry();
  // Reloading resets the model, which also clears the sum field through the modelReset connection.
  loadCosts();
  // Refreshes the combos, so a new category typed with this cost is offered from now on.
  offerCategories();
  ui.Lbl_CostStored->confirm(changed ? QStringLiteral("Zapisano zmiany kosztu nr %1.").arg(id)
                                     : QStringLiteral("Zapisano koszt nr %1.").arg(id));
}

void TFrame_Costs::clearEntry() {
  // The date and the category stay: the next receipt is often of the same day and kind.
  ui.FSE_CostAmount->setScaled(0);
  ui.Edit_CostDocument->clear();
  ui.Edit_CostSeller->clear();
  ui.Edit_CostSellerNip->clear();
  ui.Edit_CostDescription->clear();
  ui.Edit_CostAttachment->clear();
}

void TFrame_Costs::setEditing(std::optional<qint64> costId) {
  editing_ = costId;
  ui.Button_AddCost->setText(costId ? QStringLiteral("Zapisz") : QStringLiteral("Dodaj"));
  ui.Button_CancelCostEdit->setVisible(costId.has_value());
  // Leaving edit mode forgets the stored path, so it is no longer treated as the edited cost's
  // attachment.
  if (!costId) editedAttachment_.clear();
}

std::optional<store::CostRow> TFrame_Costs::selectedCost() {
  const QModelIndex current = ui.ListCosts->currentIndex();
  // No current index gives -1, which the bounds check below turns into the "select a cost"
  // message.
  const int row = current.isValid() ? modelRow(ui.ListCosts, current) : -1;
  if (row < 0 || row >= static_cast<int>(model_->rows().size())) {
    dialogs::showMessage(QStringLiteral("Zaznacz koszt na liście."));
    return std::nullopt;
  }
  const qint64 id = model_->rows()[static_cast<size_t>(row)].id;
  // The cost is read again from the store, so an edit starts from the stored values, not the
  // list's. A cost removed meanwhile shows a message and reloads the list, which drops it.
  std::optional<store::CostRow> cost = store::storedCost(id);
  if (!cost) {
    dialogs::showMessage(QStringLiteral("Koszt nr %1 nie istnieje.").arg(id));
    loadCosts();
  }
  return cost;
}

void TFrame_Costs::editCost() {
  const std::optional<store::CostRow> cost = selectedCost();
  if (!cost) return;
  const store::NewCost& c = cost->values;
  ui.Dt_CostDate->setSelectedDate(enc::secondsToDate(c.date));
  ui.FSE_CostAmount->setScaled(c.amount);
  ui.Edit_CostDocument->setText(c.document);
  ui.Edit_CostSeller->setText(c.seller);
  ui.Edit_CostSellerNip->setText(checks::nipText(c.nip));
  ui.Edit_CostDescription->setText(c.description);
  ui.Cmb_CostCategory->setEditText(c.category);
  ui.Edit_CostAttachment->setText(c.attachment);
  setEditing(cost->id);
  // Set after setEditing, so that editedAttachment_ holds the stored path while this cost is being
  // edited.
  editedAttachment_ = c.attachment;
  ui.Lbl_CostStored->dismiss();
  ui.Notebook1->setCurrentWidget(ui.Page_CostAdd);
}

void TFrame_Costs::cancelEdit() {
  setEditing(std::nullopt);
  clearEntry();
}

void TFrame_Costs::deleteCost() {
  const std::optional<store::CostRow> cost = selectedCost();
  if (!cost) return;
  if (!dialogs::ask(QStringLiteral("Pytanie"), QStringLiteral("Usunąć koszt nr %1?").arg(cost->id))) return;
  // A cost removed meanwhile is refused here with its message, and the list is not reloaded.
  if (!dialogs::showRefusals(costs::removeCost(cost->id).messages())) return;
  // The page no longer changes a cost that is gone.
  if (editing_ == cost->id) cancelEdit();
  loadCosts();
}

void TFrame_Costs::searchCosts() {
  checks::Checker check;
  const std::optional<qint32> from =
      check.date(ui.Dt_CostFrom->selectedDate(), QStringLiteral("Data od"), ui.Dt_CostFrom->hasUnreadableText());
  const std::optional<qint32> to =
      check.date(ui.Dt_CostTo->selectedDate(), QStringLiteral("Data do"), ui.Dt_CostTo->hasUnreadableText());
  if (!dialogs::showRefusals(check.messages())) return;
  // The category stays unset unless a real category is chosen. The text is passed as typed, so an
  // empty text sets no condition on it, if findCosts treats it so.
  store::CostFilter filter{*from, *to, std::nullopt, ui.Edit_CostSearchText->text()};
  if (ui.Cmb_CostSearchCategory->currentIndex() > 0) filter.category = ui.Cmb_CostSearchCategory->currentText();
  model_->setRows(store::findCosts(filter));
}

void TFrame_Costs::sumCosts() {
  // What the list shows, after the quick filter.
  money::GroszSum sum = 0;
  const std::vector<store::CostRow>& rows = model_->rows();
  // Only rows the proxy still shows are summed, each mapped back to the model through sourceRow.
  // Two visible rows of 1000 and 250 grosz plus a filtered-out one of 500 give 1250.
  for (int r = 0; r < proxy_->rowCount(); ++r) sum += rows[static_cast<size_t>(proxy_->sourceRow(r))].values.amount;
  ui.Edt_CostSum->setText(amountText(sum));
}

void TFrame_Costs::chooseAttachment() {
  const QString typed = ui.Edit_CostAttachment->text().trimmed();
  // The dialog starts in the home folder when the field is empty or holds a kept copy, whose
  // relative path names no folder the dialog could open. Otherwise it starts in the typed file's
  // folder.
  const QString folder =
      typed.isEmpty() || costs::isKeptAttachment(typed) ? QDir::homePath() : QFileInfo(typed).absolutePath();
  QFileDialog dialog(this, QStringLiteral("Wybierz dowód kosztu"), folder,
                     QStringLiteral("Skany, zdjęcia i PDF (*.pdf *.jpg *.jpeg *.png *.tif *.tiff *.webp *.heic);;"
                                    "Wszystkie pliki (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialogs::execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The path is shown with the platform's separators; enteredCost later checks that it names a
  // file.
  ui.Edit_CostAttachment->setText(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

void TFrame_Costs::openAttachment(int modelRow) {
  // A row index from an older model state is ignored.
  if (modelRow < 0 || modelRow >= static_cast<int>(model_->rows().size())) return;
  const QString stored = model_->rows()[static_cast<size_t>(modelRow)].values.attachment;
  if (stored.isEmpty()) return;
  const QString path = costs::attachmentPath(stored);
  // A kept copy removed outside the program gives a message with its full path rather than an open
  // request.
  if (!QFileInfo(path).isFile()) {
    dialogs::showMessage(QStringLiteral("Brak pliku załącznika „%1”.").arg(QDir::toNativeSeparators(path)));
    return;
  }
  desktop::openFile(path);
}

void TFrame_Costs::showHistory() {
  // The history table is rebuilt whole from store::costLog each time the page is opened.
  historyModel_->removeRows(0, historyModel_->rowCount());
  for (const store::CostLogRow& row : store::costLog()) {
    historyModel_->appendRow(
        {cell(QDateTime::fromSecsSinceEpoch(row.when).toString(QStringLiteral("yyyy-MM-dd HH:mm"))), cell(row.action),
         cell(QString::number(row.costId), true), cell(row.before), cell(row.after)});
  }
  ui.Notebook1->setCurrentWidget(ui.Page_CostHistory);
}

void TFrame_Costs::showSummary() {
  refreshSummary();
  ui.Notebook1->setCurrentWidget(ui.Page_YearSummary);
}

void TFrame_Costs::refreshSummary() {
  // Four quarter rows, then the whole year in bold. Each row shows revenue, costs, income and the
  // loss note from summary::lossText.
  const summary::YearSummary figures = summary::yearSummary(ui.SP_SummaryYear->value());
  summaryModel_->removeRows(0, summaryModel_->rowCount());
  auto addRow = [this](const QString& period, const summary::Figures& f, bool bold) {
    summaryModel_->appendRow({cell(period, false, bold), cell(amountText(f.revenue), true, bold),
                              cell(amountText(f.costs), true, bold), cell(amountText(f.income()), true, bold),
                              cell(summary::lossText(f), false, bold)});
  };
  // quarterText takes quarters numbered 1 to 4, while the quarters array is indexed from 0.
  for (int q = 0; q < 4; ++q) addRow(summary::quarterText(q + 1), figures.quarters[static_cast<size_t>(q)], false);
  addRow(summary::yearText(figures.year), figures.wholeYear, true);
}

void TFrame_Costs::summaryPdf() {
  // The PDF is built for the year in the spin box, and the file renderPdf returns is opened with
  // desktop::openFile.
  desktop::openFile(summary::renderPdf(ui.SP_SummaryYear->value()));
}

void TFrame_Costs::summaryCsv() {
  // The CSV is only written; the message tells the user where it was saved.
  const QString path = summary::writeCsv(ui.SP_SummaryYear->value());
  dialogs::showMessage(QStringLiteral("Zapisano podsumowanie roku w pliku:\n%1").arg(QDir::toNativeSeparators(path)));
}
