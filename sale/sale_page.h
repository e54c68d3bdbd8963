#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "base/dialogs.h"
#include "store/sales_store.h"

// What the pages of the sales frame share: the frame's list, reached through a small interface,
// and one signal for a change of the stored sales.

// The frame's list of sales as a page may use it.
class SalesListAccess {
 public:
  virtual ~SalesListAccess() = default;
  // The sale selected in the list when exactly one is, else nothing.
  virtual std::optional<store::SaleRecord> selectedSale() const = 0;
  // The ticked sales, in the order the list was loaded (never the shown order).
  virtual std::vector<store::SaleRecord> tickedSales() const = 0;
  // The sales of the date and price range, of one product pattern and, unless Nip is 0, one NIP,
  // shown in the list.
  virtual void SearchSales(qint64 DateFrom, qint64 DateTo, qint64 AmountFrom, qint64 AmountTo, qint64 Nip,
                           QString Product) = 0;
  // Brings a page of the frame into view.
  virtual void showPage(QWidget* page) = 0;
};

inline const QString kMsgSelectSale = QStringLiteral("Zaznacz sprzedaż na liście.");

// A page of the sales frame. A page that stores, changes or removes sales says so with
// salesChanged(); the frame then reloads its list and the figures that follow from it.
class SalePage : public QWidget {
  Q_OBJECT
 public:
  SalePage(SalesListAccess& list, QWidget* parent) : QWidget(parent), list_(list) {}

 signals:
  void salesChanged();

 protected:
  // The sale selected in the list, or nothing after asking the user to select one.
  std::optional<store::SaleRecord> saleToWorkOn() const {
    std::optional<store::SaleRecord> sale = list_.selectedSale();
    if (!sale) dialogs::showMessage(kMsgSelectSale);
    return sale;
  }

  SalesListAccess& list_;
};
