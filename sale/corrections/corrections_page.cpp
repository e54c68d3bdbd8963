/*
 * Gives the sales list a page for deleting and correcting sales and for viewing the history of
 * changes. deleteSale and correctSale take the selected sale from saleToWorkOn, ask the
 * sale_corrections functions whether the change is allowed, and show any refusals through
 * dialogs::showRefusals before changing anything. A recorded correction keeps its document id in
 * correctionDocument_ and reveals a strip with its title and a button; showCorrectionDocument
 * renders that document to PDF on demand. showHistory rebuilds the list from the store's sale log.
 */
#include "sale/corrections/corrections_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "sale/corrections/correction_dialog.h"
#include "sale/corrections/correction_document.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/page_layout.h"

using namespace pagelayout;

CorrectionsPage::CorrectionsPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page_History"));
  // Over the history, once a correction is recorded: what was made, and its document.
  auto* made = new QWidget(this);
  recorded_ = new QLabel(made);
  recorded_->setObjectName(QStringLiteral("Lbl_CorrectionRecorded"));
  correctionDocumentButton_ = new QPushButton(QStringLiteral("Dokument korygujący"), made);
  correctionDocumentButton_->setObjectName(QStringLiteral("Button_CorrectionDocument"));
  correctionDocumentButton_->setFixedSize(dp(220), dp(kButtonHeight));
  auto* row = new QHBoxLayout(made);
  row->setContentsMargins(dp(6), dp(4), dp(6), dp(4));
  row->addWidget(recorded_, 1);
  row->addWidget(correctionDocumentButton_);
  made->hide();

  auto* listSide = new QWidget(this);
  historyModel_ = new QStandardItemModel(this);
  historyList_ = addListPage(listSide, "ListHistory", historyModel_,
                             {QStringLiteral("Kiedy"), QStringLiteral("Co"), QStringLiteral("Sprzedaż"),
                              QStringLiteral("Przed"), QStringLiteral("Po")});
  // Widths for the first four columns only; the fifth, "Po", keeps its default.
  const int widths[] = {220, 130, 110, 520};
  for (int c = 0; c < 4; ++c) historyList_->setColumnWidth(c, dp(widths[c]));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(made);
  layout->addWidget(listSide, 1);

  connectStoringButton(correctionDocumentButton_, this, [this] { showCorrectionDocument(); });
}

void CorrectionsPage::deleteSale() {
  const std::optional<store::SaleRecord> selected = saleToWorkOn();
  if (!selected) return;
  const Result<store::StoredSale> sale = saleToChange(selected->id);
  // Only a sale that saleToChange accepts goes on, which rules out a sale on a document, and only
  // after the user agrees.
  if (!dialogs::showRefusals(sale.messages())) return;
  if (!dialogs::ask(QStringLiteral("Pytanie"), deleteSaleQuestion(*sale))) return;
  // removeSale checks the sale again inside its transaction. salesChanged is emitted whatever the
  // outcome.
  dialogs::showRefusals(removeSale(selected->id).messages());
  emit salesChanged();
}

void CorrectionsPage::correctSale() {
  const std::optional<store::SaleRecord> selected = saleToWorkOn();
  if (!selected) return;
  const Result<CorrectionStart> start = correctionStart(selected->id);
  if (!dialogs::showRefusals(start.messages())) return;
  CorrectionDialog dialog(*start, this);
  ApplyDarkStyle(&dialog);
  // Closing the dialog in any way other than accepting it leaves everything unchanged.
  if (dialogs::execDialog(&dialog) != QDialog::Accepted) return;
  // This calls the free function ::correctSale, not this member; it checks the day, quantity and
  // reason itself.
  const Result<qint64> correction = ::correctSale(selected->id, dialog.datePicker()->selectedDate(),
                                                  dialog.quantityField()->typedScaled(), dialog.reasonField()->text());
  if (!dialogs::showRefusals(correction.messages())) return;
  emit salesChanged();
  // The result is the id of the correcting sale, and the document is looked up by it. If none is
  // found, the strip keeps what it showed before.
  if (const std::optional<store::CorrectionDocument> document = store::correctionDocumentOfSale(*correction)) {
    correctionDocument_ = document->id;
    recorded_->setText(QStringLiteral("Zapisano korektę sprzedaży nr %1: %2.")
                           .arg(selected->id)
                           .arg(correctionDocumentTitle(*document)));
    recorded_->parentWidget()->show();
  }
  // The history is reloaded so the new entry shows, and the list is switched to this page.
  showHistory();
  list_.showPage(this);
}

void CorrectionsPage::showCorrectionDocument() {
  // Does nothing until a correction is made on this page. The PDF is rendered anew on every press.
  if (!correctionDocument_) return;
  desktop::openFile(renderCorrectionDocument(*correctionDocument_));
}

void CorrectionsPage::showHistory() {
  // Clears every row, then appends one per log entry in the order the store returns them, with the
  // time in local time as yyyy-MM-dd HH:mm.
  historyModel_->removeRows(0, historyModel_->rowCount());
  for (const store::SaleLogRow& row : store::saleLog()) {
    historyModel_->appendRow(
        {listItem(QDateTime::fromSecsSinceEpoch(row.when).toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
         listItem(row.action), listItem(QString::number(row.saleId)), listItem(row.before), listItem(row.after)});
  }
}
