/*
 * Adds actions that change, delete or correct the selected sale, show the change history, list
 * issued documents and show a duplicate. Changing fills Page2's entry fields from the stored
 * values and calls setEditing. Editing swaps "Dodaj" (Button1) for save and cancel, and editing_
 * holds the sale id until the sale is saved, the edit is cancelled or the sale is deleted. Every
 * action that changes stored sales ends in LoadSales. The history and documents pages rebuild
 * their models from the store each time they open, and documents_ keeps the listed rows so a
 * double-click finds its record.
 */
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "sale/corrections/correction_dialog.h"
#include "sale/documents/document_checks.h"
#include "sale/frm_sale.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/documents/sale_document.h"
#include "sale/sales_model.h"

// Correcting the register (change, delete, correct), the history of those changes, the list of
// issued documents and their duplicates.

namespace {
// A page of its own holding one read-only list.
QTreeView* addListPage(const RegisterFrameParts& parts, const char* pageName, const char* listName,
                       QStandardItemModel* model, const QStringList& captions, QWidget** page) {
  *page = addPage(parts);
  (*page)->setObjectName(QString::fromLatin1(pageName));
  // The page goes on the stack through addPage and is returned through *page. The list fills it
  // with no margins and can be sorted and copied row by row.
  model->setHorizontalHeaderLabels(captions);
  QTreeView* list = makeReportList(QString::fromLatin1(listName), *page);
  makeSortable(list, model);
  enableRowCopy(list);
  list->header()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(*page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  return list;
}

// A read-only cell with its text as the tooltip.
QStandardItem* item(const QString& text) {
  auto* i = new QStandardItem(text);
  i->setEditable(false);
  i->setToolTip(text);  // long values show whole when pointed at
  return i;
}

// Text up to the first CR or LF; the whole text if it has neither; empty stays empty.
QString firstLine(const QString& text) {
  return text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
}
}  // namespace

// Must run after Page2's Button1 and Page3's Button5 are placed, because the new buttons copy
// their positions.
void TFrame_Sale::buildCorrectionControls(const RegisterFrameParts& parts) {
  editSaleButton_ = addActionButton(parts, "Button_EditSale", QStringLiteral("Popraw"), 96);
  deleteSaleButton_ = addActionButton(parts, "Button_DeleteSale", QStringLiteral("Usuń"), 80);
  correctSaleButton_ = addActionButton(parts, "Button_CorrectSale", QStringLiteral("Korekta"), 100);
  historyButton_ = addActionButton(parts, "Button_History", QStringLiteral("Historia"), 100);
  documentsButton_ = addActionButton(parts, "Button_Documents", QStringLiteral("Dokumenty"), 120);

  // On the entry page, in place of "Dodaj" while a sale is being changed.
  saveSaleButton_ = new QPushButton(QStringLiteral("Zapisz zmiany"), ui.Page2);
  saveSaleButton_->setObjectName(QStringLiteral("Button_SaveSale"));
  // Same place and height as Button1; setEditing shows either Button1 or these two.
  saveSaleButton_->setGeometry(ui.Button1->x(), ui.Button1->y(), dp(160), ui.Button1->height());
  cancelEditButton_ = new QPushButton(QStringLiteral("Anuluj"), ui.Page2);
  cancelEditButton_->setObjectName(QStringLiteral("Button_CancelEdit"));
  cancelEditButton_->setGeometry(saveSaleButton_->geometry().right() + dp(12), ui.Button1->y(), dp(120),
                                 ui.Button1->height());
  // Hidden until setEditing receives a sale id.
  saveSaleButton_->hide();
  cancelEditButton_->hide();

  // Beside "Wyświetl": the same document again, marked as a duplicate.
  duplicateButton_ = new QPushButton(QStringLiteral("Duplikat"), ui.Page3);
  duplicateButton_->setObjectName(QStringLiteral("Button_Duplicate"));
  // Right of Button5, at its height.
  duplicateButton_->setGeometry(ui.Button5->geometry().right() + dp(12), ui.Button5->y(), dp(160),
                                ui.Button5->height());

  historyModel_ = new QStandardItemModel(this);
  historyList_ = addListPage(parts, "Page_History", "ListHistory", historyModel_,
                             {QStringLiteral("Kiedy"), QStringLiteral("Co"), QStringLiteral("Sprzedaż"),
                              QStringLiteral("Przed"), QStringLiteral("Po")},
                             &historyPage_);
  documentsModel_ = new QStandardItemModel(this);
  documentsList_ = addListPage(parts, "Page_Documents", "ListDocuments", documentsModel_,
                               {QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Nabywca"),
                                QStringLiteral("Sprzedaży"), QStringLiteral("Razem")},
                               &documentsPage_);
  // Widths for the first four columns; the fifth stretches.
  const int historyWidths[] = {220, 130, 110, 520};
  for (int c = 0; c < 4; ++c) historyList_->setColumnWidth(c, dp(historyWidths[c]));
  const int documentWidths[] = {110, 120, 420, 130};
  for (int c = 0; c < 4; ++c) documentsList_->setColumnWidth(c, dp(documentWidths[c]));

  connect(editSaleButton_, &QAbstractButton::clicked, this, guarded([this] { editSale(); }));
  connect(deleteSaleButton_, &QAbstractButton::clicked, this, guarded([this] { deleteSale(); }));
  connect(correctSaleButton_, &QAbstractButton::clicked, this, guarded([this] { correctSale(); }));
  connect(historyButton_, &QAbstractButton::clicked, this, guarded([this] { showHistory(); }));
  connect(documentsButton_, &QAbstractButton::clicked, this, guarded([this] { showDocuments(); }));
  connectStoringButton(saveSaleButton_, this, [this] { saveEditedSale(); });
  connect(cancelEditButton_, &QAbstractButton::clicked, this, guarded([this] { cancelEdit(); }));
  connectStoringButton(duplicateButton_, this, [this] { showDuplicate(); });
  // modelRow turns the view row, which may be sorted, into the model row, which is the documents_
  // index.
  connect(documentsList_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { runGuarded([&] { openListedDocument(modelRow(documentsList_, index)); }); });
}

// Shows kMsgSelectSale and returns nothing unless exactly one sale is selected; otherwise the id
// is parsed from that row's ColId text.
std::optional<qint64> TFrame_Sale::selectedSaleId() {
  const int r = selectedSaleRow();
  if (r < 0) {
    dialogs::showMessage(kMsgSelectSale);
    return std::nullopt;
  }
  return enc::parseWholeNumber(salesModel_->cellText(r, SalesModel::ColId));
}

// nullopt ends editing and brings Button1 back.
void TFrame_Sale::setEditing(std::optional<qint64> saleId) {
  editing_ = saleId;
  ui.Button1->setVisible(!saleId);
  saveSaleButton_->setVisible(saleId.has_value());
  cancelEditButton_->setVisible(saleId.has_value());
}

// saleToChange can refuse, and then nothing is filled. Amounts are stored in grosz and quantities
// in thousandths: 12345 shows as 123.45, and 2500 as 2.5. NIP 0 shows empty. The stack then moves
// to its second page.
void TFrame_Sale::editSale() {
  const std::optional<qint64> id = selectedSaleId();
  if (!id) return;
  const Result<store::StoredSale> sale = saleToChange(*id);
  if (!dialogs::showRefusals(sale.messages())) return;
  const store::NewSale& v = sale->values;
  ui.Dt_NewDate->setSelectedDate(enc::secondsToDate(v.date));
  ui.FSE_NewAmount->setValue(v.amount / 100.0);
  ui.SP_Quantity->setValue(v.quantity / 1000.0);
  ui.ComboBox2->setEditText(v.unit);
  ui.Edit_NewProduct->setText(v.product);
  ui.Edit_NewNip->setText(v.nip == 0 ? QString() : QString::number(v.nip));
  setEditing(*id);
  ui.Notebook1->setCurrentIndex(1);
}

// Does nothing unless editing. On a refusal, editing mode stays on so the entry can be fixed and
// saved again.
void TFrame_Sale::saveEditedSale() {
  if (!editing_) return;
  const std::optional<store::NewSale> values = enteredSale();
  if (!values) return;
  if (!dialogs::showRefusals(::editSale(*editing_, *values).messages())) return;
  setEditing(std::nullopt);
  LoadSales();
}

void TFrame_Sale::cancelEdit() {
  setEditing(std::nullopt);
}

// Refusals from removeSale are shown, but the list reloads anyway. Deleting the sale being edited
// leaves editing mode.
void TFrame_Sale::deleteSale() {
  const std::optional<qint64> id = selectedSaleId();
  if (!id) return;
  const Result<store::StoredSale> sale = saleToChange(*id);
  if (!dialogs::showRefusals(sale.messages())) return;
  if (!dialogs::ask(QStringLiteral("Pytanie"), deleteSaleQuestion(*sale))) return;
  dialogs::showRefusals(removeSale(*id).messages());
  if (editing_ == id) setEditing(std::nullopt);
  LoadSales();
}

// The dialog's date and quantity go to ::correctSale. A cancelled dialog or a refusal leaves the
// list as it was.
void TFrame_Sale::correctSale() {
  const std::optional<qint64> id = selectedSaleId();
  if (!id) return;
  const Result<CorrectionStart> start = correctionStart(*id);
  if (!dialogs::showRefusals(start.messages())) return;
  CorrectionDialog dialog(*start, this);
  ApplyDarkStyle(&dialog);
  if (dialogs::execDialog(&dialog) != QDialog::Accepted) return;
  const Result<qint64> correction =
      ::correctSale(*id, dialog.datePicker()->selectedDate(), dialog.quantityField()->typedScaled());
  if (!dialogs::showRefusals(correction.messages())) return;
  LoadSales();
}

// Passing today's date marks the rendered document as a duplicate; Button5 passes nothing.
void TFrame_Sale::showDuplicate() {
  showSelectedDocument(QDate::currentDate());
}

// Rebuilt on every show. A change time in epoch seconds shows as local "yyyy-MM-dd HH:mm".
void TFrame_Sale::showHistory() {
  historyModel_->removeRows(0, historyModel_->rowCount());
  for (const store::SaleLogRow& row : store::saleLog()) {
    historyModel_->appendRow(
        {item(QDateTime::fromSecsSinceEpoch(row.when).toString(QStringLiteral("yyyy-MM-dd HH:mm"))), item(row.action),
         item(QString::number(row.saleId)), item(row.before), item(row.after)});
  }
  ui.Notebook1->setCurrentWidget(historyPage_);
}

void TFrame_Sale::showDocuments() {
  // Kept so that a double-clicked row can be mapped back to its record.
  documents_ = store::allDocuments();
  documentsModel_->removeRows(0, documentsModel_->rowCount());
  for (const store::DocumentSummary& d : documents_) {
    // The number is id/year of the document date, e.g. id 17 shows as "17/" followed by that year.
    documentsModel_->appendRow({item(QStringLiteral("%1/%2").arg(d.id).arg(enc::secondsToDate(d.date).year())),
                                item(enc::secondsToDateText(d.date)), item(firstLine(d.buyer)),
                                item(QString::number(d.sales)), item(enc::groszSumText(d.totalGrosz))});
  }
  ui.Notebook1->setCurrentWidget(documentsPage_);
}

// A row outside documents_ is ignored. The document is rendered from its id and sale date, using
// CheckBox1's state, and then opened.
void TFrame_Sale::openListedDocument(int row) {
  if (row < 0 || row >= static_cast<int>(documents_.size())) return;
  const store::DocumentSummary& d = documents_[static_cast<size_t>(row)];
  desktop::openFile(
      renderSaleDocument(QString::number(d.id), enc::secondsToDateText(d.saleDate), ui.CheckBox1->Checked()));
}
