/*
 * Builds the standard register frame. It has a heading strip with a quick-filter field, and a
 * vertical splitter holding the report list above a panel of toolbar rows and stacked pages.
 * buildRegisterFrame returns the parts that every other helper here takes, so it runs first, and
 * endToolbar closes the rows once their buttons are in. makeFrameListSortable ties the list to a
 * sorting proxy and the filter, and attaches a ListShape that restores, then keeps saving, column
 * widths, sort, panel height and filter text in the user's settings file. pressOnEnter and
 * makeOneTabStop add keyboard behaviour through event filters.
 */
#include "controls/frame_parts.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "base/glyphs.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"

namespace {
// The page a toolbar button shows, for its pressed look.
constexpr char kPageProperty[] = "tallyrookPage";
}  // namespace

// The caption is made white through the palette; the object name is set only when one is given.
QLabel* makeWhiteLabel(const QString& caption, QWidget* parent, const QString& name) {
  auto* label = new QLabel(caption, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(p);
  return label;
}

QLabel* makeFrameHeading(const QString& caption, QWidget* strip) {
  QLabel* heading = makeWhiteLabel(caption, strip, QStringLiteral("Label1"));
  QFont font = heading->font();
  font.setBold(true);
  font.setPixelSize(dp(27));
  heading->setFont(font);
  heading->move(dp(12), dp(12));
  // The heading is placed by move() rather than by a layout, so adjustSize() is what gives it the
  // size its bold text needs.
  heading->adjustSize();
  return heading;
}

// A flat list of whole rows with one selection, no editing, no tree decoration and fixed column
// order; uniform row heights let the view skip measuring each row.
QTreeView* makeReportList(const QString& name, QWidget* parent) {
  auto* view = new QTreeView(parent);
  view->setObjectName(name);
  view->setFrameShape(QFrame::NoFrame);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setSectionsMovable(false);
  view->header()->setStretchLastSection(false);
  return view;
}

RegisterFrameParts buildRegisterFrame(QWidget* frame, const RegisterFrameDesign& design) {
  constexpr int kHeadingHeight = 84;
  constexpr int kPanelMargin = 2;
  frame->setObjectName(design.objectName);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  RegisterFrameParts parts;
  parts.name = design.objectName;
  auto* strip = new QWidget(frame);
  strip->setFixedHeight(dp(kHeadingHeight));
  parts.heading = makeFrameHeading(design.heading, strip);
  // The quick filter sits at the strip's right end, level with the heading.
  auto* filter = new TEdit(strip);
  filter->setObjectName(QStringLiteral("Edit_QuickFilter"));
  filter->setPlaceholderText(QStringLiteral("Filtruj listę: wpisz słowa…"));
  filter->setClearButtonEnabled(true);
  filter->setToolTip(QStringLiteral(
      "Pokazuje tylko wiersze, w których występuje każde wpisane słowo (wielkość liter i polskie znaki bez "
      "znaczenia). Zaznaczone wiersze zostają widoczne."));
  filter->setFixedSize(dp(360), dp(38));
  setDarkField(filter);
  auto* stripLayout = new QHBoxLayout(strip);
  // The top and right margins use the same dp(12) as the heading's move(), so the filter's top
  // edge lines up with the heading's.
  stripLayout->setContentsMargins(0, dp(12), dp(12), 0);
  stripLayout->addStretch(1);
  stripLayout->addWidget(filter, 0, Qt::AlignTop);
  parts.quickFilter = filter;
  layout->addWidget(strip);

  parts.splitter = new QSplitter(Qt::Vertical, frame);
  parts.splitter->setObjectName(QStringLiteral("Splitter_ListPanel"));
  // Neither the list nor the panel can be dragged down to nothing.
  parts.splitter->setChildrenCollapsible(false);
  parts.splitter->setHandleWidth(dp(6));
  layout->addWidget(parts.splitter, 1);

  parts.list = makeReportList(QStringLiteral("ListView2"), parts.splitter);
  parts.list->setMinimumHeight(dp(120));
  parts.splitter->addWidget(parts.list);

  parts.panel = new QWidget(parts.splitter);
  parts.panel->setObjectName(QStringLiteral("Panel1"));
  const int rows = design.actionRow ? 2 : 1;
  // The panel's top and bottom margins plus one spacing between each pair of rows and pages give
  // (2 + rows) margins. For example, with an action row, toolbar height 40 and pages height 200: 4
  // × 2 + 2 × 40 + 200 = 288.
  const int panelHeight = (2 + rows) * kPanelMargin + rows * design.toolbarHeight + design.pagesHeight;
  parts.panel->setMinimumHeight(dp(panelHeight));
  auto* panelLayout = new QVBoxLayout(parts.panel);
  panelLayout->setContentsMargins(dp(kPanelMargin), dp(kPanelMargin), dp(kPanelMargin), dp(kPanelMargin));
  panelLayout->setSpacing(dp(kPanelMargin));
  parts.splitter->addWidget(parts.panel);
  // The list takes what the window grows by; the panel keeps its height until dragged.
  parts.splitter->setStretchFactor(0, 1);
  parts.splitter->setStretchFactor(1, 0);
  // The oversized first size lets the splitter give the list everything beyond the panel's minimum
  // height.
  parts.splitter->setSizes({dp(10000), parts.panel->minimumHeight()});

  // Each row has the toolbar height and lays its buttons out left to right, with the panel margin
  // between them.
  const auto addRow = [&] {
    auto* row = new QWidget(parts.panel);
    row->setFixedHeight(dp(design.toolbarHeight));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(dp(kPanelMargin));
    panelLayout->addWidget(row);
    return row;
  };
  parts.toolbar = addRow();
  if (design.actionRow) {
    parts.actions = addRow();
    parts.actions->setObjectName(QStringLiteral("Panel_Actions"));
  }

  parts.pages = new QStackedWidget(parts.panel);
  parts.pages->setObjectName(QStringLiteral("Notebook1"));
  parts.pages->setMinimumHeight(dp(design.pagesHeight));
  panelLayout->addWidget(parts.pages, 1);
  QWidget* panel = parts.panel;
  // When the shown page changes, each flat button in the panel that linkPageButton() tied to a
  // page is marked current exactly when its page is the one shown. Buttons with no page keep their
  // state.
  QObject::connect(parts.pages, &QStackedWidget::currentChanged, panel, [panel, pages = parts.pages] {
    for (FlatButton* b : panel->findChildren<FlatButton*>()) {
      const QVariant page = b->property(kPageProperty);
      if (page.isValid()) b->setCurrent(page.value<QObject*>() == pages->currentWidget());
    }
  });
  return parts;
}

namespace {
FlatButton* addRowButton(QWidget* row, const char* name, const QString& caption, int designWidth, int glyph) {
  auto* b = new FlatButton(caption, row);
  b->setObjectName(QString::fromLatin1(name));
  // A negative glyph index gives a button with no glyph.
  const QPixmap pixmap = glyph >= 0 ? glyphs::ImageList2(glyph) : QPixmap();
  b->setGlyph(pixmap);
  b->setGlyphAtLeft(true);
  // Fonts wider than the design's would push the caption into the glyph: widen just enough.
  const int needed = b->fontMetrics().horizontalAdvance(caption) + qRound(b->fontMetrics().height() * 0.5) +
                     static_cast<int>(pixmap.deviceIndependentSize().width());
  // The height follows the row's minimum height, which its fixed height sets.
  b->setFixedSize(std::max(dp(designWidth), needed), row->minimumHeight());
  row->layout()->addWidget(b);
  return b;
}
}  // namespace

FlatButton* addToolButton(const RegisterFrameParts& parts, const char* name, const QString& caption, int designWidth,
                          int glyph) {
  return addRowButton(parts.toolbar, name, caption, designWidth, glyph);
}

FlatButton* addActionButton(const RegisterFrameParts& parts, const char* name, const QString& caption,
                            int designWidth) {
  // Without an action row, action buttons go onto the toolbar row.
  return addRowButton(parts.actions ? parts.actions : parts.toolbar, name, caption, designWidth, -1);
}

// Adds a caption, a read-only centred field and a unit label to the toolbar row, in that order;
// the field is returned for the caller to fill.
TEdit* addSumField(const RegisterFrameParts& parts, const char* name, const char* captionName, const char* unitName) {
  QLayout* row = parts.toolbar->layout();
  auto* caption = makeWhiteLabel(QStringLiteral("Suma:"), parts.toolbar, QString::fromLatin1(captionName));
  caption->setContentsMargins(dp(6), 0, dp(4), 0);
  row->addWidget(caption);
  auto* sum = new TEdit(parts.toolbar);
  sum->setObjectName(QString::fromLatin1(name));
  sum->setReadOnly(true);
  sum->setAlignment(Qt::AlignCenter);
  sum->setFixedSize(dp(120), dp(32));
  setDarkField(sum);
  row->addWidget(sum);
  auto* unit = makeWhiteLabel(QStringLiteral("zł"), parts.toolbar, QString::fromLatin1(unitName));
  unit->setContentsMargins(dp(4), 0, dp(10), 0);
  row->addWidget(unit);
  return sum;
}

void endToolbar(const RegisterFrameParts& parts) {
  // The trailing stretch keeps the buttons packed at the left. Call this after every button of a
  // row is added, since anything added later lands after the stretch.
  static_cast<QHBoxLayout*>(parts.toolbar->layout())->addStretch(1);
  if (parts.actions) static_cast<QHBoxLayout*>(parts.actions->layout())->addStretch(1);
}

void linkPageButton(FlatButton* button, QWidget* page) {
  // Stored as a QObject pointer so the currentChanged handler in buildRegisterFrame can compare it
  // with the page on show.
  button->setProperty(kPageProperty, QVariant::fromValue(static_cast<QObject*>(page)));
}

namespace {
// Turns a plain Enter in a field into a click on whatever button target_ returns at that moment,
// and Escape into a call of onEscape_.
class EnterPresses : public QObject {
 public:
  EnterPresses(QObject* parent, std::function<QAbstractButton*()> target, std::function<void()> onEscape)
      : QObject(parent), target_(std::move(target)), onEscape_(std::move(onEscape)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      // Queued, so a date typed into a picker is read before the button runs; once per key.
      if (pending_) return false;
      // pending_ stays set until the queued click runs, so an auto-repeated or second Enter before
      // then queues nothing more.
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        // The target is asked only when the click runs, so it may name a different button by then,
        // or none; a hidden or disabled button is not clicked.
        QAbstractButton* b = target_();
        if (b && b->isVisible() && b->isEnabled()) b->click();
      });
      // Not consumed: the field still gets the Enter key itself.
      return false;
    }
    if (key == Qt::Key_Escape && onEscape_) {
      QTimer::singleShot(0, this, onEscape_);
      // Escape is consumed, so the field never acts on it; onEscape_ runs after this event
      // returns.
      return true;
    }
    return false;
  }

 private:
  std::function<QAbstractButton*()> target_;
  std::function<void()> onEscape_;
  bool pending_ = false;
};
}  // namespace

void pressOnEnter(QWidget* page, std::function<QAbstractButton*()> target, std::function<void()> onEscape) {
  auto* filter = new EnterPresses(page, std::move(target), std::move(onEscape));
  // Only the fields on the page now get the filter; fields added later do not. The page owns the
  // filter.
  for (QWidget* field : page->findChildren<QWidget*>()) {
    // The line edit inside a drop-down or a spin box is its owner's part.
    const QObject* owner = field->parent();
    if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner)) continue;
    if (qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QComboBox*>(field))
      field->installEventFilter(filter);
  }
}

// For example, organisation "Org" and application "App" give <generic config>/Org/App.conf; with
// no organisation name the folder level is left out.
QString userSettingsFile() {
  const QString organisation = QCoreApplication::organizationName();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
         (organisation.isEmpty() ? QString() : organisation + QLatin1Char('/')) + QCoreApplication::applicationName() +
         QStringLiteral(".conf");
}

namespace {
// How a frame's list was left: kept in the user's settings file under the frame's name. The
// figures are copied as they change, since the list is gone by the time the frame's children go.
class ListShape : public QObject {
 public:
  // Parented to the list, so it goes when the list goes; the quick filter is used through its
  // QLineEdit base.
  ListShape(const RegisterFrameParts& parts, const FrameListColumns& columns, StretchedColumn* stretch)
      : QObject(parts.list),
        group_(parts.name),
        list_(parts.list),
        splitter_(parts.splitter),
        filter_(static_cast<QLineEdit*>(parts.quickFilter)),
        designWidths_(columns.designWidths),
        stretch_(stretch) {
    writeSoon_.setSingleShot(true);
    // Changes within 500 ms of each other are written once, 500 ms after the last of them.
    writeSoon_.setInterval(500);
    connect(&writeSoon_, &QTimer::timeout, this, [this] { write(); });
  }
  ~ListShape() override {
    // A change still waiting for the timer is written on destruction.
    if (changed_) write();
  }

  // The shape of the last opening, where the settings keep one that fits the list.
  void restore() {
    const QSettings settings(userSettingsFile(), QSettings::IniFormat);
    QHeaderView* header = list_->header();
    const QStringList widths = settings.value(key("columnWidths")).toStringList();
    // Widths are used only when their count matches the columns, so a list whose columns changed
    // keeps its design widths.
    if (widths.size() == header->count()) {
      for (int c = 0; c < header->count(); ++c) {
        bool number = false;
        // An entry such as "*" does not read as a number and is skipped; a number below the
        // header's minimum section size is raised to it.
        const int width = std::max(header->minimumSectionSize(), widths[c].trimmed().toInt(&number));
        if (!number) continue;  // a stretching column: it fills what the others leave
        // The stretching column's saved width goes to stretch_->hold() instead of being set on the
        // list directly.
        if (stretch_ && c == stretch_->column())
          stretch_->hold(width);
        else
          list_->setColumnWidth(c, width);
      }
    }
    const int sortColumn = settings.value(key("sortColumn"), -1).toInt();
    // A missing or out-of-range column leaves the sort as it is; any stored order but "descending"
    // gives ascending.
    if (sortColumn >= 0 && sortColumn < header->count())
      header->setSortIndicator(sortColumn, settings.value(key("sortOrder")).toString() == QLatin1String("descending")
                                               ? Qt::DescendingOrder
                                               : Qt::AscendingOrder);
    const int panelHeight = settings.value(key("panelHeight"), 0).toInt();
    // Only a positive saved height is applied, and the list again takes all the rest.
    if (panelHeight > 0 && splitter_ && splitter_->count() == 2) splitter_->setSizes({dp(10000), panelHeight});
    filter_->setText(settings.value(key("quickFilter")).toString());
    // restore() runs before follow(), so nothing restored here counts as a change. copy() takes it
    // as the state to write when a change comes.
    copy();
  }

  // Follows every change the user makes from now on.
  void follow() {
    QHeaderView* header = list_->header();
    connect(header, &QHeaderView::sectionResized, this, [this](int section) {
      // A stretching column's width follows from the others' and the list's.
      if (!stretch_ || section != stretch_->column() || stretch_->isHeld()) changed();
    });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { changed(); });
    if (splitter_) connect(splitter_, &QSplitter::splitterMoved, this, [this] { changed(); });
    connect(filter_, &QLineEdit::textChanged, this, [this] { changed(); });
    // The header's context menu offers only the reset of widths; the menu deletes itself when
    // closed.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
      auto* menu = new QMenu(header);
      menu->setObjectName(QStringLiteral("Menu_ListColumns"));
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->addAction(QStringLiteral("Przywróć domyślne szerokości kolumn"), this, [this] { resetWidths(); });
      menu->popup(header->mapToGlobal(at));
    });
  }

  void resetWidths() {
    // Columns beyond designWidths_ keep their widths, and the stretching column is released
    // instead of set.
    for (int c = 0; c < static_cast<int>(designWidths_.size()); ++c)
      if (!stretch_ || c != stretch_->column()) list_->setColumnWidth(c, dp(designWidths_[static_cast<size_t>(c)]));
    if (stretch_) stretch_->release();
    // The reset is saved like any change the user makes.
    changed();
  }

 private:
  // Keys sit under the frame's object name: a frame named "Frame1" stores "Frame1/sortColumn".
  QString key(const char* name) const { return group_ + QLatin1Char('/') + QLatin1String(name); }

  void changed() {
    copy();
    changed_ = true;
    writeSoon_.start();
  }

  void copy() {
    const QHeaderView* header = list_->header();
    widths_.clear();
    for (int c = 0; c < header->count(); ++c)
      widths_ << (stretch_ && c == stretch_->column() && !stretch_->isHeld() ? QStringLiteral("*")
                                                                             : QString::number(header->sectionSize(c)));
    sortColumn_ = header->sortIndicatorSection();
    if (sortColumn_ >= header->count()) sortColumn_ = -1;  // none chosen
    sortOrder_ = header->sortIndicatorOrder();
    // value(1) gives 0 when the sizes list is short, and write() does not store a zero height.
    if (splitter_ && splitter_->count() == 2) panelHeight_ = splitter_->sizes().value(1);
    filterText_ = filter_->text();
  }

  void write() {
    QSettings settings(userSettingsFile(), QSettings::IniFormat);
    settings.setValue(key("columnWidths"), widths_);
    settings.setValue(key("sortColumn"), sortColumn_);
    settings.setValue(key("sortOrder"),
                      sortOrder_ == Qt::DescendingOrder ? QStringLiteral("descending") : QStringLiteral("ascending"));
    // A zero height is not written, so a height saved earlier stays in the file.
    if (panelHeight_ > 0) settings.setValue(key("panelHeight"), panelHeight_);
    settings.setValue(key("quickFilter"), filterText_);
    settings.sync();
    changed_ = false;
  }

  QString group_;
  QTreeView* list_;
  QSplitter* splitter_;
  QLineEdit* filter_;
  std::vector<int> designWidths_;
  StretchedColumn* stretch_;
  QTimer writeSoon_;
  bool changed_ = false;
  QStringList widths_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int panelHeight_ = 0;
  QString filterText_;
};
}  // namespace

ListProxy* makeFrameListSortable(const RegisterFrameParts& parts, QAbstractItemModel* model,
                                 const FrameListColumns& columns) {
  ListProxy* proxy = makeSortable(parts.list, model);
  enableRowCopy(parts.list);
  auto* filter = static_cast<TEdit*>(parts.quickFilter);
  // Connected before restore(), so the restored filter text also filters the list.
  QObject::connect(filter, &QLineEdit::textChanged, proxy, &ListProxy::setQuickFilter);
  // The design widths are set first; restore() then replaces them with saved ones that fit.
  for (size_t c = 0; c < columns.designWidths.size(); ++c)
    parts.list->setColumnWidth(static_cast<int>(c), dp(columns.designWidths[c]));
  const bool stretches = columns.stretch >= 0 && columns.stretch < static_cast<int>(columns.designWidths.size());
  // A stretch index outside the design widths means no column stretches.
  auto* stretch = stretches ? new StretchedColumn(parts.list, columns.stretch) : nullptr;
  // The list owns the shape through its QObject parent.
  auto* shape = new ListShape(parts, columns, stretch);
  shape->restore();
  shape->follow();
  return proxy;
}

QWidget* addPage(const RegisterFrameParts& parts) {
  auto* page = new QWidget(parts.pages);
  // Pages are named Page1, Page2 and so on, in the order they are added.
  page->setObjectName(QStringLiteral("Page%1").arg(parts.pages->count() + 1));
  parts.pages->addWidget(page);
  return page;
}

namespace {
// Hands Tab to the field's parent, which moves the focus on as it does from any plain field.
class OneTabStop : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab with Ctrl or Alt is left to the field.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    QWidget* parent = static_cast<QWidget*>(watched)->parentWidget();
    if (!parent) return false;
    // A copy of the key goes to the parent while the original is swallowed, so the field itself
    // never acts on Tab.
    QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(parent, &again);
    return true;
  }
};
}  // namespace

void makeOneTabStop(QWidget* field) {
  // The field owns the filter.
  field->installEventFilter(new OneTabStop(field));
}

QGridLayout* makePageGrid(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(dp(12), dp(8), dp(12), dp(8));
  grid->setHorizontalSpacing(dp(12));
  grid->setVerticalSpacing(dp(8));
  return grid;
}

TEdit* makePageEdit(const QString& name, QWidget* page) {
  auto* edit = new TEdit(page);
  edit->setObjectName(name);
  setDarkField(edit);
  return edit;
}

QPushButton* makePageButton(const QString& name, const QString& caption, QWidget* page, int designWidth) {
  auto* button = new QPushButton(caption, page);
  button->setObjectName(name);
  button->setFixedWidth(dp(designWidth));
  return button;
}

DatePicker* makePageDatePicker(const QString& name, QWidget* page, bool yearFirst, const QDate& earliest,
                               const QDate& date, const QDate& latest) {
  auto* picker = new DatePicker(page);
  picker->setObjectName(name);
  picker->setPartOrder(yearFirst ? DatePicker::PartOrder::YearMonthDay : DatePicker::PartOrder::SystemShort);
  // The range is set before the date, so setSelectedDate() raises a date before earliest to
  // earliest, and the range bounds the rest.
  picker->setDayRange(earliest, latest);
  picker->setSelectedDate(date);
  picker->setFixedWidth(dp(210));
  setDarkField(picker);
  return picker;
}
