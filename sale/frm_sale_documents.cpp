#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTreeView>

#include "app/dialogs.h"
#include "controls/DatePicker.h"
#include "controls/VYR.CheckBox.h"
#include "sale/document_checks.h"
#include "sale/frm_sale.h"
#include "sale/sale_document.h"
#include "sale/sales_model.h"

// Assigning a buyer's document to the ticked sales, and showing the selected sale's document.

void TFrame_Sale::Button4Click() {
  std::vector<SaleRowText> rows;
  rows.reserve(static_cast<size_t>(salesModel_->rowCount()));
  for (int r = 0; r < salesModel_->rowCount(); ++r) {
    SaleRowText row;
    row.ticked = salesModel_->IsChecked(r);
    // Only ticked rows are read; building every text of a long list is wasted work.
    if (row.ticked) {
      row.id = salesModel_->CellText(r, SalesModel::ColId);
      row.date = salesModel_->CellText(r, SalesModel::ColDate);
      row.nip = salesModel_->CellText(r, SalesModel::ColNip);
      row.document = salesModel_->CellText(r, SalesModel::ColDoc);
    }
    rows.push_back(std::move(row));
  }
  if (ConfirmCheckAndAssign(rows, Dt_Doc->Date(), MemoLines(Memo1->toPlainText()))) LoadSales();
}

void TFrame_Sale::Button5Click() {
  const QModelIndexList selected = ListView2->selectionModel()->selectedRows();
  if (selected.size() != 1) {
    dialogs::ShowMessage(kMsgSelectDocumentSale);
    return;
  }
  const int r = selected.first().row();
  RenderSaleDocument(salesModel_->CellText(r, SalesModel::ColDoc), salesModel_->CellText(r, SalesModel::ColDate),
                     CheckBox1->Checked());
}
