/*
 * Lets the user pick a CSV file, shows how it is read and what every row would become, and stores
 * the rows they accept. loadImportFile reads the bytes through csvimport::readFile. showImportFile
 * then sets the format drop-downs with their signals blocked and calls refreshImportPreview, which
 * fills ImportPreviewModel from csvimport::previewRows. A change of encoding or separator reads
 * the kept bytes again, while the other choices only convert the same table again. runImport
 * converts the rows once more and pairs them with the model's ticks by position. ImportColumnRow
 * keeps each column choice over its preview column, and WrappedStateDelegate wraps the state text.
 */
#include "sale/import/import_page.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/dialogs.h"
#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "controls/state_colors.h"

// The rows of the file as they would be stored, with their state; a row that needs the user's
// consent (a duplicate, a NIP to check) carries a tick box in its state.
class ImportPreviewModel : public QAbstractTableModel {
 public:
  // The state sits in the column after the last field, so columns below ColState show row.cells by
  // index and the header's last caption, "Stan", names this one.
  static constexpr int ColState = csvimport::FieldCount;
  static constexpr int ColumnCount = ColState + 1;

  using QAbstractTableModel::QAbstractTableModel;

  // Replaces every row in one reset; no row is ticked.
  void setRows(std::vector<csvimport::Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // ticked_ stays as long as rows_ so that setData and runImport can index it by row; a reset
    // drops every earlier tick, so a rebuilt preview asks for consent again.
    ticked_.assign(rows_.size(), false);
    endResetModel();
  }
  const std::vector<csvimport::Row>& rows() const { return rows_; }
  const std::vector<bool>& ticked() const { return ticked_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : ColumnCount;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return QVariant();
    const csvimport::Row& row = rows_[static_cast<size_t>(index.row())];
    const bool state = index.column() == ColState;
    switch (role) {
      case Qt::DisplayRole:
      // The tooltip repeats the cell, so a cut-off value reads whole when hovered.
      case Qt::ToolTipRole: return state ? row.stateText() : row.cells[static_cast<size_t>(index.column())];
      case Qt::CheckStateRole:
        // Rows that need no consent return no check state at all, so the view draws no box for
        // them.
        if (state && row.needsTick()) return ticked_[static_cast<size_t>(index.row())] ? Qt::Checked : Qt::Unchecked;
        break;
      case Qt::ForegroundRole:
        if (state && row.state == csvimport::State::Error) return kErrorTextColor;
        if (state && row.needsTick()) return kWarningTextColor;
        break;
      default: break;
    }
    return QVariant();
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    // flags() decides what may be ticked, so only the state cell of a row that needs a tick
    // accepts an edit, and only of its check state.
    if (!(flags(index) & Qt::ItemIsUserCheckable) || role != Qt::CheckStateRole) return false;
    // Any value other than Qt::Checked unticks the row.
    ticked_[static_cast<size_t>(index.row())] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Checkable exactly where data() returns a check state, so the box shown and the box that can
    // be clicked always agree.
    if (index.column() == ColState && rows_[static_cast<size_t>(index.row())].needsTick()) f |= Qt::ItemIsUserCheckable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const QStringList captions = {
        QStringLiteral("Data"),  QStringLiteral("Produkt"),   QStringLiteral("Ilość"), QStringLiteral("Kwota"),
        QStringLiteral("Razem"), QStringLiteral("Jednostka"), QStringLiteral("NIP"),   QStringLiteral("Stan")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    // A section past the list gets an empty caption from value().
    return captions.value(section);
  }

 private:
  std::vector<csvimport::Row> rows_;
  std::vector<bool> ticked_;
};

namespace {
constexpr int kRowHeight = 36;  // design height of the page's fields and buttons
constexpr int kRowStep = 48;    // from one row of fields to the next
// Design widths of the preview's columns but the last; its state takes the rest, kStateWidth at least.
// Wide enough for the column choice over each to show a header's name such as "Data sprzedaży".
constexpr int kPreviewWidths[csvimport::FieldCount] = {190, 230, 110, 120, 120, 130, 150};
// The state's at least, so that scrolled into view it shows whole beside the NIP, its text wrapped.
constexpr int kStateWidth = 420;

// Scales a design rectangle by dp: rows start 6 down and step kRowStep. For example, row 2 starts
// at dp(6 + 96) = dp(102) and is dp(36) tall.
QRect designRect(int x, int row, int width) {
  return QRect(dp(x), dp(6 + row * kRowStep), dp(width), dp(kRowHeight));
}

// Names and places a widget and returns the same pointer, so creating, naming and placing fit one
// expression.
template <typename W>
W* placed(W* widget, const char* name, const QRect& rect) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(rect);
  return widget;
}

// The label takes 110 design pixels at x, and the combo starts 2 later at x + 112 and is 180 wide.
// At x 320 the combo spans 432 to 612, inside the settings panel's 630.
TComboBox* addChoice(QWidget* page, const char* name, const QString& caption, const QString& tip, int x, int row) {
  QLabel* label = makeWhiteLabel(caption, page);
  label->setGeometry(designRect(x, row, 110));
  auto* combo = placed(new TComboBox(page), name, designRect(x + 112, row, 180));
  combo->setToolTip(tip);
  setDarkField(combo);
  return combo;
}

template <typename T>
T chosen(const TComboBox* combo) {
  return static_cast<T>(combo->currentData().toInt());
}

// The row of column choices over the preview, each over the preview column it fills and following
// it when it is resized or scrolled. Its own object, so that the header's signals, which still come
// while the frame is being destroyed, never reach the frame's members.
class ImportColumnRow : public QWidget {
 public:
  ImportColumnRow(QTreeView* preview, QWidget* parent) : QWidget(parent), preview_(preview) {
    const QHeaderView* header = preview->header();
    connect(header, &QHeaderView::sectionResized, this, [this] { place(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { place(); });
    connect(preview->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
  }
  void add(TComboBox* combo) { combos_.push_back(combo); }
  // Combo f goes over section f, inset dp(2) on each side. sectionViewportPosition is already
  // shifted by the horizontal scroll, so the combos move with the columns they fill.
  void place() {
    const QHeaderView* header = preview_->header();
    for (int f = 0; f < static_cast<int>(combos_.size()); ++f)
      combos_[f]->setGeometry(header->sectionViewportPosition(f) + dp(2), dp(6), header->sectionSize(f) - dp(4),
                              dp(kRowHeight));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }

 private:
  QTreeView* preview_;
  std::vector<TComboBox*> combos_;
};

// The state column word-wrapped, each row as tall as its state needs at the column's width: a long
// "Błąd: …" reads whole where it stands (and in its tooltip).
class WrappedStateDelegate : public QStyledItemDelegate {
 public:
  explicit WrappedStateDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {
    // Only the state column wraps, so only its width changes the rows' heights.
    connect(view->header(), &QHeaderView::sectionResized, this, [this](int column) {
      // The tree keeps the rows' heights until it lays them out again.
      if (column == ImportPreviewModel::ColState) view_->doItemsLayout();
    });
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The tree asks without a width; the text wraps at the column's.
    QStyleOptionViewItem sized = option;
    sized.rect.setSize(QSize(view_->header()->sectionSize(index.column()), std::max(option.rect.height(), 1)));
    return QStyledItemDelegate::sizeHint(sized, index);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // With WrapText the style wraps the text both when painting and when
    // QStyledItemDelegate::sizeHint measures it.
    option->features |= QStyleOptionViewItem::WrapText;
  }

 private:
  QTreeView* view_;
};

const char* const kColumnChoiceNames[csvimport::FieldCount] = {
    "Cmb_ImportCol_Date",  "Cmb_ImportCol_Product", "Cmb_ImportCol_Quantity", "Cmb_ImportCol_Price",
    "Cmb_ImportCol_Total", "Cmb_ImportCol_Unit",    "Cmb_ImportCol_Nip"};
const char16_t* const kColumnTips[csvimport::FieldCount] = {
    u"Kolumna pliku z datą sprzedaży",
    u"Kolumna pliku z nazwą produktu",
    u"Kolumna pliku z ilością (bez niej: 1)",
    u"Kolumna pliku z ceną jednostkową",
    u"Kolumna pliku z wartością (bez ceny: cena = wartość ÷ ilość)",
    u"Kolumna pliku z jednostką (bez niej: Sztuka)",
    u"Kolumna pliku z NIP nabywcy"};
}  // namespace

ImportPage::ImportPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page_Import"));

  // At the left the file and how it is read; at the right the preview, a column choice over each
  // of its columns.
  auto* settings = new QWidget(this);
  // The settings keep a fixed width and place their widgets by designRect; only the preview side
  // grows with the page.
  settings->setFixedWidth(dp(630));
  importFile_ = placed(new TEdit(settings), "Edit_ImportFile", designRect(12, 0, 360));
  importFile_->setPlaceholderText(QStringLiteral("Plik CSV"));
  setDarkField(importFile_);
  importBrowseButton_ =
      placed(new QPushButton(QStringLiteral("Wybierz…"), settings), "Button_ImportBrowse", designRect(384, 0, 116));
  importLoadButton_ =
      placed(new QPushButton(QStringLiteral("Wczytaj"), settings), "Button_ImportLoad", designRect(508, 0, 116));

  importEncoding_ = addChoice(settings, "Cmb_ImportEncoding", QStringLiteral("Kodowanie"),
                              QStringLiteral("Kodowanie znaków pliku"), 12, 1);
  importEncoding_->addItem(QStringLiteral("UTF-8"), static_cast<int>(csvimport::Encoding::Utf8));
  importEncoding_->addItem(QStringLiteral("Windows-1250"), static_cast<int>(csvimport::Encoding::Windows1250));
  importSeparator_ = addChoice(settings, "Cmb_ImportSeparator", QStringLiteral("Separator"),
                               QStringLiteral("Znak między polami"), 320, 1);
  // A separator is stored as its character code, which turns back into a QChar when it is read and
  // is looked up by the same code in showImportFile.
  importSeparator_->addItem(QStringLiteral("Średnik ;"), int(u';'));
  importSeparator_->addItem(QStringLiteral("Przecinek ,"), int(u','));
  importSeparator_->addItem(QStringLiteral("Tabulator"), int(u'\t'));
  importDecimal_ = addChoice(settings, "Cmb_ImportDecimal", QStringLiteral("Liczby"),
                             QStringLiteral("Znak dziesiętny liczb"), 12, 2);
  importDecimal_->addItem(QStringLiteral("12,50"), static_cast<int>(csvimport::DecimalSign::Comma));
  importDecimal_->addItem(QStringLiteral("12.50"), static_cast<int>(csvimport::DecimalSign::Dot));
  importDateFormat_ =
      addChoice(settings, "Cmb_ImportDateFormat", QStringLiteral("Daty"), QStringLiteral("Format dat"), 320, 2);
  // Each date choice carries its DateFormat as an int and shows the pattern that formatPattern
  // gives it.
  for (const auto format : {csvimport::DateFormat::YearMonthDay, csvimport::DateFormat::DayMonthYearDots,
                            csvimport::DateFormat::DayMonthYearDashes})
    importDateFormat_->addItem(csvimport::formatPattern(format), static_cast<int>(format));

  importRunButton_ =
      placed(new QPushButton(QStringLiteral("Importuj"), settings), "Button_ImportRun", designRect(12, 3, 140));
  importSummary_ = placed(makeWhiteLabel(QString(), settings), "Lbl_ImportSummary", designRect(164, 3, 460));

  auto* previewSide = new QWidget(this);
  importModel_ = new ImportPreviewModel(this);
  importPreview_ = makeReportList(QStringLiteral("ListImportPreview"), previewSide);
  auto* columnRow = new ImportColumnRow(importPreview_, previewSide);
  // The combo's height plus 6 above and 6 below, matching the dp(6) top that place() uses.
  columnRow->setFixedHeight(dp(6 + kRowHeight + 6));
  for (int f = 0; f < csvimport::FieldCount; ++f) {
    auto* combo = new TComboBox(columnRow);
    combo->setObjectName(QString::fromLatin1(kColumnChoiceNames[f]));
    combo->setToolTip(QString::fromUtf16(kColumnTips[f]));
    setDarkField(combo);
    importColumns_.push_back(combo);
    columnRow->add(combo);
  }
  makeSortable(importPreview_, importModel_);
  enableRowCopy(importPreview_);
  importPreview_->header()->setStretchLastSection(true);
  for (int c = 0; c < csvimport::FieldCount; ++c) importPreview_->setColumnWidth(c, dp(kPreviewWidths[c]));
  importPreview_->setColumnWidth(ImportPreviewModel::ColState, dp(kStateWidth));
  // Rows differ in height once the state wraps; uniform heights would size every row like the
  // first.
  importPreview_->setUniformRowHeights(false);
  importPreview_->setItemDelegateForColumn(ImportPreviewModel::ColState, new WrappedStateDelegate(importPreview_));
  auto* previewLayout = new QVBoxLayout(previewSide);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  previewLayout->setSpacing(0);
  previewLayout->addWidget(columnRow);
  previewLayout->addWidget(importPreview_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(dp(6));
  layout->addWidget(settings);
  layout->addWidget(previewSide, 1);
  // Gives the combos a position before the header signals any change.
  columnRow->place();

  connect(importBrowseButton_, &QAbstractButton::clicked, this, guarded([this] { chooseImportFile(); }));
  connect(importLoadButton_, &QAbstractButton::clicked, this, guarded([this] { loadImportFile(); }));
  connectStoringButton(importRunButton_, this, [this] { runImport(); });
  // Encoding and separator change how the bytes decode and split, so they read the file again; the
  // column, decimal and date choices only convert the same table again.
  for (TComboBox* combo : {importEncoding_, importSeparator_})
    connect(combo, &QComboBox::currentIndexChanged, this, guarded([this] { rereadImportFile(); }));
  for (TComboBox* combo : importColumns_)
    connect(combo, &QComboBox::currentIndexChanged, this, guarded([this] { refreshImportPreview(); }));
  for (TComboBox* combo : {importDecimal_, importDateFormat_})
    connect(combo, &QComboBox::currentIndexChanged, this, guarded([this] { refreshImportPreview(); }));
}

void ImportPage::growWhileShown(QStackedWidget* pages, QSplitter* splitter) {
  // The preview wants room: while its page is open the panel takes at least half of the frame's
  // height, and gives it back when another page is chosen.
  if (!splitter || splitter->count() != 2) return;
  // saved lives in the mutable lambda and holds the sizes from before growing. For example, sizes
  // {600, 200} give a total of 800; since 200 < 400, saved becomes {600, 200} and the panels
  // become {400, 400}. Leaving the page restores {600, 200}, and a panel that already had half
  // saves and restores nothing.
  connect(pages, &QStackedWidget::currentChanged, this, [page = this, pages, splitter, saved = QList<int>()]() mutable {
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (pages->currentWidget() != page) {
      if (!saved.isEmpty()) splitter->setSizes(saved);
      saved.clear();
    } else if (total > 0 && sizes.value(1) < total / 2) {
      saved = sizes;
      // An odd total gives the spare pixel to the upper part: 801 becomes {401, 400}.
      splitter->setSizes({total - total / 2, total / 2});
    }
  });
}

void ImportPage::chooseImportFile() {
  const QString typed = importFile_->text().trimmed();
  // The dialog opens in the typed file's folder, or in the home folder when nothing is typed.
  QFileDialog dialog(this, QStringLiteral("Wybierz plik CSV"),
                     typed.isEmpty() ? QDir::homePath() : QFileInfo(typed).absolutePath(),
                     QStringLiteral("Pliki CSV (*.csv *.txt);;Wszystkie pliki (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A cancelled dialog, or one with no file, leaves the typed path as it was.
  if (dialogs::execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  importFile_->setText(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

void ImportPage::clearImportFile() {
  // An empty table makes refreshImportPreview do nothing and runImport ask for a file first.
  importTable_ = {};
  importModel_->setRows({});
  importPreview_->horizontalScrollBar()->setValue(0);
  importSummary_->clear();
  // The column choices name the columns of a file: none is left from an earlier one.
  for (TComboBox* combo : importColumns_) {
    // Blocked, so emptying a combo does not start a refresh.
    const QSignalBlocker blocker(combo);
    combo->clear();
  }
}

void ImportPage::loadImportFile() {
  // Nothing of an earlier file stays on show while this one is read.
  importBytes_.clear();
  clearImportFile();
  const QString path = importFile_->text().trimmed();
  if (path.isEmpty()) {
    dialogs::showMessage(QStringLiteral("Wpisz ścieżkę pliku CSV albo wybierz go przyciskiem „Wybierz…”."));
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs::showMessage(QStringLiteral("Nie można otworzyć pliku „%1”: %2").arg(path, file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  const Result<csvimport::LoadedFile> loaded = csvimport::readFile(bytes);
  if (!dialogs::showRefusals(loaded.messages())) return;
  // The bytes are kept only after readFile accepted them, so a later change of encoding or
  // separator always starts from a file that once loaded.
  importBytes_ = bytes;
  showImportFile(*loaded);
}

void ImportPage::rereadImportFile() {
  if (importBytes_.isEmpty()) return;
  const Result<csvimport::LoadedFile> loaded = csvimport::readFile(
      importBytes_, chosen<csvimport::Encoding>(importEncoding_), QChar(importSeparator_->currentData().toInt()));
  // On refusal the preview is cleared but the bytes stay, so choosing another encoding or
  // separator can still read the file.
  if (!dialogs::showRefusals(loaded.messages())) {
    clearImportFile();
    return;
  }
  showImportFile(*loaded);
}

void ImportPage::showImportFile(const csvimport::LoadedFile& loaded) {
  importTable_ = loaded.table;
  const csvimport::Format& format = loaded.format;
  {
    // The choices are set together; the preview follows once, below.
    std::vector<QSignalBlocker> blockers;
    // Four format choices plus one per field column.
    blockers.reserve(4 + importColumns_.size());
    for (TComboBox* combo : {importEncoding_, importSeparator_, importDecimal_, importDateFormat_})
      blockers.emplace_back(combo);
    for (TComboBox* combo : importColumns_) blockers.emplace_back(combo);
    importEncoding_->setCurrentIndex(importEncoding_->findData(static_cast<int>(format.encoding)));
    importSeparator_->setCurrentIndex(importSeparator_->findData(int(format.separator.unicode())));
    importDecimal_->setCurrentIndex(importDecimal_->findData(static_cast<int>(format.decimal)));
    importDateFormat_->setCurrentIndex(importDateFormat_->findData(static_cast<int>(format.dateFormat)));
    for (int f = 0; f < csvimport::FieldCount; ++f) {
      TComboBox* combo = importColumns_[f];
      combo->clear();
      // "(brak)" carries kNoColumn, so a field can be left without a column; each caption carries
      // its index in the table, the value that format.columns holds.
      combo->addItem(QStringLiteral("(brak)"), csvimport::kNoColumn);
      for (int c = 0; c < importTable_.captions.size(); ++c) combo->addItem(importTable_.captions[c], c);
      combo->setCurrentIndex(combo->findData(format.columns[f]));
    }
  }
  // Runs after the blockers are gone, once for all the choices set above.
  refreshImportPreview();
}

csvimport::Format ImportPage::chosenImportFormat() const {
  csvimport::Format format;
  format.encoding = chosen<csvimport::Encoding>(importEncoding_);
  format.separator = QChar(importSeparator_->currentData().toInt());
  format.decimal = chosen<csvimport::DecimalSign>(importDecimal_);
  format.dateFormat = chosen<csvimport::DateFormat>(importDateFormat_);
  for (int f = 0; f < csvimport::FieldCount; ++f) {
    const QVariant column = importColumns_[f]->currentData();
    // An emptied combo has invalid data, which counts as no column.
    format.columns[f] = column.isValid() ? column.toInt() : csvimport::kNoColumn;
  }
  return format;
}

void ImportPage::refreshImportPreview() {
  // With no file there is nothing to convert, so the preview stays as clearImportFile left it.
  if (importTable_.empty()) return;
  importModel_->setRows(csvimport::previewRows(importTable_, chosenImportFormat()));
  // Indexed by each State's integer value, one slot for each of the four states that the summary
  // reports.
  int counts[4] = {0, 0, 0, 0};
  for (const csvimport::Row& row : importModel_->rows()) ++counts[static_cast<int>(row.state)];
  importSummary_->setText(QStringLiteral("Wierszy: %1. OK: %2, błędy: %3, uwagi: %4, duplikaty: %5")
                              .arg(importModel_->rowCount())
                              .arg(counts[static_cast<int>(csvimport::State::Ok)])
                              .arg(counts[static_cast<int>(csvimport::State::Error)])
                              .arg(counts[static_cast<int>(csvimport::State::NipWarning)])
                              .arg(counts[static_cast<int>(csvimport::State::Duplicate)]));
}

void ImportPage::runImport() {
  if (importTable_.empty()) {
    dialogs::showMessage(QStringLiteral("Najpierw wczytaj plik przyciskiem „Wczytaj”."));
    return;
  }
  // Compared with the register once more: what was stored since the preview is no longer new. The
  // rows come in the same order, so the ticks still belong to them.
  const csvimport::ImportOutcome outcome =
      csvimport::importRows(csvimport::previewRows(importTable_, chosenImportFormat()), importModel_->ticked());
  emit salesChanged();
  // Rebuilt against the register, which now holds the stored sales; setRows also clears every
  // tick.
  refreshImportPreview();
  dialogs::showMessage(csvimport::outcomeText(outcome));
}
