#pragma once

#include <vector>

#include "sale/sale_page.h"
#include "store/buyers_store.h"

class QPushButton;
class QStandardItemModel;
class QTreeView;

// "Nabywcy": the saved buyers with their documents; one can be deleted.
class BuyersPage : public SalePage {
  Q_OBJECT
 public:
  BuyersPage(SalesListAccess& list, QWidget* parent);

  // Reads the buyers anew.
  void showBuyers();
  void deleteBuyer();

 signals:
  // The saved buyers changed; the document page's choice follows.
  void buyersChanged();

 private:
  QTreeView* buyersList_ = nullptr;
  QStandardItemModel* buyersModel_ = nullptr;
  QPushButton* deleteBuyerButton_ = nullptr;
  std::vector<store::Buyer> buyers_;  // as the list shows them
};
