#include "sale/corrections/corrections_page.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QTreeView>

#include "base/dialogs.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "sale/corrections/correction_dialog.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/page_layout.h"

using namespace pagelayout;

CorrectionsPage::CorrectionsPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page_History"));
  historyModel_ = new QStandardItemModel(this);
  historyList_ = addListPage(this, "ListHistory", historyModel_,
                             {QStringLiteral("Kiedy"), QStringLiteral("Co"), QStringLiteral("Sprzedaż"),
                              QStringLiteral("Przed"), QStringLiteral("Po")});
  const int widths[] = {220, 130, 110, 520};
  for (int c = 0; c < 4; ++c) historyList_->setColumnWidth(c, dp(widths[c]));
}

void CorrectionsPage::deleteSale() {
  const std::optional<store::SaleRecord> selected = saleToWorkOn();
  if (!selected) return;
  const Result<store::StoredSale> sale = saleToChange(selected->id);
  if (!dialogs::showRefusals(sale.messages())) return;
  if (!dialogs::ask(QStringLiteral("Pytanie"), deleteSaleQuestion(*sale))) return;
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
  if (dialogs::execDialog(&dialog) != QDialog::Accepted) return;
  const Result<qint64> correction =
      ::correctSale(selected->id, dialog.datePicker()->selectedDate(), dialog.quantityField()->typedScaled());
  if (!dialogs::showRefusals(correction.messages())) return;
  emit salesChanged();
}

void CorrectionsPage::showHistory() {
  historyModel_->removeRows(0, historyModel_->rowCount());
  for (const store::SaleLogRow& row : store::saleLog()) {
    historyModel_->appendRow(
        {listItem(QDateTime::fromSecsSinceEpoch(row.when).toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
         listItem(row.action), listItem(QString::number(row.saleId)), listItem(row.before), listItem(row.after)});
  }
}
