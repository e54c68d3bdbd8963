/*
 * Drives the costs frame through its widgets as a user would, and checks what reaches the costs
 * store, the attachment folders under AppDataDir, the lists and the files written. SetUp swaps the
 * desktop opener for one that only records paths, so any file the frame opens lands in opened_ and
 * is never launched. Each test calls Open first, fills the add form through Fill or Add, and reads
 * results back through ListRows, SummaryRows, store queries and the recorder_'s messages,
 * questions and errors. Entry carries one complete, valid cost, so each case changes only the
 * field it is testing.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <memory>

#include "base/app_paths.h"
#include "base/desktop.h"
#include "base/encodings.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "controls/nip_field.h"
#include "costs/costs_model.h"
#include "costs/frm_costs.h"
#include "gui_fixtures.h"
#include "store/costs_store.h"
#include "store/sales_store.h"

namespace {
class CostsTest : public FrameTest<TFrame_Costs> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // setOpener returns the opener it replaces, and that one is kept so TearDown can restore it.
    // The replacement records the local path and reports success.
    previousOpener_ = desktop::setOpener([this](const QUrl& url) {
      opened_ << url.toLocalFile();
      return true;
    });
  }
  // The opener is restored before the base teardown runs, so later tests open files through the
  // previous opener again.
  void TearDown() override {
    desktop::setOpener(previousOpener_);
    FrameTest::TearDown();
  }
  // Each call replaces frame_. Costs recorded in the store before this call appear in the list it
  // loads, which the search and summary tests rely on.
  TFrame_Costs* Open() {
    frame_ = std::make_unique<TFrame_Costs>();
    frame_->resize(1154, 752);
    frame_->show();
    frame_->initCosts();
    return frame_.get();
  }
  // One cost that passes every check. A case copies it and changes only the field under test. nip
  // and attachment start empty.
  struct Entry {
    QDate date = QDate(2026, 3, 2);
    // Amounts are text as typed in the Polish form, with a decimal comma. 12,30 is kept as 1230
    // hundredths, as the edit test reads back.
    QString amount = "12,30";
    QString description = "Kartony 30x20";
    QString document = "FV 12/2026";
    QString seller = "Pakuj Sp. z o.o.";
    QString nip;
    QString category = "Opakowania";
    QString attachment;
  };
  // Every field is written, empty ones included, so no value left from an earlier Add carries into
  // the next case.
  void Fill(const Entry& e) {
    W<DatePicker>("Dt_CostDate")->setSelectedDate(e.date);
    // The amount goes into the spin edit's inner line edit as text. This exercises the frame's own
    // parsing of typed input, including text that does not parse.
    W<FloatSpinEdit>("FSE_CostAmount")->findChild<QLineEdit*>()->setText(e.amount);
    W<QLineEdit>("Edit_CostDescription")->setText(e.description);
    W<QLineEdit>("Edit_CostDocument")->setText(e.document);
    W<QLineEdit>("Edit_CostSeller")->setText(e.seller);
    W<QLineEdit>("Edit_CostSellerNip")->setText(e.nip);
    // setEditText allows a category that is not among the items, which the new-category test
    // needs.
    W<QComboBox>("Cmb_CostCategory")->setEditText(e.category);
    W<QLineEdit>("Edit_CostAttachment")->setText(e.attachment);
  }
  void Add(const Entry& e) {
    Fill(e);
    Click("Button_AddCost");
  }
  // What the list shows, one "a|b|c" text per row, in the shown order.
  QStringList ListRows() {
    QStringList out;
    const QAbstractItemModel* m = W<QTreeView>("ListCosts")->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
      out << cells.join('|');
    }
    return out;
  }
  // The summary list's rows, "a|b|c|d|e".
  QStringList SummaryRows() {
    QStringList out;
    const QAbstractItemModel* m = W<QTreeView>("ListYearSummary")->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
      out << cells.join('|');
    }
    return out;
  }
  // shownRow indexes the view's model, so it follows the shown order (after any sort or filter),
  // not store ids.
  void Select(int shownRow, int column = 0) {
    auto* list = W<QTreeView>("ListCosts");
    list->setCurrentIndex(list->model()->index(shownRow, column));
  }
  // Files are made under outside_, a temporary folder apart from the application data, so the
  // frame's copies can be told from their sources. Missing parent folders are created first. A
  // failed open is reported, but the path is still returned.
  QString WriteFile(const QString& relative, const QByteArray& bytes) {
    const QString path = outside_.path() + '/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir outside_;
  QStringList opened_;
  desktop::Opener previousOpener_;
};

QByteArray Read(const QString& path) {
  QFile file(path);
  // A missing file reads as the marker text, so an expectation on the content fails with a visible
  // value rather than an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<brak>");
}
}  // namespace

// Every failed check is named, in one go, and nothing is stored; the questions let the user stop.
TEST_F(CostsTest, RefusalsNameEveryFailedCheckAndStoreNothing) {
  Open();
  struct Case {
    const char* what;
    Entry entry;
    QStringList messages;  // each expected among the messages, in order
    // The answers are handed to the recorder for the questions asked, in turn; false declines.
    std::deque<bool> answers;
    QStringList questions;
  };
  // Named under outside_ but never written, so the file does not exist.
  const QString missingFile = outside_.path() + "/nie-ma.pdf";
  Entry empty;
  // A zero amount and a blank description together must give two messages from a single press.
  empty.amount = "0";
  empty.description = "  ";
  Entry letters;
  letters.amount = "dwanaście";
  Entry badNip;
  badNip.nip = "52A0250274";
  Entry noFile;
  noFile.attachment = missingFile;
  Entry checkDigit;
  checkDigit.nip = "5260250275";
  Entry future;
  // Three days ahead, so the date is still in the future whatever the time of day.
  future.date = QDate::currentDate().addDays(3);
  const Case cases[] = {
      {"no amount, no description", empty, {"Kwota", "Opis kosztu nie może być pusty."}, {}, {}},
      {"amount in words", letters, {"Kwota"}, {}, {}},
      {"a NIP with a letter", badNip, {kMsgNipDigits}, {}, {}},
      {"an attachment that is not there", noFile, {"Nie ma pliku załącznika „" + missingFile + "”."}, {}, {}},
      {"a NIP whose check digit is wrong, kept back",
       checkDigit,
       {},
       {false},
       {"Numer NIP 5260250275 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"}},
      {"a day still to come, kept back", future, {}, {false}, {"Data kosztu jest późniejsza niż dzisiejsza. Zapisać?"}},
  };
  // All cases share one frame. The recorder is reset before each case, and the store must still be
  // empty after it, so any case that stores something fails on its own trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_.messages.clear();
    recorder_.questions.clear();
    recorder_.answers = c.answers;
    Add(c.entry);
    // The count is asserted first, so the loop below cannot index past the recorded messages.
    ASSERT_EQ(recorder_.messages.size(), c.messages.size()) << recorder_.messages.join('\n').toStdString();
    for (int i = 0; i < c.messages.size(); ++i)
      EXPECT_TRUE(recorder_.messages[i].contains(c.messages[i])) << recorder_.messages[i].toStdString();
    EXPECT_EQ(recorder_.questions, c.questions);
    EXPECT_TRUE(store::allCosts().empty());
  }
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// One press stores once, as typed; the fields empty for the next cost, the date and category stay,
// and a typed category is offered from then on.
TEST_F(CostsTest, ACostIsStoredOnceAsTypedAndATypedCategoryIsOfferedAfterwards) {
  Open();
  // The picker starts at today; Fill then replaces it with the Entry's fixed date.
  EXPECT_EQ(W<DatePicker>("Dt_CostDate")->selectedDate(), QDate::currentDate());
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget(), W<QWidget>("Page_CostAdd"));
  QComboBox* category = W<QComboBox>("Cmb_CostCategory");
  const QStringList fixed = {"Materiały i surowce", "Towary", "Opakowania", "Narzędzia i wyposażenie",
                             "Wysyłka", "Opłaty i prowizje", "Inne"};
  // The fixed categories come first, in this order.
  for (int i = 0; i < fixed.size(); ++i) EXPECT_EQ(category->itemText(i), fixed[i]);

  Entry e;
  // The NIP is typed with dashes and stored as the plain number.
  e.nip = "526-025-02-74";
  // A space as the thousands separator and three decimals. 1 234,565 is 123456.5 hundredths, so it
  // is stored rounded up to 123457 and listed as 1234,57.
  e.amount = "1 234,565";
  e.category = "Targi rękodzieła";
  Fill(e);
  // A double click must still store only one cost. The wait lets any second press it queued be
  // handled before the store is read.
  doubleClick(W<QPushButton>("Button_AddCost"));
  QTest::qWait(50);
  const std::vector<store::CostRow> stored = store::allCosts();
  ASSERT_EQ(stored.size(), 1u) << recorder_.messages.join('\n').toStdString();
  const store::NewCost expected{enc::dateToSeconds(QDate(2026, 3, 2)),
                                "FV 12/2026",
                                "Pakuj Sp. z o.o.",
                                5260250274,
                                "Kartony 30x20",
                                123457,
                                "Targi rękodzieła",
                                ""};
  EXPECT_TRUE(stored[0].values == expected) << stored[0].values.amount;
  // The row shows, in order: id, date, document, seller, NIP, description, category, amount and an
  // empty attachment cell.
  EXPECT_EQ(ListRows(), QStringList({QString::number(stored[0].id) +
                                     "|2026-03-02|FV 12/2026|Pakuj Sp. z o.o.|5260250274|Kartony 30x20|Targi "
                                     "rękodzieła|1234,57|"}));
  // After storing, the description, NIP and amount are cleared while the date and category stay,
  // ready for the next cost from the same day.
  EXPECT_TRUE(W<QLineEdit>("Edit_CostDescription")->text().isEmpty());
  EXPECT_TRUE(W<QLineEdit>("Edit_CostSellerNip")->text().isEmpty());
  EXPECT_EQ(W<FloatSpinEdit>("FSE_CostAmount")->typedScaled(), 0);
  EXPECT_EQ(W<DatePicker>("Dt_CostDate")->selectedDate(), QDate(2026, 3, 2));
  EXPECT_EQ(category->currentText(), "Targi rękodzieła");
  // The typed category is added after the fixed ones, and to the search combo as well.
  EXPECT_GE(category->findText("Targi rękodzieła"), fixed.size());
  EXPECT_GE(W<QComboBox>("Cmb_CostSearchCategory")->findText("Targi rękodzieła"), 0);
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// The document chosen is copied into Koszty/<year of the cost>/ and never changed at its source; a
// second file of the same name gets a name of its own; a click on the list's cell opens the copy.
TEST_F(CostsTest, AttachmentsAreCopiedUnderNamesOfTheirOwnAndOpenFromTheList) {
  Open();
  const QString first = WriteFile("skany/paragon.jpg", "pierwszy");
  const QString second = WriteFile("telefon/paragon.jpg", "drugi");
  // Taken before any copying, so the source can be shown to be untouched afterwards.
  const QDateTime firstTime = QFileInfo(first).lastModified();

  // Chosen through the dialog, as the user does.
  recorder_.onDialog = [&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    // Any other dialog is rejected, so only the file dialog is answered.
    if (!files) return int(QDialog::Rejected);
    files->selectFile(first);
    return int(QDialog::Accepted);
  };
  Entry a;
  Fill(a);
  Click("Button_CostAttach");
  // The chosen path is shown with native separators.
  EXPECT_EQ(W<QLineEdit>("Edit_CostAttachment")->text(), QDir::toNativeSeparators(first));
  Click("Button_AddCost");
  Entry b;
  // Dated in 2025, so its copy goes to Koszty/2025 even though the first file of the same name
  // went to 2026.
  b.date = QDate(2025, 12, 31);
  b.attachment = second;
  Add(b);
  // Same name and same year as the first file, so this copy gets "paragon (2).jpg" and the earlier
  // copy is kept.
  Entry c;
  c.attachment = second;
  Add(c);

  const std::vector<store::CostRow> stored = store::allCosts();
  ASSERT_EQ(stored.size(), 3u) << recorder_.messages.join('\n').toStdString();
  // allCosts lists the 2025-dated cost first, although it was added second. Stored paths are
  // relative to AppDataDir.
  EXPECT_EQ(stored[0].values.attachment, "Koszty/2025/paragon.jpg");
  EXPECT_EQ(stored[1].values.attachment, "Koszty/2026/paragon.jpg");
  EXPECT_EQ(stored[2].values.attachment, "Koszty/2026/paragon (2).jpg");
  EXPECT_EQ(Read(AppDataDir + "Koszty/2025/paragon.jpg"), "drugi");
  EXPECT_EQ(Read(AppDataDir + "Koszty/2026/paragon.jpg"), "pierwszy");
  EXPECT_EQ(Read(AppDataDir + "Koszty/2026/paragon (2).jpg"), "drugi");
  // The sources are where they were, as they were.
  EXPECT_EQ(Read(first), "pierwszy");
  EXPECT_EQ(Read(second), "drugi");
  EXPECT_EQ(QFileInfo(first).lastModified(), firstTime);
  // No half-made copy is left beside them.
  EXPECT_EQ(QDir(AppDataDir + "Koszty/2026").entryList(QDir::Files | QDir::Hidden).size(), 2);

  auto* list = W<QTreeView>("ListCosts");
  // Sorting by id, descending, puts the last added cost on top, so the click must map the shown
  // row back to the right cost.
  list->sortByColumn(CostsModel::Id, Qt::DescendingOrder);  // the click goes through the sorted rows
  const QModelIndex cell = list->model()->index(0, CostsModel::Attachment);
  // The cell shows only the file name from the stored relative path.
  EXPECT_EQ(cell.data().toString(), "paragon (2).jpg");
  list->scrollTo(cell);
  // The opener receives the absolute path under AppDataDir.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
  EXPECT_EQ(opened_, QStringList({AppDataDir + "Koszty/2026/paragon (2).jpg"}));
  // A click elsewhere in the row opens nothing.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(0, CostsModel::Description)).center());
  EXPECT_EQ(opened_.size(), 1);
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// "Popraw" loads the cost, the button reads "Zapisz"; "Usuń" asks first, defaulting to no; both
// changes are kept in the history with the values before and after.
TEST_F(CostsTest, ChangesAndRemovalsAreAskedAndKeptInTheHistory) {
  Open();
  const QString scan = WriteFile("faktura.pdf", "pdf");
  Entry e;
  e.attachment = scan;
  Add(e);
  ASSERT_EQ(store::allCosts().size(), 1u);
  const qint64 id = store::allCosts()[0].id;

  // Row 0 is the only cost.
  Select(0);
  Click("Button_EditCost");
  auto* add = W<QPushButton>("Button_AddCost");
  EXPECT_EQ(add->text(), "Zapisz");
  EXPECT_EQ(W<QLineEdit>("Edit_CostDescription")->text(), "Kartony 30x20");
  EXPECT_EQ(W<FloatSpinEdit>("FSE_CostAmount")->typedScaled(), 1230);
  // The attachment field shows the stored relative path, not the original source.
  EXPECT_EQ(W<QLineEdit>("Edit_CostAttachment")->text(), "Koszty/2026/faktura.pdf");
  W<FloatSpinEdit>("FSE_CostAmount")->findChild<QLineEdit*>()->setText("13,50");
  // The same button now saves over the loaded cost, keeping its id, and then gets its label back.
  Click("Button_AddCost");
  EXPECT_EQ(add->text(), "Dodaj");
  ASSERT_EQ(store::allCosts().size(), 1u);
  const store::CostRow changed = store::allCosts()[0];
  EXPECT_EQ(changed.id, id);
  EXPECT_EQ(changed.values.amount, 1350);
  // The kept copy stays the one copy.
  EXPECT_EQ(changed.values.attachment, "Koszty/2026/faktura.pdf");
  EXPECT_EQ(QDir(AppDataDir + "Koszty/2026").entryList(QDir::Files).size(), 1);

  Select(0);
  // The first question is declined, so the cost stays.
  recorder_.answers = {false};
  Click("Button_DeleteCost");
  EXPECT_EQ(recorder_.questions, QStringList({QString("Usunąć koszt nr %1?").arg(id)}));
  EXPECT_EQ(store::allCosts().size(), 1u);
  // No answer is queued for the second press, and the cost is removed.
  Select(0);
  Click("Button_DeleteCost");
  EXPECT_TRUE(store::allCosts().empty());
  EXPECT_TRUE(ListRows().isEmpty());

  // History lists the newest change first: the removal, then the edit. Column 2 holds the cost id,
  // column 3 the values before and column 4 the values after.
  Click("Button_CostPageHistory");
  const QAbstractItemModel* history = W<QTreeView>("ListCostHistory")->model();
  ASSERT_EQ(history->rowCount(), 2);
  EXPECT_EQ(history->index(0, 1).data().toString(), "Usunięcie");
  EXPECT_EQ(history->index(1, 1).data().toString(), "Poprawa");
  EXPECT_EQ(history->index(1, 2).data().toString(), QString::number(id));
  EXPECT_TRUE(history->index(1, 3).data().toString().contains("Kwota: 12,30"));
  EXPECT_TRUE(history->index(1, 4).data().toString().contains("Kwota: 13,50"));
  // The removal's before-values are the ones left by the edit.
  EXPECT_TRUE(history->index(0, 3).data().toString().contains("Kwota: 13,50"));
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// "Szukaj" narrows by dates, category and text (letter case and Polish letters as typed), and
// "Sumuj" adds what the list shows.
TEST_F(CostsTest, SearchNarrowsByDatesCategoryAndTextAndSumAddsTheListedCosts) {
  // Costs are recorded straight into the store before Open, so the first list holds all four.
  const auto day = [](int m, int d) { return enc::dateToSeconds(QDate(2026, m, d)); };
  store::recordCost({day(1, 5), "P/1", "Sklep", 0, "Śruby M8", 1050, "Materiały i surowce", ""});
  store::recordCost({day(2, 7), "P/2", "Poczta", 0, "Wysyłka paczki", 1899, "Wysyłka", ""});
  store::recordCost({day(4, 1), "FV/3", "Serwis", 0, "Prowizja za marzec", 2551, "Opłaty i prowizje", ""});
  store::recordCost({day(4, 2), "FV/4", "Hurtownia śrub", 0, "Nakrętki", 700, "Materiały i surowce", ""});
  Open();
  EXPECT_EQ(ListRows().size(), 4);
  Click("Button_SumCosts");
  // 1050 + 1899 + 2551 + 700 hundredths is 6200, shown as 62,00.
  EXPECT_EQ(W<QLineEdit>("Edt_CostSum")->text(), "62,00");

  Click("Button_CostPageSearch");
  auto* from = W<DatePicker>("Dt_CostFrom");
  auto* to = W<DatePicker>("Dt_CostTo");
  auto* category = W<QComboBox>("Cmb_CostSearchCategory");
  auto* text = W<QLineEdit>("Edit_CostSearchText");
  // The first search category stands for all categories.
  EXPECT_EQ(category->itemText(0), "(wszystkie)");
  struct Case {
    QDate from, to;
    QString category, text;
    QStringList documents;
    QString sum;
  } cases[] = {
      {{2026, 1, 1}, {2026, 12, 31}, "(wszystkie)", "", {"P/1", "P/2", "FV/3", "FV/4"}, "62,00"},
      {{2026, 1, 6}, {2026, 4, 1}, "(wszystkie)", "", {"P/2", "FV/3"}, "44,50"},
      {{2026, 1, 1}, {2026, 12, 31}, "Materiały i surowce", "", {"P/1", "FV/4"}, "17,50"},
      {{2026, 1, 1}, {2026, 12, 31}, "(wszystkie)", "ŚRUB", {"P/1", "FV/4"}, "17,50"},
      {{2026, 1, 1}, {2026, 3, 31}, "Materiały i surowce", "śrub", {"P/1"}, "10,50"},
      {{2026, 1, 1}, {2026, 12, 31}, "Wysyłka", "prowizja", {}, "0,00"},
  };
  // Date ranges include both ends, so 2026-01-06 to 2026-04-01 keeps P/2 and FV/3: 1899 + 2551 =
  // 4450, shown as 44,50. Upper-case ŚRUB finds both the description Śruby and the seller
  // containing śrub, so text matches any letter case, Polish letters included, across description
  // and seller.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category.toStdString() + " " + c.text.toStdString());
    from->setSelectedDate(c.from);
    to->setSelectedDate(c.to);
    // findText picks the item by its text, so each case names a category as it is shown.
    category->setCurrentIndex(category->findText(c.category));
    text->setText(c.text);
    Click("Button_SearchCosts");
    QStringList documents;
    // Section 2 of a row is the document column.
    for (const QString& row : ListRows()) documents << row.section('|', 2, 2);
    EXPECT_EQ(documents, c.documents);
    // A new search clears the previous sum; a sum appears only after Sumuj is pressed.
    EXPECT_TRUE(W<QLineEdit>("Edt_CostSum")->text().isEmpty());
    Click("Button_SumCosts");
    EXPECT_EQ(W<QLineEdit>("Edt_CostSum")->text(), c.sum);
  }
  // The quick filter narrows what is shown, and the sum follows it.
  from->setSelectedDate({2026, 1, 1});
  to->setSelectedDate({2026, 12, 31});
  category->setCurrentIndex(0);
  text->clear();
  Click("Button_SearchCosts");
  // The quick filter is typed without a new search. Only the cost whose seller contains poczta, in
  // any case, stays shown, so the sum is 18,99.
  frame_->findChild<QLineEdit*>("Edit_QuickFilter")->setText("poczta");
  Click("Button_SumCosts");
  EXPECT_EQ(W<QLineEdit>("Edt_CostSum")->text(), "18,99");
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// The year's page: a quarter with a loss, the year's own income, the year changed; the files
// written where the register's go.
TEST_F(CostsTest, TheYearSummaryShowsQuartersAndTheYearAndWritesItsFiles) {
  const auto day = [](int y, int m, int d) { return enc::dateToSeconds(QDate(y, m, d)); };
  // One sale in the first quarter and one in the third; the summary counts each as 100,00 of
  // income.
  store::recordSale({day(2026, 2, 10), 10000, 1000, 0, 0, "Kubek", "Sztuka"});
  store::recordSale({day(2026, 8, 1), 5000, 2000, 0, 0, "Miska", "Sztuka"});
  // Costs of 40,00 in the first quarter and 150,00 in the second. The 9,99 cost dated 2025-12-31
  // counts only toward 2025.
  store::recordCost({day(2026, 2, 11), "", "", 0, "Glina", 4000, "Materiały i surowce", ""});
  store::recordCost({day(2026, 5, 20), "", "", 0, "Piec", 15000, "Narzędzia i wyposażenie", ""});
  store::recordCost({day(2025, 12, 31), "", "", 0, "Szkliwo", 999, "Materiały i surowce", ""});
  Open();
  Click("Button_CostPageSummary");
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget(), W<QWidget>("Page_YearSummary"));
  auto* year = W<QSpinBox>("SP_SummaryYear");
  // The year starts at the current one and is set to 2026 to show these rows.
  EXPECT_EQ(year->value(), QDate::currentDate().year());
  year->setValue(2026);
  // Each row holds income, costs, income less costs (never below 0,00) and a loss note. The second
  // quarter has 150,00 of costs and no income, so it shows 0,00 and Strata 150,00. The year nets
  // 200,00 − 190,00 = 10,00 with no loss note.
  EXPECT_EQ(SummaryRows(), QStringList({"I kwartał|100,00|40,00|60,00|", "II kwartał|0,00|150,00|0,00|Strata 150,00",
                                        "III kwartał|100,00|0,00|100,00|", "IV kwartał|0,00|0,00|0,00|",
                                        "Rok 2026|200,00|190,00|10,00|"}));
  year->setValue(2025);
  // 2025 holds only the 9,99 cost, so its year row shows a loss.
  EXPECT_EQ(SummaryRows().last(), "Rok 2025|0,00|9,99|0,00|Strata 9,99");
  EXPECT_TRUE(W<QLabel>("Lbl_SummaryTaxReturn")
                  ->text()
                  .contains("PIT-36, przychody z innych źródeł: przychód, koszty uzyskania przychodu, dochód"));

  year->setValue(2026);
  // The CSV uses semicolons and is written to DocumentsDir under the year's name. The last message
  // gives its path in native form.
  Click("Button_SummaryCsv");
  const QString csv = DocumentsDir() + "podsumowanie_2026.csv";
  ASSERT_TRUE(QFileInfo::exists(csv));
  EXPECT_EQ(recorder_.messages.last(), "Zapisano podsumowanie roku w pliku:\n" + QDir::toNativeSeparators(csv));
  EXPECT_TRUE(Read(csv).contains("Rok 2026;200,00;190,00;10,00;"));

  // The converter is swapped for copyingConverter, so the file opened as the PDF holds the HTML
  // given for conversion and its text can be checked. The saved program is restored straight after
  // the click, before any check can stop the test.
  const QString saved = pdfConverterProgram;
  pdfConverterProgram = copyingConverter(HomePath());
  Click("Button_SummaryPdf");
  pdfConverterProgram = saved;
  EXPECT_EQ(opened_, QStringList({DocumentsDir() + "podsumowanie_2026.pdf"}));
  const QString html = QString::fromUtf8(Read(opened_.value(0)));
  EXPECT_TRUE(html.contains("Podsumowanie roku 2026")) << html.left(300).toStdString();
  EXPECT_TRUE(html.contains("<td class=\"num\">150,00</td>")) << html.toStdString();
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
}
