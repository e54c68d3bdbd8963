#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <vector>

class QAbstractItemModel;
class QLabel;
class QTreeView;

// Sorting, quick filtering and copying for the program's report lists.

// A model may give this role per cell to sort by (a number, or a text); otherwise the shown text
// sorts, numbers as numbers.
inline constexpr int kSortKeyRole = Qt::UserRole + 100;

// Lower case with the Polish letters folded to plain ones (ą→a, ł→l, ż→z …), so "sruby" finds
// "Śruby".
QString foldPolish(const QString& text);

// Compares two shown texts: numbers written either way ("1 234,5", "12.5") as numbers and before
// other texts, the rest in Polish alphabetical order. Dates in the program's "YYYY-MM-DD" sort as
// texts do.
int compareShownTexts(const QString& a, const QString& b);

// A model that can give a row's shown texts faster than cell by cell: every column's text, each
// followed by a tab, exactly as the cells show them.
class RowTextSource {
 public:
  virtual ~RowTextSource() = default;
  virtual QString rowText(int row) const = 0;
};

// What a sortable list shows of its model: sorted by the clicked column, narrowed by the quick
// filter. A row ticked in its first column is never filtered out.
class ListProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit ListProxy(QObject* parent = nullptr);
  // Every word must appear in some column of a shown row; case and Polish marks do not matter.
  void setQuickFilter(const QString& text);
  bool isFiltering() const { return !words_.isEmpty(); }
  // The model's row of a shown row.
  int sourceRow(int shownRow) const;
  // Puts the proxy between the list and the model, once.
  void showIn(QTreeView* view);
  void setView(QTreeView* view) { view_ = view; }

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  // Every row's folded text, made at the first filtering and kept while the texts stay.
  const QString& foldedRow(int sourceRow) const;
  void forgetRows() { folded_.clear(); }

  QStringList words_;
  QTreeView* view_ = nullptr;  // the list it sorts and filters for
  mutable std::vector<QString> folded_;
};

// Lets the headers sort the list and readies a ListProxy for it. The list shows its model directly,
// in the model's own order, until a header is clicked or the proxy filters: then the proxy steps
// in between, so a long list that is never sorted pays nothing for it.
ListProxy* makeSortable(QTreeView* view, QAbstractItemModel* model);
// The model's row behind a shown index of a list made sortable (or of a plain one).
int modelRow(const QTreeView* view, const QModelIndex& shown);

// The selected rows as tab-separated text with the column captions as the first line, in the
// order shown; empty when nothing is selected.
QString selectedRowsText(const QTreeView* view);
// Ctrl+C (the platform's copy keys) on the list copies selectedRowsText.
void enableRowCopy(QTreeView* view);

// A note in the list's place, shown while the list is empty.
QLabel* addEmptyListNote(QTreeView* view, const QString& text);

// One column of a list takes the room the others leave, so the list fills its width: it grows and
// shrinks with the list, never below the width it has when this starts; the others keep theirs.
// Once the user drags that column's own edge, the dragged width holds and it stretches no more.
class StretchedColumn : public QObject {
  Q_OBJECT
 public:
  StretchedColumn(QTreeView* view, int column);
  int column() const { return column_; }
  // The width was set by hand (dragged, or kept from an earlier run): it no longer stretches.
  bool isHeld() const { return held_; }
  void hold(int width);
  // Stretches again from the narrowest width it may have.
  void release();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fill();

  QTreeView* view_;
  int column_;
  int narrowest_;
  bool held_ = false;
  bool filling_ = false;  // the width changes are the stretch's own
};
