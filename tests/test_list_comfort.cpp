/*
 * These are GUI tests for the sale register frame and the donations frame, run through real widget
 * events and the frames' own slots. ListComfortTest opens a sized, shown sale frame and stores
 * five sales before the first load. Its helpers read cells through the view's model, which
 * reflects sorting and the quick filter, and through Model(), which holds everything loaded. Later
 * tests destroy the frame and build it again to check what it kept in the user settings file. The
 * donations tests repeat the sorting, filter, copy and persistence checks on a second frame.
 */
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "base/encodings.h"
#include "controls/date_picker.h"
#include "controls/flat_button.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "donations/donations_model.h"
#include "donations/frm_donations.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/recording/new_sale_page.h"
#include "sale/sales_model.h"
#include "store/donations_store.h"
#include "store/sales_store.h"

// Sorting, the quick filter, copying rows and the keys of the register frames.
namespace {

// Every pair is compared once, and only the sign of the result is checked. Numbers in either
// decimal style come before text, and "12.5" equals "12,5". Letters follow Polish alphabet order,
// so Ś comes after every plain S word and Ż after z.
TEST(ListTools, ShownTextsCompareAsNumbersThenInPolishOrder) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"9", "10", -1},          {"100", "20,5", 1},  {"1 234,5", "999", 1}, {"-3", "2", -1}, {"12.5", "12,5", 0},
      {"5", "Kawa", -1},        {"", "Kawa", -1},    {"Lampa", "Łopata", -1}, {"Łopata", "Młotek", -1},
      {"śruby", "Szydło", 1},   {"2025-04-02", "2025-12-01", -1}, {"zebra", "Żaba", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int r = compareShownTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    // This turns any comparison result into -1, 0 or 1, so only the sign is checked. For example,
    // r = 7 gives 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  // foldPolish lowercases and strips the diacritics. Sorting keeps the full Polish order.
  EXPECT_EQ(foldPolish("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż Śruby"), "acelnoszz acelnoszz sruby");
}

// A drag with the left button as the pointer makes it: press, one move, release.
void Drag(QWidget* w, const QPoint& from, const QPoint& to) {
  // Each event goes through sendEvent, so it is handled before the call returns. The move carries
  // LeftButton in its held buttons, which is how Qt marks a move as a drag.
  QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(w, &press);
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(w, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(w, &release);
}

class ListComfortTest : public FrameTest<TFrame_Sale> {
 protected:
  // The frame must be open before the sales are recorded, because Record reaches the store through
  // the frame's new sale page. InitFrame runs last, so the first load sees all five rows.
  void SetUp() override {
    FrameTest::SetUp();
    OpenFrame();
    // Loaded newest first: ids 5 … 1.
    Record(QDate(2025, 4, 1), 900, 1000, "Śruby M8");
    Record(QDate(2025, 12, 1), 10000, 1000, "Kawa ziarnista");
    Record(QDate(2025, 4, 2), 2000, 1500, "Łopata");
    // Only this sale has a NIP. The filter and document-check tests depend on that.
    Record(QDate(2025, 1, 15), 1050, 1000, "Lampa", 5260250274);
    Record(QDate(2025, 4, 2), 500, 1000, "sruby drobne");
    frame_->InitFrame();
  }
  // The module's frame as the main window opens it, before its first load.
  void OpenFrame() {
    // Showing the frame and handling pending events gives the list real geometry before InitFrame.
    // The width tests compare against the viewport width.
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    QApplication::processEvents();
  }
  void Record(const QDate& day, qint64 grosz, qint64 thousandths, const char* product, qint64 nip = 0) {
    // Amounts are in grosz and quantities in thousandths. For example, 900 shows as "9" and 1500
    // shows as "1,5".
    frame_->newSalePage()->InsertSale(enc::dateToSeconds(day), grosz, thousandths, 0, nip, QString::fromUtf8(product), "Sztuka");
  }
  QTreeView* List() { return W<QTreeView>("ListView2"); }
  std::vector<int> Widths() {
    std::vector<int> widths;
    for (int c = 0; c < SalesModel::ColumnCount; ++c) widths.push_back(List()->columnWidth(c));
    return widths;
  }
  int OthersWidth(int column) {
    int sum = 0;
    for (int c = 0; c < SalesModel::ColumnCount; ++c)
      if (c != column) sum += List()->columnWidth(c);
    return sum;
  }
  // Drags the right edge of a column's caption by dx, as the user widens or narrows it.
  void DragColumnEdge(int column, int dx) {
    QHeaderView* header = List()->header();
    // The last pixel of the section is where the header offers a resize. For example, a section at
    // 100 with width 80 gives an edge at 179.
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    Drag(header->viewport(), QPoint(edge, header->height() / 2), QPoint(edge + dx, header->height() / 2));
  }
  void DragSplitter(int dy) {
    // Handle 1 sits between the list and the lower panel. A negative dy moves it up, which makes
    // panel 1 taller.
    QSplitterHandle* handle = W<QSplitter>("Splitter_ListPanel")->handle(1);
    const QPoint middle = handle->rect().center();
    Drag(handle, middle, middle + QPoint(0, dy));
  }
  // The view's model is read, so the result follows the current sort and filter. Model() instead
  // returns every loaded row in load order.
  QStringList Column(int column) {
    QStringList out;
    for (int r = 0; r < List()->model()->rowCount(); ++r) out << List()->model()->index(r, column).data().toString();
    return out;
  }
  void ClickHeader(int column) {
    QHeaderView* header = List()->header();
    // The click lands 5 px inside the left side of the section, away from the resize edge, so it
    // sorts instead of resizing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  void Filter(const QString& text) { W<QLineEdit>("Edit_QuickFilter")->setText(text); }
  SalesModel* Model() { return frame_->sales(); }
  // This searches the source model, not the view, so it finds rows that are filtered out. It
  // returns -1 when no product matches.
  int ModelRowOf(const char* product) {
    for (int r = 0; r < Model()->rowCount(); ++r)
      if (Model()->cellText(r, SalesModel::ColProduct) == QString::fromUtf8(product)) return r;
    return -1;
  }
};
}  // namespace

TEST_F(ListComfortTest, HeadersSortNumbersDatesAndNamesAndTheLoadOrderComesFirst) {
  // Sales were recorded as ids 1 to 5 and load newest first.
  EXPECT_EQ(Column(SalesModel::ColId), QStringList({"5", "4", "3", "2", "1"}));
  ClickHeader(SalesModel::ColAmount);
  // 500, 900, 1050, 2000 and 10000 grosz show as 5, 9, 10,5, 20 and 100. They sort as numbers, not
  // as text.
  EXPECT_EQ(Column(SalesModel::ColAmount), QStringList({"5", "9", "10,5", "20", "100"}));
  EXPECT_EQ(List()->header()->sortIndicatorSection(), SalesModel::ColAmount);
  ClickHeader(SalesModel::ColAmount);
  EXPECT_EQ(Column(SalesModel::ColAmount), QStringList({"100", "20", "10,5", "9", "5"}));
  ClickHeader(SalesModel::ColDate);
  EXPECT_EQ(Column(SalesModel::ColDate),
            QStringList({"2025-01-15", "2025-04-01", "2025-04-02", "2025-04-02", "2025-12-01"}));
  // Plain "sruby" sorts before "Śruby", following Polish letter order and not the folded text.
  ClickHeader(SalesModel::ColProduct);
  EXPECT_EQ(Column(SalesModel::ColProduct),
            QStringList({"Kawa ziarnista", "Lampa", "Łopata", "sruby drobne", "Śruby M8"}));
  // A reload keeps the chosen order.
  frame_->LoadSales();
  EXPECT_EQ(Column(SalesModel::ColProduct).first(), "Kawa ziarnista");
  // Other lists sort too: the buyers, the documents, the history, the limits.
  for (const char* name : {"ListBuyers", "ListDocuments", "ListHistory", "ListView3", "ListImportPreview"}) {
    QHeaderView* header = W<QTreeView>(name)->header();
    EXPECT_TRUE(header->sectionsClickable() && header->isSortIndicatorShown()) << name;
  }
}

TEST_F(ListComfortTest, QuickFilterFoldsPolishLettersNeedsEveryWordAndKeepsTickedRows) {
  Filter("sruby");
  // Case and diacritics are folded, so "sruby" finds both "sruby drobne" and "Śruby M8".
  EXPECT_EQ(Column(SalesModel::ColProduct), QStringList({"sruby drobne", "Śruby M8"}));
  Filter("ŚRUBY m8");
  EXPECT_EQ(Column(SalesModel::ColProduct), QStringList({"Śruby M8"}));
  // Words match in any column: the date and the NIP too.
  Filter("2025-04-02 łop");
  EXPECT_EQ(Column(SalesModel::ColProduct), QStringList({"Łopata"}));
  Filter("5260250274");
  EXPECT_EQ(Column(SalesModel::ColProduct), QStringList({"Lampa"}));

  // "Sumuj" adds what is shown.
  Filter("sruby");
  Click("BCButtonFocus7");
  // Only the two shown rows are summed: 9 × 1 + 5 × 1 = 14,00.
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "14,00");
  // A ticked row stays when the filter would hide it.
  Model()->setTicked(ModelRowOf("Kawa ziarnista"), true);
  Filter("sruby");
  // The text is already "sruby", and setting the same text emits no change. The trailing space
  // changes the text without adding a word, so the filter runs again after the tick.
  Filter("sruby ");
  EXPECT_EQ(Column(SalesModel::ColProduct), QStringList({"sruby drobne", "Kawa ziarnista", "Śruby M8"}));
  Filter("");
  EXPECT_EQ(List()->model()->rowCount(), 5);
  Click("BCButtonFocus7");
  // All five rows: 9 + 100 + 20 × 1,5 + 10,5 × 1 + 5 = 154,50.
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "154,50");
  // The search is not changed by the filter; the filter narrows its result.
  Filter("kawa");
  Click("BCButtonFocus6");
  W<DatePicker>("Dt_From")->setSelectedDate(QDate(2025, 1, 1));
  W<DatePicker>("DT_To")->setSelectedDate(QDate(2025, 12, 31));
  W<QLineEdit>("Edit_SearchName")->setText("%");
  Click("Button2");
  // The search reloaded all five sales into the model, but the quick filter "kawa" still hides all
  // but one.
  EXPECT_EQ(Model()->rowCount(), 5);
  EXPECT_EQ(Column(SalesModel::ColProduct), QStringList({"Kawa ziarnista"}));
}

TEST_F(ListComfortTest, TheDocumentChecksWalkTheLoadedOrderWhateverIsShown) {
  // Two dates ticked: the message names them in the order the list was loaded, sorted or not.
  ClickHeader(SalesModel::ColDate);
  // Łopata is sale 3 and Lampa is sale 4. Both stay visible after the "kawa" filter because they
  // are ticked.
  Model()->setTicked(ModelRowOf("Łopata"), true);
  Model()->setTicked(ModelRowOf("Lampa"), true);
  Filter("kawa");
  frame_->BCButtonFocus8Click();
  W<QPlainTextEdit>("Memo1")->setPlainText("Bolek");
  W<DatePicker>("Dt_Doc")->setSelectedDate(QDate(2025, 12, 31));
  Click("Button4");
  // In load order sale 4 comes before sale 3. So sale 4 is the reference, and sale 3 is the one
  // named as differing in both date and NIP.
  EXPECT_EQ(recorder_.messages,
            QStringList({"Niezgodne daty", "Niezgodne numery NIP",
                         "Sprzedaż nr 3: data inna niż w sprzedaży nr 4. Sprzedaż nr 3: NIP inny niż w sprzedaży nr 4."}));
}

// The filter reads a row's texts in one go; they must be exactly what the cells show.
TEST_F(ListComfortTest, TheFiltersRowTextIsWhatTheCellsShow) {
  // The values include the ends of the 32-bit range, negative numbers and fractional quantities.
  // The dates step back 4000 days from 2038-01-19, and the product holds a tab.
  const qint64 amounts[] = {1, 10, 105, -5, 100000, 2147483647, -2147483647};
  const qint64 quantities[] = {1, 333, 1500, 1000, 2147483647, -1, 10};
  for (size_t i = 0; i < std::size(amounts); ++i)
    frame_->newSalePage()->InsertSale(enc::dateToSeconds(QDate(2038, 1, 19).addDays(-static_cast<int>(i) * 4000)), amounts[i],
                       quantities[i], 0, i % 2 ? 5260250274 : 0, "Łopata\tz tabulatorem", "kg");
  // The default locale is saved here and restored after both passes, because the loop changes it
  // for the whole process.
  const QLocale before;
  for (const QLocale& locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale::c()}) {
    QLocale::setDefault(locale);
    frame_->LoadSales();
    for (int r = 0; r < Model()->rowCount(); ++r) {
      QString cells;
      for (int c = 0; c < SalesModel::ColumnCount; ++c) cells += Model()->cellText(r, c) + u'\t';
      // Every cell, the last one included, is followed by a tab. This holds in both the Polish and
      // the C locale.
      EXPECT_EQ(Model()->rowText(r), cells) << locale.name().toStdString();
    }
  }
  QLocale::setDefault(before);
}

TEST_F(ListComfortTest, CopyTakesTheSelectedRowsWithTheirCaptions) {
  // Sorting by product puts Kawa, Lampa and Łopata first. Rows 0 and 2 are therefore Kawa and
  // Łopata.
  ClickHeader(SalesModel::ColProduct);
  QTreeView* list = List();
  list->setFocus();
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->model()->index(2, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Clearing first proves that the text checked below comes from this copy.
  QApplication::clipboard()->clear();
  QTest::keySequence(list, QKeySequence::Copy);
  // A caption line comes first, then one line per selected row in view order. Empty NIP and
  // account cells still keep their tabs.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "ID\tData\tKwota\tIlość\tRazem\tVat\tProdukt\tNIP\tRachunek\n"
            "2\t2025-12-01\t100\t1\t100\t0\tKawa ziarnista\t\t\n"
            "3\t2025-04-02\t20\t1,5\t30\t0\tŁopata\t\t\n");
  // Nothing selected leaves the clipboard alone.
  list->clearSelection();
  QTest::keySequence(list, QKeySequence::Copy);
  // The earlier copy is still there, so the empty copy wrote nothing.
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("ID\t"));
}

TEST_F(ListComfortTest, EnterAddsEscapeCancelsAndTheOpenPageButtonLooksPressed) {
  Click("BCButtonFocus5");
  EXPECT_TRUE(W<FlatButton>("BCButtonFocus5")->isCurrent());
  EXPECT_FALSE(W<FlatButton>("BCButtonFocus9")->isCurrent());
  W<FloatSpinEdit>("FSE_NewAmount")->setValue(3);
  W<FloatSpinEdit>("SP_Quantity")->setValue(1);
  auto* product = W<QLineEdit>("Edit_NewProduct");
  product->setText("Młotek");
  product->setFocus();
  // Return in the product field adds the sale. The short wait lets any queued work finish before
  // the checks.
  QTest::keyClick(product, Qt::Key_Return);
  QTest::qWait(20);
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  ASSERT_EQ(Model()->rowCount(), 6);
  // The new sale is the newest one, so it loads as model row 0.
  EXPECT_EQ(Model()->cellText(0, SalesModel::ColProduct), "Młotek");

  // Escape leaves an edit without storing it.
  List()->selectionModel()->select(List()->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Click("Button_EditSale");
  ASSERT_TRUE(W<QAbstractButton>("Button_SaveSale")->isVisible());
  product->setText("Młotek duży");
  // After Escape the edit closes and the stored row keeps "Młotek", with no seventh row.
  QTest::keyClick(product, Qt::Key_Escape);
  QTest::qWait(20);
  EXPECT_FALSE(W<QAbstractButton>("Button_SaveSale")->isVisible());
  EXPECT_EQ(Model()->cellText(0, SalesModel::ColProduct), "Młotek");
  EXPECT_EQ(Model()->rowCount(), 6);

  Click("BCButtonFocus9");
  EXPECT_TRUE(W<FlatButton>("BCButtonFocus9")->isCurrent());
  EXPECT_FALSE(W<FlatButton>("BCButtonFocus5")->isCurrent());
  Click("Button_Buyers");
  EXPECT_TRUE(W<FlatButton>("Button_Buyers")->isCurrent());
}

TEST_F(ListComfortTest, ASearchThatFindsNothingSaysSo) {
  auto* note = W<QLabel>("Lbl_NoSalesFound");
  EXPECT_FALSE(note->isVisible());
  Click("BCButtonFocus6");
  W<DatePicker>("Dt_From")->setSelectedDate(QDate(2030, 1, 1));
  W<DatePicker>("DT_To")->setSelectedDate(QDate(2030, 12, 31));
  Click("Button2");
  EXPECT_EQ(Model()->rowCount(), 0);
  // The note appears only after a search that returns no rows. A plain LoadSales hides it again.
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "Brak sprzedaży spełniających warunki.");
  frame_->LoadSales();
  EXPECT_FALSE(note->isVisible());
}

// The product takes the room the other columns leave, and follows the list's width; the others
// keep theirs. A width the user drags wins over the stretch.
TEST_F(ListComfortTest, TheProductColumnFillsTheListUntilItsWidthIsDragged) {
  QTreeView* list = List();
  const int product = SalesModel::ColProduct;
  const std::vector<int> before = Widths();
  // The product column takes exactly what the other columns leave of the viewport, and on this
  // window that is more than its scaled design width.
  EXPECT_EQ(list->columnWidth(product), list->viewport()->width() - OthersWidth(product));
  EXPECT_GT(list->columnWidth(product), dp(SalesModel::designWidth(product)));

  frame_->resize(1354, 752);
  QApplication::processEvents();
  // All 200 extra pixels of width go to the product column, and the other columns keep their
  // widths.
  EXPECT_EQ(list->columnWidth(product), before[product] + 200);
  for (int c = 0; c < SalesModel::ColumnCount; ++c) {
    if (c != product) {
      EXPECT_EQ(list->columnWidth(c), before[static_cast<size_t>(c)]) << c;
    }
  }
  // Another column widened by hand: the product gives the room, the list still fits.
  DragColumnEdge(SalesModel::ColNip, 30);
  EXPECT_EQ(list->columnWidth(SalesModel::ColNip), before[SalesModel::ColNip] + 30);
  // The 30 pixels added to the NIP column come out of the product column, so the row still fits
  // the viewport.
  EXPECT_EQ(list->columnWidth(product), list->viewport()->width() - OthersWidth(product));
  // A narrow window never squeezes the product below its design width.
  frame_->resize(620, 752);
  QApplication::processEvents();
  // This confirms the window is narrow enough that the stretch would go below the design width, so
  // the next check has something to test.
  ASSERT_LT(list->viewport()->width() - OthersWidth(product), dp(SalesModel::designWidth(product)));
  EXPECT_EQ(list->columnWidth(product), dp(SalesModel::designWidth(product)));

  // The product's own edge dragged: that width holds whatever the window does.
  frame_->resize(1154, 752);
  QApplication::processEvents();
  DragColumnEdge(product, -100);
  const int dragged = list->columnWidth(product);
  // The product starts 30 pixels narrower because NIP kept its dragged +30, then loses the 100
  // pixels dragged here.
  EXPECT_EQ(dragged, before[product] - 30 - 100);
  frame_->resize(1354, 752);
  QApplication::processEvents();
  EXPECT_EQ(list->columnWidth(product), dragged);

  // A right click on the captions brings the design widths and the stretch back.
  QHeaderView* header = list->header();
  // The signal is emitted directly at a point on the header, and the menu is then found as a named
  // child of the header.
  emit header->customContextMenuRequested(QPoint(5, 5));
  auto* menu = header->findChild<QMenu*>("Menu_ListColumns");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Przywróć domyślne szerokości kolumn");
  menu->actions()[0]->trigger();
  menu->close();
  // Resetting restores NIP to its design width and turns the product stretch back on.
  EXPECT_EQ(list->columnWidth(SalesModel::ColNip), dp(SalesModel::designWidth(SalesModel::ColNip)));
  EXPECT_EQ(list->columnWidth(product), list->viewport()->width() - OthersWidth(product));
}

// What the user made of the list comes back at the next opening of the module, also after a
// restart: the frame is made anew and reads a settings file it did not write itself.
TEST_F(ListComfortTest, ColumnWidthsSortSplitterAndFilterComeBackAtTheNextOpening) {
  DragColumnEdge(SalesModel::ColNip, 40);
  DragColumnEdge(SalesModel::ColDate, -20);
  ClickHeader(SalesModel::ColAmount);
  // A second click on the same caption turns the order to descending.
  ClickHeader(SalesModel::ColAmount);
  auto* splitter = W<QSplitter>("Splitter_ListPanel");
  const int panelBefore = splitter->sizes().value(1);
  DragSplitter(-60);
  const int panel = splitter->sizes().value(1);
  EXPECT_GT(panel, panelBefore);
  Filter("sruby");
  const std::vector<int> widths = Widths();
  // Destroying the frame writes the settings. The block below reads them straight from the file.
  frame_.reset();

  {
    const QSettings settings(userSettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Frame_Sale/quickFilter").toString(), "sruby");
    EXPECT_EQ(settings.value("Frame_Sale/sortColumn").toInt(), SalesModel::ColAmount);
    EXPECT_EQ(settings.value("Frame_Sale/sortOrder").toString(), "descending");
    EXPECT_EQ(settings.value("Frame_Sale/panelHeight").toInt(), panel);
  }

  OpenFrame();
  frame_->InitFrame();
  EXPECT_EQ(Widths(), widths);
  EXPECT_EQ(List()->header()->sortIndicatorSection(), SalesModel::ColAmount);
  EXPECT_EQ(List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(W<QSplitter>("Splitter_ListPanel")->sizes().value(1), panel);
  EXPECT_EQ(W<QLineEdit>("Edit_QuickFilter")->text(), "sruby");
  // The filter leaves the two "sruby" rows, and they show in descending amount order: 9, then 5.
  EXPECT_EQ(Column(SalesModel::ColAmount), QStringList({"9", "5"}));

  // The product still stretches when its width was never dragged.
  frame_->resize(1354, 752);
  QApplication::processEvents();
  // Only NIP and date were dragged, so the product column still takes all 200 extra pixels.
  EXPECT_EQ(List()->columnWidth(SalesModel::ColProduct), widths[SalesModel::ColProduct] + 200);
  // Unsorted and unfiltered again, and so it opens the next time.
  List()->header()->setSortIndicator(-1, Qt::AscendingOrder);
  Filter("");
  frame_.reset();
  OpenFrame();
  frame_->InitFrame();
  EXPECT_EQ(Column(SalesModel::ColId), QStringList({"5", "4", "3", "2", "1"}));
  EXPECT_TRUE(W<QLineEdit>("Edit_QuickFilter")->text().isEmpty());
}

// A width kept from an earlier version with other columns, or a broken entry, is passed over.
TEST_F(ListComfortTest, SettingsThatDoNotFitTheListAreIgnored) {
  const std::vector<int> design = Widths();
  frame_.reset();
  {
    QSettings settings(userSettingsFile(), QSettings::IniFormat);
    // Three widths do not match the column count, 42 is not a column and "dużo" is not a number,
    // so all three entries must be passed over.
    settings.setValue("Frame_Sale/columnWidths", QStringList({"10", "20", "30"}));
    settings.setValue("Frame_Sale/sortColumn", 42);
    settings.setValue("Frame_Sale/panelHeight", "dużo");
  }
  OpenFrame();
  frame_->InitFrame();
  // The design widths and the load order stay, as if nothing had been stored.
  EXPECT_EQ(Widths(), design);
  EXPECT_EQ(Column(SalesModel::ColId), QStringList({"5", "4", "3", "2", "1"}));
}

// At the frame's design size every toolbar button shows whole, in both rows.
TEST_F(ListComfortTest, NothingInTheToolbarsClipsAtTheDesignSize) {
  for (double width : {1154.0, 1000.0}) {
    frame_->resize(static_cast<int>(width), 752);
    QApplication::processEvents();
    for (FlatButton* b : frame_->findChildren<FlatButton*>()) {
      if (!b->isVisible()) continue;
      SCOPED_TRACE(b->objectName().toStdString());
      // The button's rectangle is mapped into frame coordinates so its right edge can be checked
      // against the frame's width.
      const QRect inFrame(b->mapTo(frame_.get(), QPoint(0, 0)), b->size());
      EXPECT_LE(inFrame.right(), frame_->width() - 1);
      // The button must also be wide enough for its whole caption at the current font.
      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
    }
  }
}

// This fixture adds nothing of its own. Each donations test builds and loads its own frame.
class DonationsListComfortTest : public FrameTest<TFrame_Donations> {};

TEST_F(DonationsListComfortTest, SortsFiltersAndCopies) {
  const qint32 day = static_cast<qint32>(enc::dateToSeconds(QDate(2025, 4, 1)));
  store::recordDonation({day, 1000, "Żaneta", "z@example.pl", "Zrzutka", ""});
  store::recordDonation({day, 900, "Adam", "a@example.pl", "Przelew", "na książki"});
  store::recordDonation({day, 25000, "Łucja", "l@example.pl", "Zrzutka", ""});
  frame_ = std::make_unique<TFrame_Donations>();
  frame_->resize(1154, 752);
  frame_->show();
  frame_->LoadDonations();
  auto* list = W<QTreeView>("ListView2");
  const auto column = [&](int c) {
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, c).data().toString();
    return out;
  };
  // The order Adam, Żaneta, Łucja matches the amounts 900, 1000 and 25000, not the names.
  list->sortByColumn(2, Qt::AscendingOrder);
  EXPECT_EQ(column(3), QStringList({"Adam", "Żaneta", "Łucja"}));
  list->sortByColumn(3, Qt::AscendingOrder);
  // In Polish letter order Ł comes between A and Ż.
  EXPECT_EQ(column(3), QStringList({"Adam", "Łucja", "Żaneta"}));
  // Both words must match, in any column and with case and Ł folded, so only Łucja's Zrzutka row
  // passes.
  W<QLineEdit>("Edit_QuickFilter")->setText("zrzutka LUCJA");
  EXPECT_EQ(column(3), QStringList({"Łucja"}));
  // "ksiazki" matches the comment "na książki" through the folding.
  W<QLineEdit>("Edit_QuickFilter")->setText("ksiazki");
  ASSERT_EQ(column(3), QStringList({"Adam"}));
  list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The copied row ends with its last fields joined by tabs and a closing newline.
  EXPECT_TRUE(selectedRowsText(list).endsWith("\tAdam\ta@example.pl\tPrzelew\tna książki\n"))
      << selectedRowsText(list).toStdString();
}

// The donations list shares the frame's skeleton: its comment fills the list, and its shape comes
// back at the next opening.
TEST_F(DonationsListComfortTest, KeepsItsShapeAcrossOpenings) {
  const auto open = [this] {
    frame_ = std::make_unique<TFrame_Donations>();
    frame_->resize(1154, 752);
    frame_->show();
    QApplication::processEvents();
    frame_->LoadDonations();
  };
  open();
  auto* list = W<QTreeView>("ListView2");
  int others = 0;
  for (int c = 0; c < DonationsModel::Comment; ++c) others += list->columnWidth(c);
  // Summing the columns before Comment and subtracting from the viewport width shows that Comment
  // takes whatever room is left.
  EXPECT_EQ(list->columnWidth(DonationsModel::Comment), list->viewport()->width() - others);
  // Resizing the section from code counts as a set width and is stored like a drag.
  list->header()->resizeSection(DonationsModel::Name, 211);
  list->sortByColumn(DonationsModel::Amount, Qt::DescendingOrder);
  W<QLineEdit>("Edit_QuickFilter")->setText("zrzutka");
  frame_.reset();
  open();
  list = W<QTreeView>("ListView2");
  // A new frame, built by the same lambda, gets the width, sort and filter back from the settings
  // the old frame wrote.
  EXPECT_EQ(list->columnWidth(DonationsModel::Name), 211);
  EXPECT_EQ(list->header()->sortIndicatorSection(), DonationsModel::Amount);
  EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(W<QLineEdit>("Edit_QuickFilter")->text(), "zrzutka");
}
