#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

// One donation as the list keeps it: typed values, the cell texts made when asked for.
struct DonationRow {
  qint64 id = 0;
  qint64 date = 0;      // Unix seconds of the day's midnight, UTC
  double amount = 0.0;  // grosz as read from the column
  QString name;
  QString mail;
  QString source;
  QString comment;  // empty for a null comment
};

// The rows of the donations list, replaced as a whole in one reset.
class DonationsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Id, Date, Amount, Name, Mail, Source, Comment, ColumnCount };

  explicit DonationsModel(QObject* parent = nullptr);

  void SetRows(std::vector<DonationRow> rows);
  void Clear();
  const std::vector<DonationRow>& Rows() const { return rows_; }
  // The text a cell shows: the id, "YYYY-MM-DD", grosz ÷ 100 as a general number, or the text.
  QString Text(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<DonationRow> rows_;
};
