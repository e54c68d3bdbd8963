#pragma once

#include <QModelIndex>
#include <vector>

#include "sale/sale_page.h"
#include "store/documents_store.h"

class QStandardItemModel;
class QTreeView;

// "Dokumenty": every issued document ("Faktura nr 1/2026", "Rachunek nr 2/2026") with its total after
// corrections, and under it the correcting documents its corrections made; a double click makes the
// PDF of either, as it was issued, and opens it.
class DocumentsListPage : public SalePage {
  Q_OBJECT
 public:
  DocumentsListPage(SalesListAccess& list, QWidget* parent);

  // Reads the documents anew.
  void showDocuments();
  // The PDF of the document a row of the list (as shown) stands for.
  void openListedDocument(const QModelIndex& shown);

 private:
  QTreeView* documentsList_ = nullptr;
  QStandardItemModel* documentsModel_ = nullptr;
};
