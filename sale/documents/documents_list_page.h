#pragma once

#include <functional>
#include <vector>

#include "sale/sale_page.h"
#include "store/documents_store.h"

class QStandardItemModel;
class QTreeView;

// "Dokumenty": every issued document; a double click makes its PDF and opens it.
class DocumentsListPage : public SalePage {
  Q_OBJECT
 public:
  DocumentsListPage(SalesListAccess& list, QWidget* parent);

  // Reads the documents anew.
  void showDocuments();
  void openListedDocument(int row);
  // Whether a document is shown as an invoice; the document page decides.
  void setInvoiceChoice(std::function<bool()> invoice) { invoice_ = std::move(invoice); }

 private:
  QTreeView* documentsList_ = nullptr;
  QStandardItemModel* documentsModel_ = nullptr;
  std::vector<store::DocumentSummary> documents_;  // the rows of the list
  std::function<bool()> invoice_;
};
