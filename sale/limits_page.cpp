/*
 * Builds the page beside the list of limits: a line for today's period, a bar chart of each
 * period's income against its limit, and a form that stores a new limit. showIncome fills
 * periods_, writes the current line from it and redraws the chart, and fills the form with a
 * suggested range when none is pending. addLimit checks the typed dates, stores through
 * limits::addSaleLimit, reloads the list model and calls showIncome again. The chart's event
 * filter redraws only when a resize changes how many bars fit, comparing with charted_, which
 * drawChart sets. The free functions fill the list model and colour a current-period label for
 * other pages too.
 */
#include "sale/limits_page.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "controls/scaling.h"
#include "store/limits_store.h"

namespace {
// Colours for the dark background; kAmber and kRed also colour the current line through
// limitLevelColor, so a bar and the text of the same level match.
const QColor kOkBar(86, 148, 214);
const QColor kAmber(255, 184, 28);
const QColor kRed(240, 78, 78);
const QColor kAxisText(200, 200, 210);
const QColor kGrid(72, 72, 72);
const QColor kLimitLine(235, 235, 245);

// Room the value axis takes at the chart's left.
constexpr int kValueAxisRoom = 44;

QFont axisFont(const QWidget* w) {
  QFont f = w->font();
  if (f.pointSizeF() > 0)
    f.setPointSizeF(std::max(6.5, f.pointSizeF() * 0.85));
  else
    f.setPixelSize(std::max(9, f.pixelSize() * 85 / 100));
  return f;
}

// Value of the label's "limitLevel" property; Ok falls through to "ok".
const char* levelName(limits::Level level) {
  switch (level) {
    case limits::Level::Warning: return "warning";
    case limits::Level::Over: return "over";
    case limits::Level::Ok: break;
  }
  return "ok";
}
}  // namespace

// Clears the rows but not the columns or their captions, then appends one row per stored limit:
// first day, last day, amount, period name.
void LoadSaleLimits(QStandardItemModel* list) {
  list->removeRows(0, list->rowCount());
  const std::vector<store::LimitRow> rows = store::allLimits();
  auto item = [](const QString& text) {
    auto* i = new QStandardItem(text);
    i->setEditable(false);
    return i;
  };
  // Newest range first.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    QList<QStandardItem*> row;
    row << item(it->first.toString(QStringLiteral("yyyy-MM-dd")));
    row << item(it->last.toString(QStringLiteral("yyyy-MM-dd")));
    // Amounts are kept in grosz; dividing by 100 gives złoty, so 1234567 is shown as 12345.67
    // before formatting.
    row << item(enc::generalNumber(static_cast<double>(it->amount) / 100.0));
    // A limitTime other than 1 or 3 leaves the row one cell short, its period column empty.
    if (it->limitTime == 1)
      row << item(QStringLiteral("Miesiąc"));
    else if (it->limitTime == 3)
      row << item(QStringLiteral("Kwartał"));
    list->appendRow(row);
  }
}

QColor limitLevelColor(limits::Level level) {
  switch (level) {
    case limits::Level::Warning: return kAmber;
    case limits::Level::Over: return kRed;
    case limits::Level::Ok: break;
  }
  return QColor(Qt::white);
}

// With no period covering today the level stays Ok, yet the label is still amber and bold with
// property "none", so a missing limit reads as a warning.
void showCurrentLimit(QLabel* label, const std::vector<limits::PeriodIncome>& periods, const QDate& today) {
  const std::optional<limits::PeriodIncome> current = limits::currentPeriod(periods, today);
  const limits::Level level = current ? current->state() : limits::Level::Ok;
  label->setText(current ? limits::currentPeriodText(*current) : limits::noLimitText(today));
  label->setProperty("limitLevel", QString::fromLatin1(current ? levelName(level) : "none"));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, current ? limitLevelColor(level) : kAmber);
  label->setPalette(p);
  QFont f = label->font();
  // Bold for everything except a period within its limit.
  f.setBold(!current || level != limits::Level::Ok);
  label->setFont(f);
}

// For callers that hold no periods: computes them itself for today.
void showCurrentLimit(QLabel* label) {
  const QDate today = limits::today();
  showCurrentLimit(label, limits::incomeByPeriod(today), today);
}

LimitsPage::LimitsPage(QStandardItemModel* limitsList, QWidget* parent) : QWidget(parent), limitsList_(limitsList) {
  setObjectName(QStringLiteral("LimitsPage"));

  currentLimit_ = new QLabel(this);
  currentLimit_->setObjectName(QStringLiteral("Lbl_CurrentLimit"));
  currentLimit_->setWordWrap(true);

  chart_ = new QChartView(this);
  chart_->setObjectName(QStringLiteral("Chart_Limits"));
  chart_->setFrameShape(QFrame::NoFrame);
  chart_->setRenderHint(QPainter::Antialiasing);
  // Small enough to leave room for the form; its actual width decides how many bars are drawn.
  chart_->setMinimumSize(dp(150), dp(60));
  chart_->setBackgroundBrush(palette().color(QPalette::Window));
  // The filter lets the page redraw when a new width changes how many bars fit.
  chart_->installEventFilter(this);
  QChart* chart = chart_->chart();
  chart->legend()->hide();
  // No margins, rounding or border, so the chart blends into the page's background.
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  chart->setBackgroundBrush(palette().color(QPalette::Window));
  chart->setBackgroundPen(Qt::NoPen);
  chart->setAnimationOptions(QChart::NoAnimation);

  auto* form = new QWidget(this);
  auto* grid = new QGridLayout(form);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(dp(8));
  grid->setVerticalSpacing(dp(4));
  const int fieldHeight = dp(36);
  auto label = [&](const QString& text, int row) { grid->addWidget(new QLabel(text, form), row, 0); };
  // Both date fields share one range, part order, size and look.
  auto picker = [&](const char* name, int row) {
    auto* d = new DatePicker(form);
    d->setObjectName(QString::fromLatin1(name));
    // A limit's last second must fit the database, so its days end a day before the last date.
    d->setDayRange(QDate(2000, 1, 1), checks::lastStorableDay().addDays(-1));
    d->setPartOrder(DatePicker::PartOrder::YearMonthDay);
    d->setFixedSize(dp(160), fieldHeight);
    setDarkField(d);
    grid->addWidget(d, row, 1);
    return d;
  };
  label(QStringLiteral("Od"), 0);
  limitFrom_ = picker("Dt_LimitFrom", 0);
  label(QStringLiteral("Do"), 1);
  limitTo_ = picker("Dt_LimitTo", 1);
  label(QStringLiteral("Kwota"), 2);
  limitAmount_ = new FloatSpinEdit(2, form);
  limitAmount_->setObjectName(QStringLiteral("FSE_LimitAmount"));
  limitAmount_->setFixedSize(dp(160), fieldHeight);
  setDarkField(limitAmount_);
  grid->addWidget(limitAmount_, 2, 1);
  limitTime_ = new TComboBox(form);
  limitTime_->setObjectName(QStringLiteral("ComboBox_LimitTime"));
  // Item data is the value stored as limitTime, 1 for Miesiąc and 3 for Kwartał; index 1 starts
  // the form on Kwartał.
  limitTime_->addItem(QStringLiteral("Miesiąc"), 1);
  limitTime_->addItem(QStringLiteral("Kwartał"), 3);
  limitTime_->setCurrentIndex(1);
  limitTime_->setFixedHeight(fieldHeight);
  addLimitButton_ = new QPushButton(QStringLiteral("Dodaj limit"), form);
  addLimitButton_->setObjectName(QStringLiteral("Button_AddLimit"));
  addLimitButton_->setFixedHeight(fieldHeight);
  auto* lastRow = new QHBoxLayout();
  lastRow->setSpacing(dp(8));
  lastRow->addWidget(limitTime_, 1);
  lastRow->addWidget(addLimitButton_, 1);
  grid->addLayout(lastRow, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  // A fixed width lets the chart column take every extra pixel.
  form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  auto* incomeColumn = new QVBoxLayout();
  incomeColumn->setContentsMargins(0, 0, 0, 0);
  incomeColumn->setSpacing(dp(2));
  incomeColumn->addWidget(currentLimit_);
  // The chart takes all height left under the current line, whose height follows its wrapped text.
  incomeColumn->addWidget(chart_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(dp(8), dp(4), dp(4), dp(4));
  layout->setSpacing(dp(12));
  layout->addLayout(incomeColumn, 1);
  layout->addWidget(form);

  connectStoringButton(addLimitButton_, this, [this] { addLimit(); });
}

void LimitsPage::showIncome() {
  const QDate today = limits::today();
  // periods_ must be refreshed before the current line and drawChart read it.
  periods_ = limits::incomeByPeriod(today);
  showCurrentLimit(currentLimit_, periods_, today);
  drawChart();
  // Only when nothing is pending, so a refresh never overwrites a range being typed; addLimit
  // clears the flag so the range after a new limit is offered.
  if (!suggested_) suggestNextRange();
}

void LimitsPage::addLimit() {
  // A date typed only in part is refused as such, not read as an empty field.
  checks::Checker typed;
  // Each unreadable date records a refusal for its field before anything is stored.
  if (limitFrom_->hasUnreadableText()) typed.date(std::nullopt, QStringLiteral("Od"), true);
  if (limitTo_->hasUnreadableText()) typed.date(std::nullopt, QStringLiteral("Do"), true);
  // Goes on only when showRefusals reports nothing refused.
  if (!dialogs::showRefusals(typed.messages())) return;
  // The range, amount and period are checked and stored inside addSaleLimit; its refusals go
  // through the same dialog.
  const Result<Done> added = limits::addSaleLimit(limitFrom_->selectedDate(), limitTo_->selectedDate(),
                                                  limitAmount_->typedValue(), limitTime_->currentData().toInt());
  if (!dialogs::showRefusals(added.messages())) return;
  // The list, the amount field, the chart and the suggestion are all refreshed after a store.
  LoadSaleLimits(limitsList_);
  suggested_ = false;
  limitAmount_->setValue(0);
  showIncome();
}

// The range after the last limit, a calendar year long, in the period of that limit.
void LimitsPage::suggestNextRange() {
  suggested_ = true;
  const std::vector<limits::LimitRow> rows = store::allLimits();
  // Starts at this year's first of January; any limit ending later moves the start to the day
  // after its end, and the last row with period 1 or 3 sets the period, quarter by default. A
  // limit ending on the 30th of June gives the 1st of July to the 31st of December of that year.
  QDate from(limits::today().year(), 1, 1);
  int limitTime = 3;
  for (const limits::LimitRow& row : rows) {
    if (row.last.isValid() && row.last.addDays(1) > from) from = row.last.addDays(1);
    if (row.limitTime == 1 || row.limitTime == 3) limitTime = row.limitTime;
  }
  limitFrom_->setSelectedDate(from);
  limitTo_->setSelectedDate(QDate(from.year(), 12, 31));
  limitTime_->setCurrentIndex(limitTime_->findData(limitTime));
}

// As many bars as leave each its whole label.
int LimitsPage::chartCapacity() const {
  const QFontMetrics metrics(axisFont(this));
  const int slot = metrics.horizontalAdvance(QStringLiteral("2026 Q4")) + dp(18);
  return std::max(1, (chart_->width() - kValueAxisRoom) / slot);
}

bool LimitsPage::eventFilter(QObject* watched, QEvent* event) {
  // Compares the bar count rather than the size, so a resize that fits the same number of bars
  // does not redraw.
  if (watched == chart_ && event->type() == QEvent::Resize && !periods_.empty()) {
    const int shown = std::min<int>(chartCapacity(), static_cast<int>(periods_.size()));
    if (shown != charted_) runGuarded([this] { drawChart(); });
  }
  return QWidget::eventFilter(watched, event);
}

// Bars of income in three stacked sets, one per level, so each bar takes the colour of its
// level; the limit is a step line across the bars.
void LimitsPage::drawChart() {
  QChart* chart = chart_->chart();
  // removeAllSeries deletes the series; axes are only detached by removeAxis, so they are deleted
  // here.
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }

  const int count = static_cast<int>(periods_.size());
  charted_ = std::min(chartCapacity(), count);
  // Shows the newest periods: with 12 periods and 7 fitting, first is 5 and indices 5 to 11 are
  // drawn.
  const int first = count - charted_;

  auto* ok = new QBarSet(QStringLiteral("W limicie"));
  auto* warning = new QBarSet(QStringLiteral("Powyżej 80 %"));
  auto* over = new QBarSet(QStringLiteral("Ponad limit"));
  ok->setColor(kOkBar);
  warning->setColor(kAmber);
  over->setColor(kRed);
  for (QBarSet* set : {ok, warning, over}) set->setBorderColor(Qt::transparent);
  auto* limitLine = new QLineSeries();
  QPen linePen(kLimitLine);
  linePen.setWidthF(1.5);
  linePen.setStyle(Qt::DashLine);
  limitLine->setPen(linePen);

  QStringList categories;
  double top = 0.0;
  for (int i = 0; i < charted_; ++i) {
    const limits::PeriodIncome& p = periods_[static_cast<size_t>(first + i)];
    const double income = static_cast<double>(p.income) / 100.0;
    const double limit = static_cast<double>(p.limit) / 100.0;
    const limits::Level level = p.state();
    // A period's income goes into exactly one set, zeros elsewhere, so each stack shows a single
    // segment in its level's colour.
    ok->append(level == limits::Level::Ok ? income : 0.0);
    warning->append(level == limits::Level::Warning ? income : 0.0);
    over->append(level == limits::Level::Over ? income : 0.0);
    categories << p.label();
    // Two points half a category either side span the bar's whole slot, joining into a step line
    // across periods.
    limitLine->append(i - 0.5, limit);
    limitLine->append(i + 0.5, limit);
    top = std::max({top, income, limit});
  }

  auto* bars = new QStackedBarSeries();
  bars->append({ok, warning, over});
  bars->setBarWidth(0.7);
  chart->addSeries(bars);
  chart->addSeries(limitLine);

  const QFont labelsFont = axisFont(this);
  auto* x = new QBarCategoryAxis();
  x->append(categories);
  auto* y = new QValueAxis();
  // 15 % headroom above the highest bar or limit; 1.0 keeps a valid range when everything is zero.
  y->setRange(0.0, top > 0.0 ? top * 1.15 : 1.0);
  y->setTickCount(3);
  y->setLabelFormat(QStringLiteral("%.0f"));
  for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
    axis->setLabelsFont(labelsFont);
    axis->setLabelsColor(kAxisText);
    axis->setLinePenColor(kGrid);
    axis->setGridLineColor(kGrid);
  }
  x->setGridLineVisible(false);
  x->setTruncateLabels(false);  // the bars are spaced for their labels
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  bars->attachAxis(x);
  bars->attachAxis(y);
  limitLine->attachAxis(x);
  limitLine->attachAxis(y);

  // first is captured so a hovered index maps back into periods_; the bound check hides the tip
  // when the index falls outside.
  connect(bars, &QStackedBarSeries::hovered, this, [this, first](bool status, int index) {
    const size_t i = static_cast<size_t>(first + index);
    if (!status || i >= periods_.size()) {
      QToolTip::hideText();
      return;
    }
    QToolTip::showText(QCursor::pos(), limits::periodText(periods_[i]), chart_);
  });
}
