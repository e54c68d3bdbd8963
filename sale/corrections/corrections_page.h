#pragma once

#include "sale/sale_page.h"

class QStandardItemModel;
class QTreeView;

// Deleting a sale and correcting one on a document ("Usuń", "Korekta"), and the history of every
// change ("Historia").
class CorrectionsPage : public SalePage {
  Q_OBJECT
 public:
  CorrectionsPage(SalesListAccess& list, QWidget* parent);

  void deleteSale();
  void correctSale();
  // Reads the history anew.
  void showHistory();

 private:
  QTreeView* historyList_ = nullptr;
  QStandardItemModel* historyModel_ = nullptr;
};
