#include <QCursor>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/memo_text.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "sale/documents/document_checks.h"
#include "sale/documents/document_terms.h"
#include "sale/frm_sale.h"
#include "sale/documents/sale_document.h"
#include "sale/sales_model.h"

// Assigning a buyer's document to the ticked sales, and showing the selected sale's document.

namespace {
// The converter blocks the window; the cursor says so.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};
}  // namespace

void TFrame_Sale::Button4Click() {
  if (!dialogs::ask(kAssignCaption, kAssignQuestion)) return;
  std::vector<SaleRowText> rows;
  rows.reserve(static_cast<size_t>(salesModel_->rowCount()));
  for (int r = 0; r < salesModel_->rowCount(); ++r) {
    SaleRowText row;
    row.ticked = salesModel_->isTicked(r);
    // Only ticked rows are read; building every text of a long list is wasted work.
    if (row.ticked) {
      row.id = salesModel_->cellText(r, SalesModel::ColId);
      row.date = salesModel_->cellText(r, SalesModel::ColDate);
      row.nip = salesModel_->cellText(r, SalesModel::ColNip);
      row.document = salesModel_->cellText(r, SalesModel::ColDoc);
    }
    rows.push_back(std::move(row));
  }
  const std::optional<QDate> documentDate = ui.Dt_Doc->selectedDate();
  const Result<DocumentToAssign> checked = checkSaleDocument(rows, documentDate, memo::lines(ui.Memo1->toPlainText()));
  if (!dialogs::showRefusals(checked.messages())) return;
  const Result<store::PaymentTerms> terms = chosenPaymentTerms(*documentDate);
  if (!dialogs::showRefusals(terms.messages())) return;
  // The checks made the ticked sales' NIPs equal; a saved buyer with another one is most likely
  // the wrong buyer.
  const int chosen = buyerChoice_->currentIndex();
  if (chosen > 0) {
    const qint64 buyerNip = buyers_[static_cast<size_t>(chosen - 1)].nip;
    const auto ticked = std::find_if(rows.begin(), rows.end(), [](const SaleRowText& row) { return row.ticked; });
    const qint64 saleNip = ticked != rows.end() ? ticked->nip.toLongLong() : 0;
    if (buyerNip != 0 && saleNip != 0 && buyerNip != saleNip &&
        !dialogs::ask(kAssignCaption, QStringLiteral("NIP nabywcy (%1) różni się od NIP w sprzedaży (%2). Kontynuować?")
                                          .arg(buyerNip)
                                          .arg(saleNip)))
      return;
  }
  DocumentToAssign document = *checked;
  document.terms = *terms;
  // Refused when another copy of the program gave a sale a document meanwhile: the list then
  // shows what is stored now.
  dialogs::showRefusals(assignSaleDocument(document, *documentDate).messages());
  LoadSales();
}

void TFrame_Sale::Button5Click() {
  showSelectedDocument(std::nullopt);
}

void TFrame_Sale::showSelectedDocument(const std::optional<QDate>& duplicateOf) {
  const int r = selectedSaleRow();
  const QString documentId = r >= 0 ? salesModel_->cellText(r, SalesModel::ColDoc) : QString();
  if (documentId.trimmed().isEmpty()) {
    dialogs::showMessage(kMsgSelectDocumentSale);
    return;
  }
  QString pdf;
  {
    BusyCursor busy;
    pdf = renderSaleDocument(documentId, salesModel_->cellText(r, SalesModel::ColDate), ui.CheckBox1->Checked(),
                             duplicateOf);
  }
  desktop::openFile(pdf);
}
