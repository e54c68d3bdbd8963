/*
 * The table model behind the sales list. It holds a store::SaleList and a parallel vector of tick
 * flags, and makes each cell's text only when a view asks for it. data() sends the display, check,
 * sort-key and alignment roles to cellText, isTicked, sortKey and columnAlignment. setData accepts
 * only the check state of the ID column. setSales swaps the rows and clears the ticks inside one
 * reset, which keeps checked_ the same size as sales_. rowText gives RowTextSource users one
 * tab-separated line per row, and the two sums add the stored whole grosz rather than the shown
 * texts.
 */
#include "sale/sales_model.h"

#include "base/encodings.h"
#include "base/money.h"
#include "controls/list_tools.h"

namespace {
// Design widths; "Ilość" is wider than the design's 50 so that "1,001" is not cut short.
struct ColumnInfo {
  const char16_t* caption;
  int width;
};
// One entry per Column value, in the enum's order; columnCaption and designWidth index it by the
// column number directly.
constexpr ColumnInfo kColumns[SalesModel::ColumnCount] = {
    {u"ID", 90},  {u"Data", 120},    {u"Kwota", 100}, {u"Ilość", 70},     {u"Razem", 100},
    {u"Vat", 50}, {u"Produkt", 200}, {u"NIP", 150},   {u"Rachunek", 100},
};
}  // namespace

// A free function, so code holding only a SaleList makes cell texts the same way the model does.
// Tax and product come from the list's accessors, not the record. A NIP of 0 and a sale without a
// document both give an empty cell.
QString saleCellText(const store::SaleList& sales, size_t row, int column) {
  const store::SaleRecord& r = sales[row];
  switch (column) {
    case SalesModel::ColId: return QString::number(r.id);
    case SalesModel::ColDate: return enc::secondsToDateText(r.date);
    case SalesModel::ColAmount: return money::generalText(r.amount, money::kGroszDecimals);
    case SalesModel::ColQuantity: return money::generalText(r.quantity, money::kThousandthsDecimals);
    case SalesModel::ColTotal: return money::generalText(r.totalGrosz, money::kGroszDecimals);
    case SalesModel::ColTax: return sales.tax(row);
    case SalesModel::ColProduct: return sales.product(row);
    case SalesModel::ColNip: return r.nip == 0 ? QString() : QString::number(r.nip);
    case SalesModel::ColDoc: return r.hasDoc ? QString::number(r.docId) : QString();
    default: return QString();
  }
}

namespace {
// Writes the day as zero-padded year-month-day: year 2024, month 3, day 7 gives "2024-03-07".
// Years outside 1000 to 9999 fall back to secondsToDateText.
void appendDate(QString& text, qint64 seconds) {
  const QDate day = enc::secondsToDate(seconds);
  if (day.year() < 1000 || day.year() > 9999) {
    text += enc::secondsToDateText(seconds);
    return;
  }
  const int parts[] = {day.year(), day.month(), day.day()};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += u'-';
    // Width 4 for the year (i == 0), 2 for the month and the day.
    text += QString::number(parts[i]).rightJustified(i == 0 ? 4 : 2, u'0');
  }
}
}  // namespace

// The first five fields are written directly. The date here is appendDate's year-month-day form,
// not the cell's secondsToDateText. Every field, the last one included, is followed by a tab.
// reserve(96) spares most rows a reallocation while the line grows.
QString SalesModel::rowText(int row) const {
  const store::SaleRecord& r = sales_[static_cast<size_t>(row)];
  QString text;
  text.reserve(96);
  text += QString::number(r.id);
  text += u'\t';
  appendDate(text, r.date);
  text += u'\t';
  // The cells' own texts: the money formatter is quick enough for the filter's every row.
  text += money::generalText(r.amount, money::kGroszDecimals);
  text += u'\t';
  text += money::generalText(r.quantity, money::kThousandthsDecimals);
  text += u'\t';
  text += money::generalText(r.totalGrosz, money::kGroszDecimals);
  text += u'\t';
  // Depends on ColTax through ColDoc being the last columns of the enum, before ColumnCount.
  for (int c = ColTax; c < ColumnCount; ++c) {
    text += cellText(row, c);
    text += u'\t';
  }
  return text;
}

SalesModel::SalesModel(QObject* parent) : QAbstractTableModel(parent) {}

void SalesModel::setSales(store::SaleList sales) {
  beginResetModel();
  sales_ = std::move(sales);
  // Sized inside the reset, so no view ever sees a tick vector that differs in length from the
  // rows.
  checked_.assign(sales_.size(), false);
  endResetModel();
}

QString SalesModel::cellText(int row, int column) const {
  return saleCellText(sales_, static_cast<size_t>(row), column);
}

money::GroszSum SalesModel::totalGrosz() const {
  money::GroszSum sum = 0;
  for (size_t i = 0; i < sales_.size(); ++i) sum += sales_[i].totalGrosz;
  return sum;
}

money::GroszSum SalesModel::incomeBetween(qint64 dateFrom, qint64 dateTo) const {
  money::GroszSum sum = 0;
  for (size_t i = 0; i < sales_.size(); ++i)
    if (sales_[i].date >= dateFrom && sales_[i].date <= dateTo) sum += sales_[i].totalGrosz;
  return sum;
}

void SalesModel::setTicked(int row, bool checked) {
  // No range check, so row must be a valid model row. An unchanged value returns before emitting,
  // so views are not repainted for nothing.
  if (checked_[static_cast<size_t>(row)] == checked) return;
  checked_[static_cast<size_t>(row)] = checked;
  // Only the ID cell changes, because the check box is shown only in that column.
  const QModelIndex i = index(row, ColId);
  emit dataChanged(i, i, {Qt::CheckStateRole});
}

QString SalesModel::columnCaption(int column) {
  if (column < 0 || column >= ColumnCount) return QString();
  return QString::fromUtf16(kColumns[column].caption);
}

int SalesModel::designWidth(int column) {
  if (column < 0 || column >= ColumnCount) return 0;
  return kColumns[column].width;
}

int SalesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(sales_.size());
}

int SalesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant SalesModel::data(const QModelIndex& index, int role) const {
  // Rows and columns past the end give an empty value; a valid index never has a negative row or
  // column.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return QVariant();
  if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
  if (role == Qt::CheckStateRole && index.column() == ColId) return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
  // Numbers sort by value, so 10 comes after 9 and not before it as text would.
  if (role == kSortKeyRole) return sortKey(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) return columnAlignment(index.column());
  return QVariant();
}

QVariant SalesModel::columnAlignment(int column) {
  // Numbers line up by their last digit; the texts stay at the left.
  switch (column) {
    case ColId:
    case ColAmount:
    case ColQuantity:
    case ColTotal:
    case ColNip:
    case ColDoc: return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    default: return QVariant();
  }
}

// Tax and product fall to the default branch and sort by their text. A sale without a document
// gets -1, which puts it below any document id of 0 or more.
QVariant SalesModel::sortKey(int row, int column) const {
  const store::SaleRecord& r = sales_[static_cast<size_t>(row)];
  switch (column) {
    case ColId: return r.id;
    case ColDate: return r.date;
    case ColAmount: return r.amount;
    case ColQuantity: return r.quantity;
    case ColTotal: return r.totalGrosz;
    case ColNip: return r.nip;
    case ColDoc: return r.hasDoc ? r.docId : qint64{-1};
    default: return cellText(row, column);
  }
}

bool SalesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole || index.column() != ColId) return false;
  // Anything other than Qt::Checked, Qt::PartiallyChecked included, clears the tick. The call
  // returns true even when the tick did not change.
  setTicked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags SalesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Every cell can be selected, but only the ID cell has a check box.
  if (index.column() == ColId) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant SalesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return QVariant();
  // The caption uses the cell alignment, so a numeric column's heading lines up with its numbers.
  if (role == Qt::TextAlignmentRole) return columnAlignment(section);
  if (role != Qt::DisplayRole) return QVariant();
  return columnCaption(section);
}
