#include "sale/sales_model.h"

#include <QMetaType>

#include "app/errors.h"
#include "store/db_store.h"
#include "store/encodings.h"

namespace {
// Design widths; "Ilość" is wider than the design's 50 so that "1,001" is not cut short.
struct ColumnInfo {
  const char16_t* caption;
  int width;
};
constexpr ColumnInfo kColumns[SalesModel::ColumnCount] = {
    {u"ID", 90},  {u"Data", 120},    {u"Kwota", 100}, {u"Ilość", 70},     {u"Razem", 100},
    {u"Vat", 50}, {u"Produkt", 200}, {u"NIP", 150},   {u"Rachunek", 100},
};
}  // namespace

QString SaleCellText(const SaleRow& row, int column) {
  switch (column) {
    case SalesModel::ColId: return QString::number(row.id);
    case SalesModel::ColDate: return enc::SecondsToDateText(row.date);
    case SalesModel::ColAmount: return enc::GeneralNumber(static_cast<double>(row.amount) / 100.0);
    case SalesModel::ColQuantity: return enc::GeneralNumber(static_cast<double>(row.quantity) / 1000.0);
    case SalesModel::ColTotal: return enc::GeneralNumber(static_cast<double>(row.totalGrosz) / 100.0);
    case SalesModel::ColTax: return row.tax;
    case SalesModel::ColProduct: return row.product;
    case SalesModel::ColNip: return row.nip == 0 ? QString() : QString::number(row.nip);
    case SalesModel::ColDoc: return row.hasDoc ? QString::number(row.docId) : QString();
    default: return QString();
  }
}

SalesModel::SalesModel(QObject* parent) : QAbstractTableModel(parent) {}

void SalesModel::Reset(std::vector<SaleRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  rows_.shrink_to_fit();
  endResetModel();
}

QString SalesModel::CellText(int row, int column) const {
  return SaleCellText(Row(row), column);
}

double SalesModel::CellNumber(int row, int column) const {
  const SaleRow& r = Row(row);
  qint64 value = 0;
  double scale = 1.0;
  switch (column) {
    case ColId: value = r.id; break;
    case ColAmount:
      value = r.amount;
      scale = 100.0;
      break;
    case ColQuantity:
      value = r.quantity;
      scale = 1000.0;
      break;
    case ColTotal:
      value = r.totalGrosz;
      scale = 100.0;
      break;
    default: return enc::ParseNumber(CellText(row, column)).value_or(0.0);
  }
  constexpr qint64 kExact = 1000000000000000LL;  // 10^15: up to 15 significant digits
  if (value > -kExact && value < kExact) return static_cast<double>(value) / scale;
  return enc::ParseNumber(CellText(row, column)).value_or(0.0);
}

void SalesModel::SetChecked(int row, bool checked) {
  SaleRow& r = rows_[static_cast<size_t>(row)];
  if (r.checked == checked) return;
  r.checked = checked;
  const QModelIndex i = index(row, ColId);
  emit dataChanged(i, i, {Qt::CheckStateRole});
}

QString SalesModel::Caption(int column) {
  if (column < 0 || column >= ColumnCount) return QString();
  return QString::fromUtf16(kColumns[column].caption);
}

int SalesModel::DesignWidth(int column) {
  if (column < 0 || column >= ColumnCount) return 0;
  return kColumns[column].width;
}

int SalesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SalesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant SalesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return QVariant();
  const SaleRow& r = Row(index.row());
  if (role == Qt::DisplayRole) return SaleCellText(r, index.column());
  if (role == Qt::CheckStateRole && index.column() == ColId) return r.checked ? Qt::Checked : Qt::Unchecked;
  return QVariant();
}

bool SalesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole || index.column() != ColId) return false;
  SetChecked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags SalesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == ColId) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant SalesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  if (section < 0 || section >= ColumnCount) return QVariant();
  return Caption(section);
}

std::vector<SaleRow> ReadSaleRows(TDbQuery& query) {
  auto column = [&query](const char* name) {
    const int i = query.FieldIndex(QString::fromLatin1(name));
    if (i < 0) throw DbError(QStringLiteral("Brak pola %1 w wyniku zapytania.").arg(QString::fromLatin1(name)));
    return i;
  };
  std::vector<SaleRow> rows;
  if (query.Eof()) return rows;
  const int cId = column("id"), cDate = column("Date"), cAmount = column("Amount"), cQuantity = column("Quantity"),
            cTotal = column("Amount_Total"), cTax = column("Tax"), cProduct = column("Product"), cNip = column("NIP"),
            cDoc = column("Doc_ID");
  QString lastTax;
  while (!query.Eof()) {
    SaleRow r;
    r.id = query.AsInt64(cId);
    r.date = query.AsInt64(cDate);
    r.amount = query.AsInt64(cAmount);
    r.quantity = query.AsInt64(cQuantity);
    // A total written as a floating-point value may keep a fraction of a grosz.
    const QVariant total = query.Value(cTotal);
    r.totalGrosz = total.typeId() == QMetaType::Double ? enc::WholeGrosz(total.toDouble()) : total.toLongLong();
    // Nearly every sale has the same tax text: share one copy.
    QString tax = query.AsText(cTax);
    if (tax == lastTax)
      r.tax = lastTax;
    else
      r.tax = lastTax = tax;
    r.product = query.AsText(cProduct);
    r.nip = query.AsInt64(cNip);
    r.hasDoc = !query.IsNull(cDoc);
    if (r.hasDoc) r.docId = query.AsInt64(cDoc);
    rows.push_back(std::move(r));
    query.Next();
  }
  return rows;
}
