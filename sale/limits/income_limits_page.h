#pragma once

#include "sale/sale_page.h"

class LimitsPage;
class QStandardItemModel;
class QTreeView;

// "Limity": the list of income limits, and beside it the income of the periods against their
// limit with the form that adds a limit.
class IncomeLimitsPage : public SalePage {
  Q_OBJECT
 public:
  IncomeLimitsPage(SalesListAccess& list, QWidget* parent);

  // Refills the list of limits and the income beside it.
  void loadLimits();

 signals:
  // A limit was stored.
  void limitsChanged();

 public:
  struct Ui {
    QTreeView* ListView3 = nullptr;
  } ui;

 private:
  QStandardItemModel* limitsModel_ = nullptr;
  LimitsPage* limitsPanel_ = nullptr;
};
