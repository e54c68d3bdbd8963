/*
 * Fills a tree with the issued sale documents. Each row shows the total after its corrections and
 * where KSeF stands with it, and the correcting documents appear as child rows. The first cell of
 * each row keeps the row's kind, its id and, for a document, its sale date in custom item roles.
 * openListedDocument reads these back to choose between the sale-document renderer and the
 * correction renderer, then opens the file that renderer returns. showDocuments rebuilds the whole
 * model on each call.
 */
#include "sale/documents/documents_list_page.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <map>

#include "base/desktop.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "base/money.h"
#include "controls/list_tools.h"
#include "sale/corrections/correction_document.h"
#include "sale/documents/sale_document.h"
#include "sale/ksef/ksef_invoices.h"
#include "store/ksef_store.h"
#include "sale/page_layout.h"
#include "store/correction_documents_store.h"

using namespace pagelayout;

namespace {
// What a row stands for, kept on its first cell.
constexpr int kKindRole = Qt::UserRole + 1;
// These roles lie above Qt::UserRole so they do not clash with Qt's own roles. They are set only
// on column 0.
constexpr int kIdRole = Qt::UserRole + 2;
constexpr int kSaleDateRole = Qt::UserRole + 3;
enum Kind { Original = 1, Correcting = 2 };

QString firstLine(const QString& text) {
  // Splits on CR or LF, so "Firma\r\nul. Długa 1" gives "Firma". Empty text gives an empty string.
  return text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
}

QString zloty(money::GroszSum grosz) {
  return money::fixedText(grosz, money::kGroszDecimals);
}
}  // namespace

DocumentsListPage::DocumentsListPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page_Documents"));
  documentsModel_ = new QStandardItemModel(this);
  documentsList_ = addListPage(this, "ListDocuments", documentsModel_,
                               {QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Nabywca"),
                                QStringLiteral("Sprzedaży"), QStringLiteral("Razem"), QStringLiteral("KSeF")});
  // There are five widths for six columns, so the KSeF column keeps its default width.
  const int widths[] = {200, 120, 400, 130, 150};
  for (int c = 0; c < 5; ++c) documentsList_->setColumnWidth(c, dp(widths[c]));
  connect(documentsList_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { runGuarded([&] { openListedDocument(index); }); });
  // The correcting documents stay in sight under their document, also once a header sorts the list.
  connect(documentsList_->header(), &QHeaderView::sectionClicked, documentsList_, &QTreeView::expandAll);
}

void DocumentsListPage::showDocuments() {
  const std::vector<store::DocumentSummary> documents = store::allDocuments();
  const std::map<qint64, money::GroszSum> corrected = store::correctionsByDocument();
  std::map<qint64, std::vector<store::CorrectionDocument>> correcting;
  // Corrections are grouped under the id of the document they correct. They are moved out of the
  // temporary vector the store returns.
  for (store::CorrectionDocument& c : store::allCorrectionDocuments()) correcting[c.docId].push_back(std::move(c));

  const std::map<qint64, store::KsefRecord> invoicesSent = store::ksefRecords(store::KsefDocument::Invoice);
  // Records are looked up apart: a document row uses the invoice records, a correction row the
  // correction records, each by its own id.
  const std::map<qint64, store::KsefRecord> correctionsSent = store::ksefRecords(store::KsefDocument::Correction);
  // Where KSeF stands with the document: nothing for a bill, and the refusal as its tooltip.
  const auto ksefCell = [](bool invoice, const std::map<qint64, store::KsefRecord>& sent, qint64 id) {
    std::optional<store::KsefRecord> record;
    if (const auto it = sent.find(id); it != sent.end()) record = it->second;
    // A bill gets empty text, but the tooltip is set from the looked-up record in every case.
    auto* cell = listItem(invoice ? ksef::stateText(record) : QString());
    cell->setToolTip(ksef::stateTooltip(record));
    return cell;
  };
  // Clearing first keeps repeated calls from adding duplicate rows.
  documentsModel_->removeRows(0, documentsModel_->rowCount());
  for (const store::DocumentSummary& d : documents) {
    money::GroszSum total = d.totalGrosz;
    // The shown total is the document's total plus the sum of its corrections: 10000 grosz plus
    // -2000 gives 8000 grosz.
    if (const auto it = corrected.find(d.id); it != corrected.end()) total += it->second;
    QList<QStandardItem*> row = {listItem(documentTitle(d.kind, d.id, d.date)),
                                 listItem(enc::secondsToDateText(d.date)), listItem(firstLine(d.buyer)),
                                 listItem(QString::number(d.sales)), listItem(zloty(total)),
                                 ksefCell(d.kind == store::DocumentKind::Invoice, invoicesSent, d.id)};
    row[0]->setData(Original, kKindRole);
    row[0]->setData(d.id, kIdRole);
    row[0]->setData(d.saleDate, kSaleDateRole);
    // A child row shows "korekta: " with the reason, a sale count of 1 and the difference as its
    // total. Its KSeF cell follows the parent's kind, so a correction of a bill shows no state.
    if (const auto it = correcting.find(d.id); it != correcting.end()) {
      for (const store::CorrectionDocument& c : it->second) {
        QList<QStandardItem*> child = {listItem(correctionDocumentNumber(c)), listItem(enc::secondsToDateText(c.date)),
                                       listItem(QStringLiteral("korekta: ") + c.reason), listItem(QStringLiteral("1")),
                                       listItem(zloty(c.difference)),
                                       ksefCell(d.kind == store::DocumentKind::Invoice, correctionsSent, c.id)};
        // Child rows carry no sale date, because rendering a correcting document needs only its
        // id.
        child[0]->setData(Correcting, kKindRole);
        child[0]->setData(c.id, kIdRole);
        row[0]->appendRow(child);
      }
    }
    documentsModel_->appendRow(row);
  }
  // Expands the tree so the child rows show right after each refill.
  documentsList_->expandAll();
}

void DocumentsListPage::openListedDocument(const QModelIndex& shown) {
  if (!shown.isValid()) return;
  QModelIndex index = shown;
  // The index may come from a sorting proxy, so it is mapped back to the source model that holds
  // the roles.
  if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(shown.model())) index = proxy->mapToSource(shown);
  // A double click can land on any column, but the roles sit only on the first cell.
  const QModelIndex first = index.siblingAtColumn(0);
  const qint64 id = first.data(kIdRole).toLongLong();
  if (first.data(kKindRole).toInt() == Correcting) {
    desktop::openFile(renderCorrectionDocument(id));
    return;
  }
  // The sale date stored on the row goes with the id to the renderer, and the returned file is
  // opened.
  desktop::openFile(renderSaleDocument(id, first.data(kSaleDateRole).toLongLong()));
}
