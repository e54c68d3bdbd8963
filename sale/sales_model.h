#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

class TDbQuery;

// One sale as the list keeps it: the stored values, not their texts.
struct SaleRow {
  qint64 id = 0;
  qint64 date = 0;        // seconds of the day's midnight, UTC
  qint64 amount = 0;      // unit price in grosz
  qint64 quantity = 0;    // thousandths
  qint64 totalGrosz = 0;  // Amount_Total with a stored fraction of a grosz dropped
  qint64 nip = 0;         // 0: none
  qint64 docId = 0;
  bool hasDoc = false;  // Doc_ID is not null
  bool checked = false;
  QString tax;
  QString product;
};

// The rows of the sales list. Cells are texted on demand, so a hundred thousand sales cost
// little memory; the texts are the ones the sum and the document handlers read back.
class SalesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { ColId, ColDate, ColAmount, ColQuantity, ColTotal, ColTax, ColProduct, ColNip, ColDoc, ColumnCount };

  explicit SalesModel(QObject* parent = nullptr);

  // Replaces every row in one reset; the check marks are cleared.
  void Reset(std::vector<SaleRow> rows);
  void Clear() { Reset({}); }

  const SaleRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }
  // The text of a cell as the list shows it.
  QString CellText(int row, int column) const;
  // The number a numeric cell's text reads as under the same locale. Values of up to 15 digits
  // come back from their text exactly, so those skip making and reading the text.
  double CellNumber(int row, int column) const;
  bool IsChecked(int row) const { return Row(row).checked; }
  void SetChecked(int row, bool checked);

  static QString Caption(int column);
  static int DesignWidth(int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<SaleRow> rows_;
};

// The text of one cell of a sale.
QString SaleCellText(const SaleRow& row, int column);

// Reads every row of an opened "select * from Sale ..." statement, front to back. Column names
// are resolved once; the query is left at its end for the caller to close.
std::vector<SaleRow> ReadSaleRows(TDbQuery& query);
