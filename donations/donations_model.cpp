/*
 * A flat table model over a vector of donation rows. setRows swaps the whole vector inside one
 * model reset, so attached views drop and refetch every row. text turns a row and column into the
 * shown string, and data serves that string for the display role only. headerData gives captions
 * for the same Column values, so a new column needs a case in both switches.
 */
#include "donations/donations_model.h"

#include "base/encodings.h"
#include "base/money.h"

DonationsModel::DonationsModel(QObject* parent) : QAbstractTableModel(parent) {}

void DonationsModel::setRows(std::vector<DonationRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void DonationsModel::clear() {
  // Skips the reset when there is nothing to remove, so views are not reset and lose their state
  // for no change.
  if (rows_.empty()) return;
  setRows({});
}

QString DonationsModel::text(int row, int column) const {
  // A row outside the vector gives empty text instead of reading past its end; text is public, so
  // callers may pass any number.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const DonationRow& r = rows_[static_cast<size_t>(row)];
  switch (column) {
    case Id: return QString::number(r.id);
    case Date: return enc::secondsToDateText(r.date);
    case Amount: return money::generalText(r.amount, money::kGroszDecimals);
    case Name: return r.name;
    case Mail: return r.mail;
    case Source: return r.source;
    case Comment: return r.comment;
    default: return {};
  }
}

int DonationsModel::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has rows; a valid parent gets 0, which keeps tree views from showing
  // nested rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DonationsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant DonationsModel::data(const QModelIndex& index, int role) const {
  // Refuses indexes that are invalid or have a parent, so text is only reached for cells of this
  // flat table.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (role != Qt::DisplayRole) return {};
  return text(index.row(), index.column());
}

QVariant DonationsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Id: return QStringLiteral("ID");
    case Date: return QStringLiteral("Data");
    case Amount: return QStringLiteral("Kwota");
    case Name: return QStringLiteral("Nazwa");
    case Mail: return QStringLiteral("E-Mail");
    case Source: return QStringLiteral("Źródło");
    case Comment: return QStringLiteral("Komentarz");
    default: return {};
  }
}
