#include "sale/documents/documents_list_page.h"

#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTreeView>

#include "base/desktop.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "base/money.h"
#include "controls/list_tools.h"
#include "sale/documents/sale_document.h"
#include "sale/page_layout.h"

using namespace pagelayout;

namespace {
QString firstLine(const QString& text) {
  return text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
}
}  // namespace

DocumentsListPage::DocumentsListPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page_Documents"));
  documentsModel_ = new QStandardItemModel(this);
  documentsList_ = addListPage(this, "ListDocuments", documentsModel_,
                               {QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Nabywca"),
                                QStringLiteral("Sprzedaży"), QStringLiteral("Razem")});
  const int widths[] = {110, 120, 420, 130};
  for (int c = 0; c < 4; ++c) documentsList_->setColumnWidth(c, dp(widths[c]));
  connect(documentsList_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    runGuarded([&] { openListedDocument(modelRow(documentsList_, index)); });
  });
}

void DocumentsListPage::showDocuments() {
  documents_ = store::allDocuments();
  documentsModel_->removeRows(0, documentsModel_->rowCount());
  for (const store::DocumentSummary& d : documents_) {
    documentsModel_->appendRow({listItem(QStringLiteral("%1/%2").arg(d.id).arg(enc::secondsToDate(d.date).year())),
                                listItem(enc::secondsToDateText(d.date)), listItem(firstLine(d.buyer)),
                                listItem(QString::number(d.sales)),
                                listItem(money::fixedText(d.totalGrosz, money::kGroszDecimals))});
  }
}

void DocumentsListPage::openListedDocument(int row) {
  if (row < 0 || row >= static_cast<int>(documents_.size())) return;
  const store::DocumentSummary& d = documents_[static_cast<size_t>(row)];
  desktop::openFile(renderSaleDocument(d.id, d.saleDate, invoice_ && invoice_()));
}
