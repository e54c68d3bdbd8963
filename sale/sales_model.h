#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "controls/list_tools.h"
#include "store/sales_store.h"

// The rows of the sales list. Cells are texted on demand, so a hundred thousand sales cost
// little memory; the texts are the ones the sum and the document handlers read back.
class SalesModel : public QAbstractTableModel, public RowTextSource {
  Q_OBJECT
 public:
  enum Column { ColId, ColDate, ColAmount, ColQuantity, ColTotal, ColTax, ColProduct, ColNip, ColDoc, ColumnCount };

  explicit SalesModel(QObject* parent = nullptr);

  // Replaces every row in one reset; the check marks are cleared.
  void setSales(store::SaleList sales);
  void clear() { setSales({}); }

  const store::SaleList& sales() const { return sales_; }
  // The text of a cell as the list shows it.
  QString cellText(int row, int column) const;
  // The sum of the listed sales' whole grosz, exact for any count.
  money::GroszSum totalGrosz() const;
  // The sum of the whole grosz of the listed sales dated from dateFrom to dateTo (seconds, both
  // included).
  money::GroszSum incomeBetween(qint64 dateFrom, qint64 dateTo) const;
  // One row's whole grosz, as totalGrosz counts it.
  qint64 rowGrosz(int row) const { return sales_[static_cast<size_t>(row)].totalGrosz; }
  bool isTicked(int row) const { return checked_[static_cast<size_t>(row)]; }
  void setTicked(int row, bool checked);

  // Every cell's text of the row, each followed by a tab, without going cell by cell.
  QString rowText(int row) const override;

  static QString columnCaption(int column);
  // Right for the columns of numbers, the default (left) for the others.
  static QVariant columnAlignment(int column);
  static int designWidth(int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  // What the list sorts the cell by: the stored number, or the text.
  QVariant sortKey(int row, int column) const;

  store::SaleList sales_;
  std::vector<bool> checked_;
};

// The text of one cell of the list's sale.
QString saleCellText(const store::SaleList& sales, size_t row, int column);
