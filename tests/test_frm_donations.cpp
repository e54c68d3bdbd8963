/*
 * Drives the donations frame through its widgets and checks both its list and the Donations table.
 * Rows are written straight into the table through DbQuery and committed with DbTransaction before
 * Open builds the frame and calls InitDonations. Stored reads the table back, showing nulls as
 * <null>. Type empties a field and then types text key by key, so the frame gets the input a
 * keyboard gives. Button1 adds, Button2 searches, and the BCButtonFocus buttons switch pages.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "base/encodings.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/float_spin_edit.h"
#include "donations/frm_donations.h"
#include "gui_fixtures.h"

namespace {
struct Donation {
  QDate date;
  // Amounts are in grosz, hundredths of a złoty, so 150000 lists as 1500.
  qint64 grosz;
  QString name;
  QString mail = QStringLiteral("a@b.pl");
  QString source = QStringLiteral("przelew");
};

class DonationsTest : public FrameTest<TFrame_Donations> {
 protected:
  // The frame as the main window opens it.
  TFrame_Donations* Open() {
    frame_ = std::make_unique<TFrame_Donations>();
    frame_->resize(1000, 600);
    frame_->show();
    // After this call the search dates hold their presets and the list holds every row.
    frame_->InitDonations();
    return frame_.get();
  }
  void Type(const char* name, const QString& text) {
    QWidget* w = W<QWidget>(name);
    // Ctrl+A then Delete empties the field, so the typed text replaces what was there.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    // QTest spells only ASCII as keys; other letters arrive as text, as an input method sends them.
    for (QChar ch : text) {
      if (ch.unicode() < 128)
        QTest::keyClick(w, ch.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }

  // Rows written the way another program would, through the shared connection.
  static void Insert(const Donation& d, bool nullComment = false) {
    // The comment is written either as SQL NULL or as empty text, so the list can be checked to
    // show both as empty.
    DbQuery->setSql(nullComment ? "INSERT INTO Donations (Date,Amount,Name,Mail,Source,Comment) VALUES "
                                  "(:Date,:Amount,:Name,:Mail,:Source,NULL)"
                                : "INSERT INTO Donations (Date,Amount,Name,Mail,Source,Comment) VALUES "
                                  "(:Date,:Amount,:Name,:Mail,:Source,'')");
    DbQuery->bindInt64(":Date", enc::dateToSeconds(d.date));
    DbQuery->bindInt64(":Amount", d.grosz);
    DbQuery->bindText(":Name", d.name);
    DbQuery->bindText(":Mail", d.mail);
    DbQuery->bindText(":Source", d.source);
    DbQuery->exec();
    // Committed at once, so the row is stored before the frame reads the table.
    DbTransaction->commit();
  }
  static QStringList Stored(const QString& sql) {
    QStringList out;
    DbQuery->setSql(sql);
    DbQuery->open();
    for (; !DbQuery->eof(); DbQuery->next()) {
      QStringList cells;
      for (int i = 0; i < DbQuery->fieldCount(); ++i)
        cells << (DbQuery->isNull(i) ? QStringLiteral("<null>") : DbQuery->asText(i));
      out << cells.join('|');
    }
    DbQuery->close();
    return out;
  }

  // What the list shows, one "a|b|c" text per row.
  QStringList ListRows() {
    QStringList out;
    const QAbstractItemModel* m = W<QTreeView>("ListView2")->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
      out << cells.join('|');
    }
    return out;
  }
  // column indexes the shown columns: 0 is the id, 1 the date, 2 the amount and 3 the name.
  QStringList ListColumn(int column) {
    QStringList out;
    const QAbstractItemModel* m = W<QTreeView>("ListView2")->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
    return out;
  }
};
}  // namespace

TEST_F(DonationsTest, OpensOnTheAddPageWithTodayForANewDonationAndTheFullList) {
  Insert({QDate(2020, 5, 1), 150000, "Jan"});
  Insert({QDate(2025, 2, 3), 1250, "Ewa"});
  // The date 1970-01-01 and a negative amount are edge values the list must still show.
  Insert({QDate(1970, 1, 1), -7, "Zero"}, /*nullComment=*/true);
  Open();
  // The add page is index 1 of Notebook1.
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentIndex(), 1);
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget(), W<QWidget>("Page2"));
  EXPECT_EQ(W<DatePicker>("Dt_NewDate")->selectedDate(), QDate::currentDate());
  // The search range is preset to 2025-01-01 through 2025-03-25, not to today.
  EXPECT_EQ(W<DatePicker>("Dt_From")->selectedDate(), QDate(2025, 1, 1));
  EXPECT_EQ(W<DatePicker>("DT_To")->selectedDate(), QDate(2025, 3, 25));
  EXPECT_EQ(W<FloatSpinEdit>("FSE_AmountFrom")->value(), 0.0);
  // The amount range runs from 0 to 999999 złoty.
  EXPECT_EQ(W<FloatSpinEdit>("FSE_AmountTo")->value(), 999999.0);
  EXPECT_EQ(W<FloatSpinEdit>("FSE_NewAmount")->value(), 0.0);
  for (const char* edit : {"Edit_SearchName", "Edit_SearchMail", "Edit_Search_Source", "Edit_NewName", "Edit_NewMail",
                           "edit_NewSource", "Edit_NewComment"})
    EXPECT_TRUE(W<TEdit>(edit)->text().isEmpty()) << edit;
  EXPECT_EQ(W<FlatButton>("BCButtonFocus5")->text(), "Dodaj");
  EXPECT_EQ(W<FlatButton>("BCButtonFocus6")->text(), "Szukaj");

  const QAbstractItemModel* m = W<QTreeView>("ListView2")->model();
  QStringList headers;
  for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, QStringList({"ID", "Data", "Kwota", "Nazwa", "E-Mail", "Źródło", "Komentarz"}));
  // Amounts as general numbers under the Polish locale; a null comment shows empty.
  EXPECT_EQ(ListRows(), QStringList({"1|2020-05-01|1500|Jan|a@b.pl|przelew|", "2|2025-02-03|12,5|Ewa|a@b.pl|przelew|",
                                     "3|1970-01-01|-0,07|Zero|a@b.pl|przelew|"}));
  // The model keeps its contract through the resets of a search and a reload.
  QAbstractItemModelTester tester(W<QTreeView>("ListView2")->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Button2 searches with the preset ranges, which leave only the 2025-02-03 row.
  Click("Button2");
  EXPECT_EQ(ListColumn(3), QStringList({"Ewa"}));
  // LoadDonations brings all three rows back.
  frame_->LoadDonations();
  EXPECT_EQ(ListRows().size(), 3);
}

TEST_F(DonationsTest, AddPageStoresTypedValuesAndReloadsTheFullList) {
  struct Case {
    QString typed;
    qint64 grosz;
    QString listed;
  } cases[] = {{"1,15", 115, "1,15"}, {"0,29", 29, "0,29"}, {"-3", -300, "-3"}, {"1500", 150000, "1500"}};
  // One row exists first, so the new donations get ids 2 to 5.
  Insert({QDate(2025, 1, 10), 500, "Wcześniej"});
  Open();
  // A search narrows the list; adding shows everything again.
  Type("Edit_SearchName", "nikt");
  // The search for a name nobody has empties the list; adding then brings the full list back.
  Click("Button2");
  ASSERT_TRUE(ListRows().isEmpty());

  // The name is typed with spaces around it and stored exactly as typed. The name, mail and source
  // keep their text between the presses below.
  Type("Edit_NewName", " Anna ");
  Type("Edit_NewMail", "anna@example.pl");
  Type("edit_NewSource", "Zbiórka");
  Type("Edit_NewComment", "");
  for (const Case& c : cases) {
    Type("FSE_NewAmount", c.typed);
    Click("Button1");
  }
  // A new donation is dated today unless the user picks another day.
  const qint64 day = enc::dateToSeconds(QDate::currentDate());
  // id > 1 skips the row inserted before Open.
  EXPECT_EQ(Stored("select Date, Amount, Name, Mail, Source, Comment from Donations where id > 1 order by id"),
            QStringList({QString("%1|115| Anna |anna@example.pl|Zbiórka|").arg(day),
                         QString("%1|29| Anna |anna@example.pl|Zbiórka|").arg(day),
                         QString("%1|-300| Anna |anna@example.pl|Zbiórka|").arg(day),
                         QString("%1|150000| Anna |anna@example.pl|Zbiórka|").arg(day)}));
  EXPECT_EQ(ListColumn(0), QStringList({"1", "2", "3", "4", "5"}));
  QStringList listed{"5"};
  for (const Case& c : cases) listed << c.listed;
  // Amounts are listed without trailing zeros: 500 grosz shows as 5 and 150000 as 1500.
  EXPECT_EQ(ListColumn(2), listed);
  EXPECT_EQ(ListColumn(1).last(), QDate::currentDate().toString("yyyy-MM-dd"));
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

TEST_F(DonationsTest, InitialSearchFindsNonNegativeAmountsInTheDateRangeBothEndsIncluded) {
  // Rows sit on each side of both preset dates and of both ends of the amount range.
  Insert({QDate(2024, 12, 31), 100, "przed"});
  Insert({QDate(2025, 1, 1), 100, "pierwszy dzień"});
  Insert({QDate(2025, 3, 25), 100, "ostatni dzień"});
  Insert({QDate(2025, 3, 26), 100, "po"});
  Insert({QDate(2025, 2, 1), 0, "zero"});
  Insert({QDate(2025, 2, 1), -1, "ujemna"});
  Insert({QDate(2025, 2, 1), 99999900, "górna"});
  Insert({QDate(2025, 2, 1), 99999901, "ponad"});
  Open();
  Click("Button2");
  // 2025-01-01 and 2025-03-25 themselves are found. 0 is found and -1 is not. 99999900 grosz,
  // exactly 999999 złoty, is found and 99999901 is not.
  EXPECT_EQ(ListColumn(3), QStringList({"pierwszy dzień", "ostatni dzień", "zero", "górna"}));
  EXPECT_EQ(ListColumn(2).last(), "999999");
}

TEST_F(DonationsTest, TextPatternsAreLikePatterns) {
  const QDate day(2025, 2, 1);
  for (const char* name : {"Anna", "anna", "ANNA", "Annabel", "Hanna", "Łucja", "łucja"})
    Insert({day, 100, QString::fromUtf8(name), QString::fromUtf8(name).toLower() + "@poczta.pl", "www"});
  Insert({day, 100, "Piotr", "piotr@firma.com", "przelew"});
  Open();
  struct Case {
    const char* field;
    QString pattern;
    QStringList names;
  } cases[] = {
      {"Edit_SearchName", "anna", {"Anna", "anna", "ANNA"}},
      {"Edit_SearchName", "Anna%", {"Anna", "anna", "ANNA", "Annabel"}},
      {"Edit_SearchName", "_anna", {"Hanna"}},
      {"Edit_SearchName", "łucja", {"łucja"}},  // only ASCII letters ignore case
      {"Edit_SearchName", "", {"Anna", "anna", "ANNA", "Annabel", "Hanna", "Łucja", "łucja", "Piotr"}},
      {"Edit_SearchMail", "%@firma.com", {"Piotr"}},
      {"Edit_Search_Source", "WWW", {"Anna", "anna", "ANNA", "Annabel", "Hanna", "Łucja", "łucja"}},
      {"Edit_Search_Source", "prze", {}},
  };
  // A pattern without wildcards matches the whole value only, ignoring ASCII case. % and _ act as
  // LIKE wildcards, and an empty pattern matches everything. prze finds nothing, so no prefix
  // match is implied. All three fields are cleared first so the previous case's pattern cannot
  // narrow this one.
  for (const Case& c : cases) {
    for (const char* field : {"Edit_SearchName", "Edit_SearchMail", "Edit_Search_Source"}) W<TEdit>(field)->clear();
    Type(c.field, c.pattern);
    Click("Button2");
    EXPECT_EQ(ListColumn(3), c.names) << c.field << " " << c.pattern.toStdString();
  }
}

TEST_F(DonationsTest, StartAfterEndFindsNothing) {
  Insert({QDate(2025, 2, 1), 100, "luty"});
  Open();
  // From is later than To.
  W<DatePicker>("Dt_From")->setSelectedDate(QDate(2025, 3, 25));
  W<DatePicker>("DT_To")->setSelectedDate(QDate(2025, 1, 1));
  Click("Button2");
  EXPECT_TRUE(ListRows().isEmpty());
  EXPECT_TRUE(recorder_.messages.isEmpty());
}

TEST_F(DonationsTest, ToolbarSwitchesPagesAndSzukajOnlySetsTheEndDateToToday) {
  Insert({QDate(2030, 6, 1), 100, "poza zakresem"});
  Open();
  // The toolbar's Szukaj switches to page 0 and sets only the end date to today. The 2030 row is
  // still listed although it is outside the preset range.
  Click("BCButtonFocus6");
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentIndex(), 0);
  EXPECT_EQ(W<DatePicker>("DT_To")->selectedDate(), QDate::currentDate());
  EXPECT_EQ(W<DatePicker>("Dt_From")->selectedDate(), QDate(2025, 1, 1));
  EXPECT_EQ(ListColumn(3), QStringList({"poza zakresem"}));  // no search ran
  Click("BCButtonFocus5");
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentIndex(), 1);
}

TEST_F(DonationsTest, AddRefusesWhatTheStoreCannotHold) {
  struct Case {
    const char* what;
    std::optional<QDate> date;  // nullopt: emptied picker
    double zloty;
    int messages;
  } cases[] = {
      {"emptied date", std::nullopt, 10, 1},
      {"amount over 32 bits", QDate(2025, 1, 1), 21474836.48, 1},
      {"amount under 32 bits", QDate(2025, 1, 1), -21474836.49, 1},
      {"both", std::nullopt, 1e9, 2},
  };
  // 21474836.48 złoty is 2147483648 grosz, one past the 32-bit signed maximum 2147483647.
  // -21474836.49 is one below the minimum. The last case fails on both date and amount, so it
  // gives two messages.
  Open();
  auto* picker = W<DatePicker>("Dt_NewDate");
  // The picker offers only the days the database can hold.
  EXPECT_EQ(picker->minimumDate().addDays(1), QDate(1901, 12, 14));  // the day below stands for no date
  EXPECT_EQ(picker->maximumDate(), QDate(2038, 1, 19));
  for (const Case& c : cases) {
    recorder_.messages.clear();
    if (c.date) {
      picker->setSelectedDate(*c.date);
    } else {
      // Pressing N in the focused picker empties it.
      picker->setFocus();
      QTest::keyClick(picker, Qt::Key_N);
      ASSERT_TRUE(picker->isEmpty());
    }
    W<FloatSpinEdit>("FSE_NewAmount")->setValue(c.zloty);
    Click("Button1");
    EXPECT_EQ(recorder_.messages.size(), c.messages) << c.what;
    EXPECT_TRUE(recorder_.errors.isEmpty()) << c.what;
    // For every refused case, nothing is stored and nothing reaches the error log.
    EXPECT_EQ(Stored("select count(*) from Donations"), QStringList({"0"})) << c.what;
  }
  // The ends themselves are storable.
  recorder_.messages.clear();
  // The latest date with the largest amount, then the earliest date with the smallest amount, are
  // both stored without a message.
  picker->setSelectedDate(QDate(2038, 1, 19));
  W<FloatSpinEdit>("FSE_NewAmount")->setValue(21474836.47);
  Click("Button1");
  picker->setSelectedDate(QDate(1901, 12, 14));
  W<FloatSpinEdit>("FSE_NewAmount")->setValue(-21474836.48);
  Click("Button1");
  EXPECT_TRUE(recorder_.messages.isEmpty());
  // Both end dates, stored as seconds, and both amounts fit in 32-bit signed integers.
  EXPECT_EQ(Stored("select Date, Amount from Donations order by id"),
            QStringList({"2147472000|2147483647", "-2147472000|-2147483648"}));
  // The row with id 1 lists empty name, mail, source and comment, since those fields were never
  // filled.
  EXPECT_EQ(ListRows().first().toStdString(), "1|2038-01-19|21474836,47||||");
}

TEST_F(DonationsTest, SearchRefusesWhatTheStoreCannotHoldAndKeepsTheList) {
  Insert({QDate(2030, 6, 1), 100, "bez zmian"});
  Open();
  auto* from = W<DatePicker>("Dt_From");
  auto* to = W<DatePicker>("DT_To");
  // An emptied From date gives one message, and the list keeps its old rows.
  from->setFocus();
  QTest::keyClick(from, Qt::Key_N);
  ASSERT_TRUE(from->isEmpty());
  Click("Button2");
  EXPECT_EQ(recorder_.messages.size(), 1);
  EXPECT_EQ(ListColumn(3), QStringList({"bez zmian"}));

  recorder_.messages.clear();
  from->setSelectedDate(QDate(2025, 1, 1));
  // An end date past the storable range and an amount of 1e8 złoty (over 32 bits in grosz) are
  // each refused with one message. The date message names the last storable day.
  to->setSelectedDate(QDate(9999, 12, 31));
  W<FloatSpinEdit>("FSE_AmountTo")->setValue(1e8);
  Click("Button2");
  EXPECT_EQ(recorder_.messages.size(), 2);
  EXPECT_TRUE(recorder_.messages.join('\n').contains("2038-01-19")) << recorder_.messages.join('\n').toStdString();
  EXPECT_EQ(ListColumn(3), QStringList({"bez zmian"}));
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

TEST_F(DonationsTest, FieldsAreDark) {
  Open();
  for (const char* name : {"Dt_From", "DT_To", "Dt_NewDate", "FSE_AmountFrom", "FSE_AmountTo", "FSE_NewAmount",
                           "Edit_SearchName", "Edit_NewComment"}) {
    // Each named field has a dark base with white text.
    const QPalette p = W<QWidget>(name)->palette();
    EXPECT_EQ(p.color(QPalette::Base), QColor(48, 48, 48)) << name;
    EXPECT_EQ(p.color(QPalette::Text), QColor(Qt::white)) << name;
  }
}

TEST_F(DonationsTest, ADoubleClickOnDodajStoresOnce) {
  Open();
  W<FloatSpinEdit>("FSE_NewAmount")->setValue(25);
  // A double click adds one row; a later single click adds another, so the double click does not
  // block later presses.
  doubleClick(W<QAbstractButton>("Button1"));
  EXPECT_EQ(Stored("select count(*) from Donations"), QStringList({"1"}));
  Click("Button1");
  EXPECT_EQ(Stored("select count(*) from Donations"), QStringList({"2"}));
}
