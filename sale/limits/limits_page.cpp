#include "sale/limits/limits_page.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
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
#include <algorithm>
#include <cmath>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/guard.h"
#include "base/money.h"
#include "controls/VYR.DarkMode.h"
#include "controls/confirmation_label.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "controls/scaling.h"
#include "controls/state_colors.h"
#include "store/limits_store.h"

namespace {
const QColor kOkBar(86, 148, 214);
const QColor kAmber = kWarningTextColor;
const QColor kRed = kErrorTextColor;
const QColor kAxisText(200, 200, 210);
const QColor kGrid(72, 72, 72);
const QColor kLimitLine(235, 235, 245);

// The value axis steps by whole thousands; a scale for small limits still reads in thousands.
constexpr qint64 kSmallestStep = 1000;

QFont axisFont(const QWidget* w) {
  QFont f = w->font();
  if (f.pointSizeF() > 0)
    f.setPointSizeF(std::max(6.5, f.pointSizeF() * 0.85));
  else
    f.setPixelSize(std::max(9, f.pixelSize() * 85 / 100));
  return f;
}

// The step and the top of the value axis: 1, 2 or 5 times a power of ten, at least a thousand
// złoty, with no more than `maxSteps` steps up to a top a little above the highest value, so the
// limit line never lies on the chart's edge.
struct AxisScale {
  qint64 step;
  qint64 top;
};
AxisScale axisScale(double highest, int maxSteps) {
  maxSteps = std::max(1, maxSteps);
  // Far beyond any income, and within what the labels' whole numbers hold.
  const double wanted = std::clamp(highest * 1.05, 1.0, 1e15);
  const double rough = wanted / maxSteps;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10.0 * decade;
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * decade >= rough) {
      step = factor * decade;
      break;
    }
  }
  const auto whole = std::max(kSmallestStep, static_cast<qint64>(std::llround(step)));
  const auto steps = static_cast<qint64>(std::ceil(wanted / static_cast<double>(whole)));
  return {whole, std::max<qint64>(1, steps) * whole};
}

const char* levelName(limits::Level level) {
  switch (level) {
    case limits::Level::Warning: return "warning";
    case limits::Level::Over: return "over";
    case limits::Level::Ok: break;
  }
  return "ok";
}
}  // namespace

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
    row << item(money::generalText(it->amount, money::kGroszDecimals));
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

void showCurrentLimit(QLabel* label, const std::vector<limits::PeriodIncome>& periods, const QDate& today) {
  const std::optional<limits::PeriodIncome> current = limits::currentPeriod(periods, today);
  const limits::Level level = current ? current->state() : limits::Level::Ok;
  QString text = current ? limits::currentPeriodText(*current) : limits::noLimitText(today);
  // A narrow page breaks the line between words, never inside "(69 %)".
  text.replace(QStringLiteral(" %)"), QStringLiteral("\u00A0%)"));
  label->setText(text);
  label->setProperty("limitLevel", QString::fromLatin1(current ? levelName(level) : "none"));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, current ? limitLevelColor(level) : kAmber);
  label->setPalette(p);
  QFont f = label->font();
  f.setBold(!current || level != limits::Level::Ok);
  label->setFont(f);
}

void showCurrentLimit(QLabel* label) {
  const QDate today = limits::today();
  const std::optional<limits::PeriodIncome> current = limits::currentPeriodIncome(today);
  showCurrentLimit(label, current ? std::vector{*current} : std::vector<limits::PeriodIncome>{}, today);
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
  chart_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  chart_->setBackgroundBrush(palette().color(QPalette::Window));
  chart_->installEventFilter(this);
  QChart* chart = chart_->chart();
  chart->legend()->hide();
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  chart->setBackgroundBrush(palette().color(QPalette::Window));
  chart->setBackgroundPen(Qt::NoPen);
  chart->setAnimationOptions(QChart::NoAnimation);
  // Room for one bar with its label beside the widest value label, and for two value steps.
  const QFontMetrics axisMetrics(axisFont(this));
  chart_->setMinimumSize(valueAxisRoom(1000000) + barSlot(), axisMetrics.height() * 4);
  // The top value label stands half above the plot's edge.
  chart->setMargins(QMargins(0, axisMetrics.height() / 2 + 1, 0, 0));

  auto* form = new QWidget(this);
  auto* grid = new QGridLayout(form);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(dp(8));
  grid->setVerticalSpacing(dp(4));
  const int fieldHeight = dp(36);
  auto label = [&](const QString& text, int row) { grid->addWidget(new QLabel(text, form), row, 0); };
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
  limitTime_->addItem(QStringLiteral("Miesiąc"), 1);
  limitTime_->addItem(QStringLiteral("Kwartał"), 3);
  limitTime_->setCurrentIndex(1);
  limitTime_->setFixedHeight(fieldHeight);
  limitTime_->setMinimumWidth(limitTime_->minimumSizeHint().width());
  addLimitButton_ = new QPushButton(QStringLiteral("Dodaj limit"), form);
  addLimitButton_->setObjectName(QStringLiteral("Button_AddLimit"));
  addLimitButton_->setFixedHeight(fieldHeight);
  // The button's caption is whole at any width the form is given.
  addLimitButton_->setMinimumWidth(addLimitButton_->sizeHint().width());
  auto* lastRow = new QHBoxLayout();
  lastRow->setSpacing(dp(8));
  lastRow->addWidget(limitTime_, 1);
  lastRow->addWidget(addLimitButton_, 0);
  grid->addLayout(lastRow, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  // Laid over the top of the chart for its few seconds: the page is only as high as the sales
  // frame's panel, the form cannot give up room, and a chart that shrank for it would lose its
  // value labels.
  limitSaved_ = new ConfirmationLabel(QStringLiteral("Lbl_LimitSaved"), this);
  limitSaved_->setAutoFillBackground(true);
  limitSaved_->setContentsMargins(0, 0, 0, dp(6));

  // The current line above, across the whole page; below it the chart takes every pixel the
  // page grows by, the form keeps its size.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(dp(8), dp(2), dp(4), dp(2));
  layout->setHorizontalSpacing(dp(12));
  layout->setVerticalSpacing(dp(4));
  layout->addWidget(currentLimit_, 0, 0, 1, 2);
  layout->addWidget(chart_, 1, 0);
  layout->addWidget(form, 1, 1, Qt::AlignTop);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(1, 1);

  connectStoringButton(addLimitButton_, this, [this] { addLimit(); });
}

void LimitsPage::showIncome() {
  const QDate today = limits::today();
  periods_ = limits::incomeByPeriod(today);
  showCurrentLimit(currentLimit_, periods_, today);
  drawChart();
  if (!suggested_) suggestNextRange();
}

void LimitsPage::addLimit() {
  limitSaved_->dismiss();
  // A date typed only in part is refused as such, not read as an empty field.
  checks::Checker typed;
  if (limitFrom_->hasUnreadableText()) typed.date(std::nullopt, QStringLiteral("Od"), true);
  if (limitTo_->hasUnreadableText()) typed.date(std::nullopt, QStringLiteral("Do"), true);
  if (!dialogs::showRefusals(typed.messages())) return;
  const std::optional<qint64> amount = limitAmount_->typedScaled();
  const Result<Done> added = limits::addSaleLimit(limitFrom_->selectedDate(), limitTo_->selectedDate(), amount,
                                                  limitTime_->currentData().toInt());
  if (!dialogs::showRefusals(added.messages())) return;
  LoadSaleLimits(limitsList_);
  suggested_ = false;
  const QString per = limitTime_->currentData().toInt() == 1 ? QStringLiteral("miesiąc") : QStringLiteral("kwartał");
  limitSaved_->confirm(QStringLiteral("Dodano limit %1 na %2, od %3 do %4.")
                           .arg(limits::zlotyText(*amount), per,
                                limitFrom_->selectedDate()->toString(QStringLiteral("yyyy-MM-dd")),
                                limitTo_->selectedDate()->toString(QStringLiteral("yyyy-MM-dd"))));
  placeConfirmation();
  limitAmount_->setValue(0);
  showIncome();
  emit limitsChanged();
}

// The range after the last limit, a calendar year long, in the period of that limit.
void LimitsPage::suggestNextRange() {
  suggested_ = true;
  const std::vector<limits::LimitRow> rows = store::allLimits();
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

// The width of one bar with its whole label beneath.
int LimitsPage::barSlot() const {
  return QFontMetrics(axisFont(this)).horizontalAdvance(QStringLiteral("2026 Q4")) + dp(12);
}

// The value axis's labels up to the given top with the room the axis keeps beside them.
int LimitsPage::valueAxisRoom(qint64 topZloty) const {
  return QFontMetrics(axisFont(this)).horizontalAdvance(money::wholeZlotyText(topZloty)) + dp(16);
}

// As many bars as leave each its whole label, beside value labels that reach the highest value
// of any period.
int LimitsPage::chartCapacity() const {
  double highest = 0.0;
  for (const limits::PeriodIncome& p : periods_)
    highest = std::max({highest, static_cast<double>(p.income) / 100.0, static_cast<double>(p.limit) / 100.0});
  const qint64 top = axisScale(highest, valueSteps()).top;
  return std::max(1, (chart_->width() - valueAxisRoom(top)) / barSlot());
}

// As many value steps as leave a few lines of room between their labels.
int LimitsPage::valueSteps() const {
  return std::clamp(chart_->height() / (QFontMetrics(axisFont(this)).height() * 3), 1, 8);
}

void LimitsPage::placeConfirmation() {
  const int width = chart_->width();
  limitSaved_->setGeometry(chart_->x(), chart_->y(), width,
                           std::min(limitSaved_->heightForWidth(width), chart_->height()));
  limitSaved_->raise();
}

bool LimitsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chart_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) placeConfirmation();
  if (watched == chart_ && event->type() == QEvent::Resize && !periods_.empty()) {
    const int shown = std::min<int>(chartCapacity(), static_cast<int>(periods_.size()));
    if (shown != charted_ || valueSteps() != steps_) runGuarded([this] { drawChart(); });
  }
  return QWidget::eventFilter(watched, event);
}

// Bars of income in three stacked sets, one per level, so each bar takes the colour of its
// level; the limit is a step line across the bars.
void LimitsPage::drawChart() {
  QChart* chart = chart_->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }

  const int count = static_cast<int>(periods_.size());
  charted_ = std::min(chartCapacity(), count);
  steps_ = valueSteps();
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
    ok->append(level == limits::Level::Ok ? income : 0.0);
    warning->append(level == limits::Level::Warning ? income : 0.0);
    over->append(level == limits::Level::Over ? income : 0.0);
    categories << p.label();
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
  // Labels in złoty at whole steps, set apart in thousands as the amounts elsewhere.
  const AxisScale scale = axisScale(top, steps_);
  auto* y = new QCategoryAxis();
  y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  y->setStartValue(0.0);
  for (qint64 value = 0; value <= scale.top; value += scale.step)
    y->append(money::wholeZlotyText(value), static_cast<qreal>(value));
  y->setRange(0.0, static_cast<qreal>(scale.top));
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

  connect(bars, &QStackedBarSeries::hovered, this, [this, first](bool status, int index) {
    const size_t i = static_cast<size_t>(first + index);
    if (!status || i >= periods_.size()) {
      QToolTip::hideText();
      return;
    }
    QToolTip::showText(QCursor::pos(), limits::periodDetails(periods_[i]), chart_);
  });
}
