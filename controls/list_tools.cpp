/*
 * Folds text for matching, compares shown texts for sorting, and implements ListProxy, which sorts
 * and filters a report list, along with row copying, an empty-list note and a stretching column.
 * The proxy keeps every row's folded text, built at the first filtering. It drops that text when
 * the source model signals a reset, a layout change, an insert, a removal or a change of shown
 * text. makeSortable leaves the view on the model itself, and showIn swaps the proxy in only when
 * a header sets a sort or the quick filter gets words. StretchedColumn follows header and viewport
 * resizes, with a flag that makes it ignore widths it sets itself.
 */
#include "controls/list_tools.h"

#include <QClipboard>
#include <QCollator>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

QString foldPolish(const QString& text) {
  QString folded = text;
  for (QChar& c : folded) {
    // ASCII only has A–Z lowered, by adding 32; digits and signs stay as they are.
    if (c.unicode() < 128) {
      if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
      continue;
    }
    // Non-ASCII letters are lowered first, so the capitals land on the small marked letters the
    // switch knows, e.g. "Śruby" gives "sruby".
    c = c.toLower();
    switch (c.unicode()) {
      case u'ą': c = u'a'; break;
      case u'ć': c = u'c'; break;
      case u'ę': c = u'e'; break;
      case u'ł': c = u'l'; break;
      case u'ń': c = u'n'; break;
      case u'ó': c = u'o'; break;
      case u'ś': c = u's'; break;
      case u'ź':
      case u'ż': c = u'z'; break;
      default: break;
    }
  }
  return folded;
}

namespace {
std::optional<double> shownNumber(const QString& text) {
  if (text.isEmpty() || text.size() > 40) return std::nullopt;
  QString plain;
  plain.reserve(text.size());
  for (QChar c : text) {
    if (c.isSpace()) continue;  // thousands, also the no-break space
    plain += c == u',' ? QChar(u'.') : c;
  }
  bool ok = false;
  const double value = plain.toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// Built once on the first call and shared by every comparison; numeric mode puts "poz 2" before
// "poz 10".
const QCollator& polishCollator() {
  static const QCollator collator = [] {
    QCollator c{QLocale(QLocale::Polish, QLocale::Poland)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  return collator;
}
}  // namespace

int compareShownTexts(const QString& a, const QString& b) {
  const std::optional<double> x = shownNumber(a);
  const std::optional<double> y = shownNumber(b);
  // Two numbers compare by value, so "12.5" sorts before "100".
  if (x && y) return *x < *y ? -1 : *x > *y ? 1 : 0;
  // Exactly one side is a number: it goes first, e.g. "12" against "abc" gives -1.
  if (x != y) return x ? -1 : 1;  // numbers first
  // Among non-numbers, an empty text goes before any other text.
  if (a.isEmpty() != b.isEmpty()) return a.isEmpty() ? -1 : 1;
  return polishCollator().compare(a, b);
}

// The model's signals are hooked up again each time a source model is set.
ListProxy::ListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  // The kept texts go as soon as the model's texts may have changed; a tick changes none.
  connect(this, &QSortFilterProxyModel::sourceModelChanged, this, [this] {
    QAbstractItemModel* model = sourceModel();
    if (!model) return;
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { forgetRows(); });
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { forgetRows(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { forgetRows(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { forgetRows(); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
              // An empty role list means any role may have changed. A change of only the check
              // state keeps the folded texts.
              if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) forgetRows();
            });
  });
}

void ListProxy::setQuickFilter(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList words = foldPolish(text).split(blanks, Qt::SkipEmptyParts);
  // The same words as before, even if typed with other spacing or case, cause no refiltering.
  if (words == words_) return;
  words_ = std::move(words);
  // With no words every row passes, so the folded texts are dropped and their memory freed.
  if (words_.isEmpty()) {
    forgetRows();
    folded_.shrink_to_fit();
  } else if (view_) {
    // Filtering needs the proxy in front of the list, even if no header was clicked.
    showIn(view_);
  }
  // One layout change: refiltering row by row sends a signal per changed stretch of rows, which a
  // long list with scattered matches pays dearly for.
  invalidate();
}

const QString& ListProxy::foldedRow(int sourceRow) const {
  const QAbstractItemModel* model = sourceModel();
  // The cache is rebuilt whole whenever its size differs from the model's row count. After
  // forgetRows empties it, the next call folds, say, all 500 rows at once. sourceRow must be below
  // rowCount.
  if (folded_.size() != static_cast<size_t>(model->rowCount())) {
    folded_.assign(static_cast<size_t>(model->rowCount()), QString());
    // A model that is a RowTextSource gives the whole row in one call instead of cell by cell.
    const auto* fast = dynamic_cast<const RowTextSource*>(model);
    for (int r = 0; r < model->rowCount(); ++r) {
      QString row;
      if (fast) {
        row = fast->rowText(r);
      } else {
        // A tab between the columns keeps a word from matching across two of them.
        for (int c = 0; c < model->columnCount(); ++c) {
          row += model->index(r, c).data().toString();
          row += u'\t';
        }
      }
      folded_[static_cast<size_t>(r)] = foldPolish(row);
    }
  }
  return folded_[static_cast<size_t>(sourceRow)];
}

void ListProxy::showIn(QTreeView* view) {
  // A second call changes nothing, so the selection is not thrown away twice.
  if (view->model() == this) return;
  // The selection belongs to the model's indexes; it starts anew with the proxy's.
  QItemSelectionModel* old = view->selectionModel();
  view->setModel(this);
  // Deleted later, after the view has taken its new selection model.
  if (old) old->deleteLater();
}

int ListProxy::sourceRow(int shownRow) const {
  return mapToSource(index(shownRow, 0)).row();
}

bool ListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(kSortKeyRole);
  const QVariant b = right.data(kSortKeyRole);
  // The sort key is used only when both cells give one; otherwise the shown texts are compared.
  if (a.isValid() && b.isValid()) {
    // If either key is a text, both are compared as Polish text.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
      return polishCollator().compare(a.toString(), b.toString()) < 0;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
  }
  return compareShownTexts(left.data().toString(), right.data().toString()) < 0;
}

bool ListProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (words_.isEmpty()) return true;
  const QAbstractItemModel* model = sourceModel();
  // A row ticked in its first column passes whatever the words are.
  if (model->index(sourceRow, 0, sourceParent).data(Qt::CheckStateRole).toInt() == Qt::Checked) return true;
  const QString& row = foldedRow(sourceRow);
  // Every word must be a substring of the folded row. With the words "sruby m8", the row "Śruby
  // M8⇥12⇥" passes.
  return std::all_of(words_.begin(), words_.end(), [&](const QString& w) { return row.contains(w); });
}

ListProxy* makeSortable(QTreeView* view, QAbstractItemModel* model) {
  // The proxy is owned by the view and lives as long as it does.
  auto* proxy = new ListProxy(view);
  proxy->setSourceModel(model);
  proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
  proxy->setView(view);
  view->setModel(model);
  // No column at first: the model's order stays until a header is clicked.
  QHeaderView* header = view->header();
  header->setSortIndicator(-1, Qt::AscendingOrder);
  header->setSortIndicatorShown(true);
  header->setSectionsClickable(true);
  QObject::connect(header, &QHeaderView::sortIndicatorChanged, proxy, [proxy, view](int column, Qt::SortOrder order) {
    // Clearing the sort while the view still shows the model does nothing. Otherwise the proxy
    // steps in and sorts; a column of -1 gives back the model's own order.
    if (column < 0 && view->model() != proxy) return;
    proxy->showIn(view);
    proxy->sort(column, order);
  });
  return proxy;
}

int modelRow(const QTreeView* view, const QModelIndex& shown) {
  // Any sort-filter proxy in front of the list is mapped through; a plain list's row is already
  // the model's.
  if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(view->model()))
    return proxy->mapToSource(shown).row();
  return shown.row();
}

QString selectedRowsText(const QTreeView* view) {
  const QAbstractItemModel* model = view->model();
  QModelIndexList rows = view->selectionModel()->selectedRows();
  if (rows.isEmpty()) return {};
  // Selection order follows clicks, so rows are put back into the shown order.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  // One line per row, whatever a cell holds.
  const auto cell = [](QString text) {
    for (QChar& c : text)
      if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return text;
  };
  QStringList lines;
  QStringList captions;
  // Hidden columns are left out of both the captions and the rows.
  for (int c = 0; c < model->columnCount(); ++c)
    if (!view->isColumnHidden(c)) captions << cell(model->headerData(c, Qt::Horizontal).toString());
  lines << captions.join(u'\t');
  for (const QModelIndex& r : rows) {
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
      if (!view->isColumnHidden(c)) cells << cell(model->index(r.row(), c).data().toString());
    lines << cells.join(u'\t');
  }
  return lines.join(u'\n') + u'\n';
}

namespace {
// The list's own copy takes one cell; this one takes the selected rows.
class RowCopy : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The copy keys are also accepted as a shortcut override, so they arrive at the list as a key
    // press instead of firing a shortcut.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) {
          const QString text = selectedRowsText(static_cast<QTreeView*>(watched));
          if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
        }
        event->accept();
        // The key press is eaten, so the list's own single-cell copy never runs. An empty
        // selection leaves the clipboard as it was.
        return event->type() == QEvent::KeyPress;
      }
    }
    return false;
  }
};
}  // namespace

void enableRowCopy(QTreeView* view) {
  // The filter is owned by the view.
  view->installEventFilter(new RowCopy(view));
}

QLabel* addEmptyListNote(QTreeView* view, const QString& text) {
  // The note sits centred in a layout on the list's viewport and starts hidden; the caller shows
  // and hides it.
  auto* note = new QLabel(text, view->viewport());
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  QPalette p = note->palette();
  p.setColor(QPalette::WindowText, QColor(200, 200, 210));
  note->setPalette(p);
  auto* layout = new QVBoxLayout(view->viewport());
  layout->addWidget(note);
  note->hide();
  return note;
}

StretchedColumn::StretchedColumn(QTreeView* view, int column)
    : QObject(view), view_(view), column_(column), narrowest_(view->columnWidth(column)) {
  view->viewport()->installEventFilter(this);
  QHeaderView* header = view->header();
  connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int) {
    // Widths set by fill or hold are skipped. A change of this column from anywhere else is taken
    // as the user's drag and holds it.
    if (filling_) return;
    if (section != column_) {
      fill();
    } else {
      held_ = true;
    }
  });
  connect(header, &QHeaderView::sectionCountChanged, this, [this] { fill(); });
  fill();
}

void StretchedColumn::hold(int width) {
  held_ = true;
  // The guard makes the resize signal see this width as the stretch's own.
  filling_ = true;
  view_->setColumnWidth(column_, width);
  filling_ = false;
}

void StretchedColumn::release() {
  held_ = false;
  fill();
}

bool StretchedColumn::eventFilter(QObject*, QEvent* event) {
  // A viewport resize refits the column; the event still goes on to the list.
  if (event->type() == QEvent::Resize) fill();
  return false;
}

void StretchedColumn::fill() {
  // Nothing is done while the width is held or while the list does not yet have that column.
  if (held_ || column_ >= view_->header()->count()) return;
  int others = 0;
  for (int c = 0; c < view_->header()->count(); ++c)
    if (c != column_ && !view_->isColumnHidden(c)) others += view_->columnWidth(c);
  // Takes the viewport width minus the shown other columns, but never less than the floor. With a
  // viewport of 800, others of 300 and 150, and a floor of 200, the column gets 350; with a
  // viewport of 500 it gets 200.
  const int width = std::max(narrowest_, view_->viewport()->width() - others);
  if (width == view_->columnWidth(column_)) return;
  filling_ = true;
  view_->setColumnWidth(column_, width);
  filling_ = false;
}
