#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "store/costs_store.h"

// The rows of the costs list, replaced as a whole in one reset.
class CostsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Id, Date, Document, Seller, Nip, Description, Category, Amount, Attachment, ColumnCount };

  explicit CostsModel(QObject* parent = nullptr);

  void setRows(std::vector<store::CostRow> rows);
  const std::vector<store::CostRow>& rows() const { return rows_; }
  // The text a cell shows: the number, "YYYY-MM-DD", the amount as "1234,56", the attachment's
  // file name, or the text.
  QString text(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<store::CostRow> rows_;
};
