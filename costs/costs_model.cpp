/*
 * Table model behind the costs list. It holds a vector of CostRow that is only replaced whole,
 * through setRows inside a model reset. text() gives each cell's display string. data() adds right
 * alignment, link styling and a tooltip for attachments, and raw values under kSortKeyRole for Id,
 * Date and Amount, so those columns need not be ordered by their formatted text.
 */
#include "costs/costs_model.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFileInfo>

#include "base/checks.h"
#include "base/encodings.h"
#include "base/money.h"
#include "controls/list_tools.h"
#include "costs/cost_attachments.h"

CostsModel::CostsModel(QObject* parent) : QAbstractTableModel(parent) {}

void CostsModel::setRows(std::vector<store::CostRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

QString CostsModel::text(int row, int column) const {
  // A row out of range gives an empty string instead of touching the vector.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const store::CostRow& r = rows_[static_cast<size_t>(row)];
  const store::NewCost& c = r.values;
  switch (column) {
    case Id: return QString::number(r.id);
    case Date: return enc::secondsToDateText(c.date);
    case Document: return c.document;
    case Seller: return c.seller;
    case Nip: return checks::nipText(c.nip);
    case Description: return c.description;
    case Category: return c.category;
    case Amount: return money::fixedText(c.amount, money::kGroszDecimals);
    // Only the file name is shown: "Koszty/2026/paragon.jpg" appears as "paragon.jpg".
    case Attachment: return c.attachment.isEmpty() ? QString() : QFileInfo(c.attachment).fileName();
    default: return {};
  }
}

int CostsModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invalid root has rows, and no row has children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CostsModel::columnCount(const QModelIndex& parent) const {
  // The column count follows the Column enum, whose last entry ColumnCount counts the real
  // columns.
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant CostsModel::data(const QModelIndex& index, int role) const {
  // checkIndex refuses an invalid index, one out of range or one with a parent, so the lookup in
  // rows_ below stays in bounds.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const store::CostRow& r = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
      // The number and the amount align right so their digits line up.
      if (index.column() == Id || index.column() == Amount) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    // The attachment's name reads as a link: a click opens it.
    case Qt::ForegroundRole:
      if (index.column() == Attachment && !r.values.attachment.isEmpty()) return QColor(0x6c, 0xb4, 0xff);
      return {};
    case Qt::FontRole:
      // The underline only marks attachment cells that hold a path; an empty attachment cell keeps
      // the default font.
      if (index.column() == Attachment && !r.values.attachment.isEmpty()) {
        QFont font;
        font.setUnderline(true);
        return font;
      }
      return {};
    case Qt::ToolTipRole:
      if (index.column() == Attachment && !r.values.attachment.isEmpty())
        return QStringLiteral("Kliknij, aby otworzyć: %1")
            .arg(QDir::toNativeSeparators(costs::attachmentPath(r.values.attachment)));
      // A long description may be cut off by its column; the tooltip shows it whole.
      if (index.column() == Description) return r.values.description;
      return {};
    // Raw values rather than text: the date in seconds and the amount in grosz, so 900 grosz sorts
    // below 10000 although "9,00" would sort after "100,00" as text.
    case kSortKeyRole:
      switch (index.column()) {
        case Id: return r.id;
        case Date: return r.values.date;
        case Amount: return r.values.amount;
        default: return {};
      }
    default: return {};
  }
}

QVariant CostsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers get no data at all.
  if (orientation != Qt::Horizontal) return {};
  // Header alignment matches the cells below it for the number and amount columns.
  if (role == Qt::TextAlignmentRole && (section == Id || section == Amount))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case Id: return QStringLiteral("Lp.");
    case Date: return QStringLiteral("Data");
    case Document: return QStringLiteral("Dowód");
    case Seller: return QStringLiteral("Sprzedawca");
    case Nip: return QStringLiteral("NIP");
    case Description: return QStringLiteral("Opis");
    case Category: return QStringLiteral("Kategoria");
    case Amount: return QStringLiteral("Kwota");
    case Attachment: return QStringLiteral("Załącznik");
    default: return {};
  }
}
