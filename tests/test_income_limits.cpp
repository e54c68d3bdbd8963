/*
 * Tests of the income limits: incomeByPeriod splits the sales up to a given day into the calendar
 * periods of the limit rows, currentPeriod picks the period holding that day, and
 * currentPeriodIncome reads that period alone and must give the same figures. Each fixture test
 * starts from a fresh database, so only the seeded limit rows and the sales a test inserts are
 * present. Further tests cover the warning levels of a period, the text of the current-period
 * line, and how addSaleLimit stores or refuses a new limit row.
 */
#include <QSqlQuery>
#include <limits>

#include "base/encodings.h"
#include "base/money.h"
#include "fixtures.h"
#include "sale/limits/income_limits.h"
#include "store/limits_store.h"

namespace {
class IncomeLimitsTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
  }
  // Totals are in grosz and may carry a fraction, as stored sale totals do; incomeByPeriod counts
  // only the whole grosz of each.
  void Sale(const QDate& day, double totalGrosz) { insertSaleTotal(day, totalGrosz); }
  int LimitRows() {
    DbQuery->setSql("select count(*) from sale_limits");
    DbQuery->open();
    const int n = static_cast<int>(DbQuery->asInt64(0));
    DbQuery->close();
    return n;
  }
  // The returned pointer points into periods, so it is valid only while that vector lives and is
  // unchanged.
  static const limits::PeriodIncome* Find(const std::vector<limits::PeriodIncome>& periods, const QDate& first) {
    for (const auto& p : periods)
      if (p.first == first) return &p;
    return nullptr;
  }
};

// Money and percent texts use no-break and narrow no-break spaces; turning them into plain spaces
// lets the expected strings be written with ordinary spaces.
QString Spaced(QString text) {
  return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), ' ');
}
}  // namespace

TEST_F(IncomeLimitsTest, IncomeFallsIntoItsCalendarPeriodAtTheEdges) {
  Sale(QDate(2025, 1, 31), 10000);
  Sale(QDate(2025, 2, 1), 2500);
  Sale(QDate(2026, 1, 1), 10000);
  Sale(QDate(2026, 3, 31), 20000);
  Sale(QDate(2026, 4, 1), 5000);
  Sale(QDate(2026, 6, 30), 1);
  Sale(QDate(2026, 7, 1), 7);  // after "today": in a period that has not begun

  // Today is 2026-06-15, so Q2 2026 is the last period read and the sale of 2026-07-01 belongs to
  // no period.
  const auto periods = limits::incomeByPeriod(QDate(2026, 6, 15));
  const auto* jan = Find(periods, QDate(2025, 1, 1));
  const auto* feb = Find(periods, QDate(2025, 2, 1));
  const auto* q1 = Find(periods, QDate(2026, 1, 1));
  const auto* q2 = Find(periods, QDate(2026, 4, 1));
  ASSERT_TRUE(jan && feb && q1 && q2);
  EXPECT_EQ(jan->income, 10000);
  EXPECT_EQ(jan->last, QDate(2025, 1, 31));
  EXPECT_EQ(jan->limit, 349950);
  EXPECT_EQ(feb->income, 2500);
  // Both Q1 sales count, the one on 2026-01-01 and the one on 2026-03-31: 10000 + 20000 = 30000.
  EXPECT_EQ(q1->income, 30000);
  EXPECT_EQ(q1->last, QDate(2026, 3, 31));
  EXPECT_EQ(q1->limit, 1081350);
  // 5000 on 2026-04-01 plus 1 on 2026-06-30 gives 5001; the 7 of July is left out.
  EXPECT_EQ(q2->income, 5001);
  EXPECT_EQ(Find(periods, QDate(2026, 7, 1)), nullptr);
  // 2024: two half-years of months, 2025: twelve months, 2026: two quarters so far.
  EXPECT_EQ(periods.size(), 12u + 12u + 2u);

  const auto current = limits::currentPeriod(periods, QDate(2026, 6, 15));
  ASSERT_TRUE(current);
  EXPECT_EQ(current->first, QDate(2026, 4, 1));
}

// Each sale counts with the whole grosz the list shows for it, and the sums never overflow.
TEST_F(IncomeLimitsTest, IncomeIsTheSalesWholeGroszExactly) {
  // Each 2998.5 counts as 2998, so the month holds 5996 rather than 5997.
  Sale(QDate(2026, 2, 10), 2998.5);
  Sale(QDate(2026, 2, 11), 2998.5);
  auto current = limits::currentPeriod(limits::incomeByPeriod(QDate(2026, 2, 20)), QDate(2026, 2, 20));
  ASSERT_TRUE(current);
  EXPECT_EQ(current->income, 5996);

  // Totals at the top of the column, more of them in one day than a 64-bit sum holds.
  for (int i = 0; i < 3; ++i) Sale(QDate(2026, 5, 4), 9223372036854775807.0);
  {
    // The double literal cannot hold the largest 64-bit value exactly, so the column is set to it
    // directly with SQL.
    QSqlQuery q(DbConnection->database());
    ASSERT_TRUE(q.exec("UPDATE sale SET Amount_Total = 9223372036854775807 WHERE Date = 1777852800"));
  }
  current = limits::currentPeriod(limits::incomeByPeriod(QDate(2026, 5, 20)), QDate(2026, 5, 20));
  ASSERT_TRUE(current);
  // GroszSum keeps the sum of three maximal totals without wrapping, which a plain qint64 sum
  // could not.
  EXPECT_EQ(current->income, money::GroszSum(9223372036854775807LL) * 3);
  EXPECT_EQ(current->state(), limits::Level::Over);
  EXPECT_TRUE(Spaced(limits::currentPeriodText(*current)).startsWith("Bieżący kwartał: 276 701 161 105 643 274,21 zł"))
      << limits::currentPeriodText(*current).toStdString();
}

// 80 % of 1081350 is 865080: up to that income the level stays Ok, up to the limit itself it is
// Warning, and only above the limit it is Over; a negative income is Ok.
TEST(LimitGuardLevels, EightyAndHundredPercent) {
  struct Case {
    qint64 income;
    limits::Level level;
  } cases[] = {
      {0, limits::Level::Ok},           {865080, limits::Level::Ok},        // exactly 80 %
      {865081, limits::Level::Warning}, {1081350, limits::Level::Warning},  // exactly at the limit is not over it
      {1081351, limits::Level::Over},   {-5, limits::Level::Ok},
  };
  for (const Case& c : cases) {
    limits::PeriodIncome p;
    p.limit = 1081350;
    p.income = c.income;
    EXPECT_EQ(p.state(), c.level) << c.income;
  }
}

TEST(LimitGuardText, CurrentPeriodLine) {
  limits::PeriodIncome q;
  q.limitTime = 3;
  q.limit = 1081350;
  // 751240 of 1081350 is 69.47 %, shown as 69.
  q.income = 751240;
  EXPECT_EQ(Spaced(limits::currentPeriodText(q)), "Bieżący kwartał: 7 512,40 zł z 10 813,50 zł (69 %)");
  limits::PeriodIncome m;
  m.limitTime = 1;
  m.limit = 349950;
  // 349949 of 349950 is 99.9997 %, shown as 99, so the percent is cut down, not rounded up.
  m.income = 349949;
  EXPECT_EQ(Spaced(limits::currentPeriodText(m)), "Bieżący miesiąc: 3 499,49 zł z 3 499,50 zł (99 %)");
}

TEST_F(IncomeLimitsTest, NoLimitAfterTheSeedRowsUntilTheUserAddsOne) {
  Sale(QDate(2027, 1, 15), 12345);
  const QDate today(2027, 2, 1);
  // With only the seed rows no limit covers 2027, so there is no current period.
  EXPECT_FALSE(limits::currentPeriod(limits::incomeByPeriod(today), today));

  // Limit time 3 makes the row quarterly, as in the text test above.
  EXPECT_TRUE(limits::addSaleLimit(QDate(2027, 1, 1), QDate(2027, 12, 31), 1100025, 3).ok());
  DbQuery->setSql("select Date_Min, Date_Max, Amount, LimitTime from sale_limits order by id desc limit 1");
  DbQuery->open();
  EXPECT_EQ(DbQuery->asInt64(0), 1798761600);
  EXPECT_EQ(DbQuery->asInt64(1), 1830297599);
  EXPECT_EQ(DbQuery->asInt64(2), 1100025);
  EXPECT_EQ(DbQuery->asInt64(3), 3);
  DbQuery->close();

  const auto current = limits::currentPeriod(limits::incomeByPeriod(today), today);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->first, QDate(2027, 1, 1));
  // The January sale lies in the new row's first quarter and counts in full.
  EXPECT_EQ(current->income, 12345);
  EXPECT_EQ(current->limit, 1100025);
}

TEST_F(IncomeLimitsTest, RefusedLimitsStoreNothing) {
  struct Case {
    std::optional<QDate> first, last;
    // The optional fields stand for an empty date or amount field.
    std::optional<qint64> amount;  // grosz
    int limitTime;
    const char* message;
  } cases[] = {
      {QDate(2026, 12, 1), QDate(2027, 3, 31), 10000, 3,
       "pokrywa się z istniejącym limitem od 2026-01-01 do 2026-12-31"},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), std::nullopt, 3, "Podaj kwotę limitu większą od zera."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), -500, 3, "Podaj kwotę limitu większą od zera."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), 0, 1, "Podaj kwotę limitu większą od zera."},
      {QDate(2027, 3, 31), QDate(2027, 1, 1), 10000, 3, "Data końcowa nie może być wcześniejsza niż data początkowa."},
      {std::nullopt, QDate(2027, 1, 1), 10000, 1, "Pole „Od” nie zawiera daty. Wybierz datę."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), 3000000000LL, 1,
       "Kwota w polu „Kwota” musi mieścić się w zakresie od -21474836,48 do 21474836,47."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), std::numeric_limits<qint64>::max(), 1,
       "Kwota w polu „Kwota” musi mieścić się w zakresie od -21474836,48 do 21474836,47."},
      {QDate(2027, 1, 1), QDate(2027, 3, 31), 10000, 2, "Wybierz okres limitu"},
      {QDate(2038, 1, 1), QDate(2038, 12, 31), 10000, 1,
       "Data w polu „Do” musi mieścić się w zakresie od 1901-12-14 do 2038-01-18."},
  };
  for (const Case& c : cases) {
    const QStringList messages = limits::addSaleLimit(c.first, c.last, c.amount, c.limitTime).messages();
    // Every case must be refused with a message containing the expected text.
    ASSERT_FALSE(messages.isEmpty()) << c.message;
    EXPECT_TRUE(messages.join('\n').contains(QString::fromUtf8(c.message))) << messages.join('\n').toStdString();
  }
  // None of the refused cases added a row; the table still holds only the four rows the fresh
  // database starts with.
  EXPECT_EQ(LimitRows(), 4);
}

// The entry page reads only the current period; it must say what the whole reading says of it, at
// the edges of months, quarters and limit rows, for a limit row that begins or ends inside a
// period, and where no limit covers the day.
TEST_F(IncomeLimitsTest, TheCurrentPeriodReadAloneAgreesWithEveryPeriodRead) {
  // A quarterly row that begins and ends inside quarters, beside the first start's rows.
  store::insertLimit(enc::dateToSeconds(QDate(2027, 2, 10)), enc::dateToSeconds(QDate(2027, 11, 20)) + 86399, 500000,
                     3);
  for (const QDate& day : {QDate(2024, 1, 1), QDate(2024, 6, 30), QDate(2024, 12, 31), QDate(2026, 1, 1),
                           QDate(2026, 5, 1), QDate(2027, 2, 10), QDate(2027, 3, 31), QDate(2027, 11, 20)})
    Sale(day, 12345.6);
  Sale(QDate(2026, 3, 31), 100);
  Sale(QDate(2026, 4, 1), 7);
  // The row begins on 2027-02-10, so this sale is in no period and neither reading may count it.
  Sale(QDate(2027, 2, 9), 999);  // before the row begins: no period counts it

  for (const QDate& today :
       {QDate(2024, 1, 1), QDate(2024, 6, 30), QDate(2024, 7, 1), QDate(2025, 12, 31), QDate(2026, 3, 31),
        QDate(2026, 4, 1), QDate(2026, 12, 31), QDate(2027, 1, 5), QDate(2027, 2, 10), QDate(2027, 3, 31),
        QDate(2027, 10, 1), QDate(2027, 11, 20), QDate(2027, 11, 21), QDate(2023, 12, 31)}) {
    SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
    const std::optional<limits::PeriodIncome> all = limits::currentPeriod(limits::incomeByPeriod(today), today);
    const std::optional<limits::PeriodIncome> alone = limits::currentPeriodIncome(today);
    // Both readings must agree on whether any period holds today before their fields are compared.
    ASSERT_EQ(all.has_value(), alone.has_value());
    if (!all) continue;
    EXPECT_EQ(alone->first, all->first);
    EXPECT_EQ(alone->last, all->last);
    EXPECT_EQ(alone->limit, all->limit);
    EXPECT_EQ(alone->limitTime, all->limitTime);
    EXPECT_EQ(alone->income, all->income);
  }
  // The clipped quarter of 2027 counts only its own days.
  const std::optional<limits::PeriodIncome> q1 = limits::currentPeriodIncome(QDate(2027, 3, 1));
  ASSERT_TRUE(q1);
  EXPECT_EQ(q1->first, QDate(2027, 2, 10));
  // Only the sales of 2027-02-10 and 2027-03-31 fall in the clipped quarter, each 12345.6 counting
  // as 12345.
  EXPECT_EQ(q1->income, 12345 + 12345);
}
