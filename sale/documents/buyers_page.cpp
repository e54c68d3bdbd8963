/*
 * Shows the saved buyers in a sortable list and deletes the chosen one. showBuyers fills buyers_
 * and the model from the store in the same order, so a model row number indexes buyers_.
 * deleteBuyer maps the view's current index back to that row, deletes the buyer, reloads and emits
 * buyersChanged.
 */
#include "sale/documents/buyers_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "sale/page_layout.h"

using namespace pagelayout;

BuyersPage::BuyersPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page_Buyers"));
  buyersModel_ = new QStandardItemModel(this);
  buyersModel_->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("NIP"), QStringLiteral("Dokumentów"),
                                           QStringLiteral("Ostatni dokument")});
  buyersList_ = makeReportList(QStringLiteral("ListBuyers"), this);
  makeSortable(buyersList_, buyersModel_);
  enableRowCopy(buyersList_);
  buyersList_->header()->setStretchLastSection(true);
  const int widths[] = {420, 140, 130};
  // Three widths for four columns: the last one stretches.
  for (int c = 0; c < 3; ++c) buyersList_->setColumnWidth(c, dp(widths[c]));
  deleteBuyerButton_ = new QPushButton(QStringLiteral("Usuń"), this);
  deleteBuyerButton_->setObjectName(QStringLiteral("Button_DeleteBuyer"));
  deleteBuyerButton_->setFixedSize(dp(120), dp(40));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(buyersList_, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(deleteBuyerButton_);
  side->addStretch(1);
  layout->addLayout(side);

  connectStoringButton(deleteBuyerButton_, this, [this] { deleteBuyer(); });
}

void BuyersPage::showBuyers() {
  buyers_ = store::allBuyers();
  // Rows are removed rather than the model cleared, so the header labels stay.
  buyersModel_->removeRows(0, buyersModel_->rowCount());
  for (const store::Buyer& b : buyers_) {
    // A NIP of 0 and a buyer with no document yet show as blank cells.
    buyersModel_->appendRow({listItem(b.name), listItem(b.nip ? QString::number(b.nip) : QString()),
                             listItem(QString::number(b.documents)),
                             listItem(b.lastDocument ? enc::secondsToDateText(*b.lastDocument) : QString())});
  }
}

void BuyersPage::deleteBuyer() {
  const QModelIndex current = buyersList_->currentIndex();
  // No current index gives -1, which the range check below turns into the hint to pick a buyer.
  const int row = current.isValid() ? modelRow(buyersList_, current) : -1;
  if (row < 0 || row >= static_cast<int>(buyers_.size())) {
    dialogs::showMessage(QStringLiteral("Wybierz nabywcę z listy."));
    return;
  }
  const store::Buyer buyer = buyers_[static_cast<size_t>(row)];
  if (!dialogs::ask(QStringLiteral("Pytanie"), QStringLiteral("Usunąć nabywcę „%1”?").arg(buyer.name))) return;
  store::deleteBuyer(buyer.id);
  // The list is reloaded before buyersChanged, so anything reacting to the signal finds this page
  // current.
  showBuyers();
  emit buyersChanged();
}
