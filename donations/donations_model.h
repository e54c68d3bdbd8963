#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "store/donations_store.h"

using DonationRow = store::DonationRow;

// The rows of the donations list, replaced as a whole in one reset.
class DonationsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Id, Date, Amount, Name, Mail, Source, Comment, ColumnCount };

  explicit DonationsModel(QObject* parent = nullptr);

  void setRows(std::vector<DonationRow> rows);
  void clear();
  const std::vector<DonationRow>& rows() const { return rows_; }
  // The text a cell shows: the id, "YYYY-MM-DD", grosz ÷ 100 as a general number, or the text.
  QString text(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<DonationRow> rows_;
};
