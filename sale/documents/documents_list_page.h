#pragma once

#include <QModelIndex>
#include <functional>
#include <vector>

#include "sale/sale_page.h"
#include "store/documents_store.h"

class QStandardItemModel;
class QTreeView;

// "Dokumenty": every issued document with its total after corrections, and under it the correcting
// documents its corrections made; a double click makes the PDF of either and opens it.
class DocumentsListPage : public SalePage {
  Q_OBJECT
 public:
  DocumentsListPage(SalesListAccess& list, QWidget* parent);

  // Reads the documents anew.
  void showDocuments();
  // The PDF of the document a row of the list (as shown) stands for.
  void openListedDocument(const QModelIndex& shown);
  // Whether a document is shown as an invoice; the document page decides.
  void setInvoiceChoice(std::function<bool()> invoice) { invoice_ = std::move(invoice); }

 private:
  QTreeView* documentsList_ = nullptr;
  QStandardItemModel* documentsModel_ = nullptr;
  std::function<bool()> invoice_;
};
