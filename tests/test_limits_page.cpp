#include <QAbstractButton>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedBarSeries>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "base/encodings.h"
#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/income_limits.h"
#include "sale/limits_page.h"

namespace {
class LimitsPageTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetToday(QDate(2026, 5, 15));
  }
  void TearDown() override {
    limits::setClock(nullptr);
    FrameTest::TearDown();
  }
  void SetToday(const QDate& day) {
    limits::setClock([day] { return day; });
  }
  void OpenFrame() {
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    frame_->InitFrame();
  }
  void Sale(const QDate& day, double totalGrosz) { insertSaleTotal(day, totalGrosz); }
  void ClearSales() {
    DbQuery->setSql("DELETE FROM sale");
    DbQuery->exec();
    DbTransaction->commit();
  }
  qint64 Count(const char* table) {
    DbQuery->setSql(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)));
    DbQuery->open();
    const qint64 n = DbQuery->asInt64(0);
    DbQuery->close();
    return n;
  }
  // The text of a label with its no-break spaces read as spaces.
  QString Text(const char* label) { return W<QLabel>(label)->text().replace(QChar(0x00A0), QLatin1Char(' ')); }
  QString Level(const char* label) { return W<QLabel>(label)->property("limitLevel").toString(); }
  QColor Colour(const char* label) { return W<QLabel>(label)->palette().color(QPalette::WindowText); }
  QStringList LimitRows() {
    QAbstractItemModel* m = W<QTreeView>("ListView3")->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->data(m->index(r, c)).toString();
      rows << cells.join('|');
    }
    return rows;
  }
  void FillLimitForm(const std::optional<QDate>& from, const std::optional<QDate>& to, double amount,
                     const QString& period) {
    for (auto [name, date] : {std::pair{"Dt_LimitFrom", from}, std::pair{"Dt_LimitTo", to}}) {
      if (date)
        W<DatePicker>(name)->setSelectedDate(*date);
      else
        W<DatePicker>(name)->clearDate();
    }
    W<QDoubleSpinBox>("FSE_LimitAmount")->setValue(amount);
    auto* combo = W<QComboBox>("ComboBox_LimitTime");
    combo->setCurrentIndex(combo->findText(period));
  }
};
}  // namespace

TEST_F(LimitsPageTest, CurrentQuarterLineCountsOnlyItsOwnDays) {
  Sale(QDate(2026, 3, 31), 100000);  // Q1
  Sale(QDate(2026, 4, 1), 500000);   // first day of Q2
  Sale(QDate(2026, 6, 30), 251240);  // last day of Q2
  OpenFrame();
  Click("BCButtonFocus9");
  EXPECT_EQ(Text("Lbl_CurrentLimit"), QString::fromUtf8("Bieżący kwartał: 7 512,40 zł z 10 813,50 zł (69 %)"));
  EXPECT_EQ(Level("Lbl_CurrentLimit"), "ok");

  // Every period from the first seed row to today's quarter, the most recent ones charted.
  auto* page = frame_->findChild<LimitsPage*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->periods().size(), 12u + 12u + 2u);
  auto* bars = qobject_cast<QStackedBarSeries*>(W<QChartView>("Chart_Limits")->chart()->series().value(0));
  ASSERT_NE(bars, nullptr);
  ASSERT_GE(page->chartedPeriods(), 2);
  const int last = page->chartedPeriods() - 1;
  EXPECT_DOUBLE_EQ(bars->barSets().at(0)->at(last), 7512.40);     // Q2, within the limit
  EXPECT_DOUBLE_EQ(bars->barSets().at(0)->at(last - 1), 1000.0);  // Q1
}

TEST_F(LimitsPageTest, ColoursAtTheThresholds) {
  struct Case {
    double income;
    const char* level;
    QColor colour;
    int barSet;  // the stacked set the bar lands in: 0 within, 1 above 80 %, 2 over
  } cases[] = {
      {865080, "ok", Qt::white, 0},  // exactly 80 % of 10 813,50 zł
      {865081, "warning", limitLevelColor(limits::Level::Warning), 1},
      {1081350, "warning", limitLevelColor(limits::Level::Warning), 1},  // at the limit is not over it
      {1081351, "over", limitLevelColor(limits::Level::Over), 2},
  };
  EXPECT_NE(limitLevelColor(limits::Level::Warning), limitLevelColor(limits::Level::Over));
  OpenFrame();
  for (const Case& c : cases) {
    ClearSales();
    Sale(QDate(2026, 5, 1), c.income);
    Click("BCButtonFocus9");
    EXPECT_EQ(Level("Lbl_CurrentLimit"), c.level) << c.income;
    EXPECT_EQ(Colour("Lbl_CurrentLimit"), c.colour) << c.income;
    auto* bars = qobject_cast<QStackedBarSeries*>(W<QChartView>("Chart_Limits")->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    const int last = frame_->findChild<LimitsPage*>()->chartedPeriods() - 1;
    for (int set = 0; set < 3; ++set)
      EXPECT_DOUBLE_EQ(bars->barSets().at(set)->at(last), set == c.barSet ? c.income / 100.0 : 0.0) << c.income;
  }
}

TEST_F(LimitsPageTest, LimitAddedThroughTheFormCountsTheNewYearsSales) {
  SetToday(QDate(2027, 2, 1));
  OpenFrame();
  Click("BCButtonFocus9");
  EXPECT_EQ(Text("Lbl_CurrentLimit"), limits::noLimitText(QDate(2027, 2, 1)));
  EXPECT_EQ(Level("Lbl_CurrentLimit"), "none");
  // The form offers the range after the last limit.
  EXPECT_EQ(W<DatePicker>("Dt_LimitFrom")->selectedDate(), QDate(2027, 1, 1));
  EXPECT_EQ(W<DatePicker>("Dt_LimitTo")->selectedDate(), QDate(2027, 12, 31));

  FillLimitForm(QDate(2027, 1, 1), QDate(2027, 12, 31), 11000, QString::fromUtf8("Kwartał"));
  Click("Button_AddLimit");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_EQ(Text("Lbl_CurrentLimit"), QString::fromUtf8("Bieżący kwartał: 0,00 zł z 11 000,00 zł (0 %)"));
  // The new row in its place by date, in the same four columns.
  EXPECT_EQ(LimitRows(), QStringList({QString::fromUtf8("2027-01-01|2027-12-31|11000|Kwartał"),
                                      QString::fromUtf8("2026-01-01|2026-12-31|10813,5|Kwartał"),
                                      QString::fromUtf8("2025-01-01|2025-12-31|3499,5|Miesiąc"),
                                      QString::fromUtf8("2024-07-01|2024-12-31|3225|Miesiąc"),
                                      QString::fromUtf8("2024-01-01|2024-06-30|3181,5|Miesiąc")}));

  // A sale of 2027 entered on the entry page is counted, and "Dodaj" shows no extra message.
  EXPECT_TRUE(Text("Lbl_LimitStatus").isEmpty());
  Click("BCButtonFocus5");
  W<DatePicker>("Dt_NewDate")->setSelectedDate(QDate(2027, 1, 15));
  W<QDoubleSpinBox>("FSE_NewAmount")->setValue(9000);
  W<QDoubleSpinBox>("SP_Quantity")->setValue(1);
  W<QLineEdit>("Edit_NewProduct")->setText("Kawa");
  Click("Button1");
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_EQ(Count("sale"), 1);
  EXPECT_EQ(Text("Lbl_LimitStatus"), QString::fromUtf8("Bieżący kwartał: 9 000,00 zł z 11 000,00 zł (81 %)"));
  EXPECT_EQ(Level("Lbl_LimitStatus"), "warning");
  EXPECT_EQ(Colour("Lbl_LimitStatus"), limitLevelColor(limits::Level::Warning));
  Click("BCButtonFocus9");
  EXPECT_EQ(Text("Lbl_CurrentLimit"), Text("Lbl_LimitStatus"));
}

TEST_F(LimitsPageTest, EveryRefusalOfTheFormStoresNothing) {
  struct Case {
    std::optional<QDate> from, to;
    double amount;
    const char* period;
    const char* message;
  } cases[] = {
      {QDate(2026, 10, 1), QDate(2027, 3, 31), 100, "Kwartał",
       "Podany okres pokrywa się z istniejącym limitem od 2026-01-01 do 2026-12-31."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), 0, "Kwartał", "Podaj kwotę limitu większą od zera."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), -5, "Miesiąc", "Podaj kwotę limitu większą od zera."},
      {QDate(2027, 3, 31), QDate(2027, 1, 1), 100, "Miesiąc",
       "Data końcowa nie może być wcześniejsza niż data początkowa."},
      {std::nullopt, QDate(2027, 3, 31), 100, "Kwartał", "Pole „Od” nie zawiera daty. Wybierz datę."},
  };
  OpenFrame();
  Click("BCButtonFocus9");
  const QStringList before = LimitRows();
  for (const Case& c : cases) {
    recorder_.messages.clear();
    FillLimitForm(c.from, c.to, c.amount, QString::fromUtf8(c.period));
    Click("Button_AddLimit");
    EXPECT_EQ(recorder_.messages, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(Count("sale_limits"), 4) << c.message;
  }
  EXPECT_EQ(LimitRows(), before);
}

TEST_F(LimitsPageTest, ADoubleClickOnDodajLimitStoresOnce) {
  OpenFrame();
  Click("BCButtonFocus9");
  FillLimitForm(QDate(2027, 1, 1), QDate(2027, 12, 31), 11000, "Kwartał");
  doubleClick(W<QAbstractButton>("Button_AddLimit"));
  EXPECT_EQ(Count("sale_limits"), 5);
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  // The limit pickers end on the last day whose last second the database holds.
  EXPECT_EQ(W<DatePicker>("Dt_LimitTo")->maximumDate(), QDate(2038, 1, 18));
}
