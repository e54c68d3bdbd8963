#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

#include "controls/scaling.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/recording/new_sale_page.h"
#include "sale/limits/income_limits.h"
#include "sale/sales_model.h"
#include "store/sales_store.h"

// Importing sales from a CSV export through the sales frame: the file, the detected format in the
// drop-downs, the preview with its states and ticks, and the import.
namespace {

// A Windows-1250 export with tabs, decimal commas and dashed dates: an OK row, a NIP to check, an
// error, and two equal sales of one day.
const QByteArray kShopFile =
    "Data sprzeda\xBFy\tNazwa\tIlo\x9C\xE6\tKwota\tWarto\x9C\xE6\tNIP\r\n"
    "14-12-2026\tZa\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9\t2\t12,50\t25,00\t\r\n"
    "14-12-2026\tKawa\t1\t10,00\t10,00\t5260250275\r\n"
    "31-02-2026\tHerbata\t1\t5,00\t5,00\t\r\n"
    "15-12-2026\tCukier\t1\t3,00\t3,00\t\r\n"
    "15-12-2026\tCukier\t1\t3,00\t3,00\t\r\n";

// Five lines without a header, a quote left open in the third.
const QByteArray kOpenQuoteFile =
    "2026-12-14;Kawa;10,00\n"
    "2026-12-15;Herbata;5,00\n"
    "2026-12-16;\"Cukier;3,00\n"
    "2026-12-17;Mleko;4,00\n"
    "2026-12-18;Miód;20,00\n";
const char* const kColumnChoices[] = {"Cmb_ImportCol_Date",  "Cmb_ImportCol_Product", "Cmb_ImportCol_Quantity",
                                      "Cmb_ImportCol_Price", "Cmb_ImportCol_Total",   "Cmb_ImportCol_Unit",
                                      "Cmb_ImportCol_Nip"};

class SaleImportFrameTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    limits::setClock([] { return QDate(2026, 12, 20); });
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    frame_->InitFrame();
  }
  void TearDown() override {
    limits::setClock(nullptr);
    FrameTest::TearDown();
  }
  QString WriteFile(const char* name, const QByteArray& bytes) {
    const QString path = folder_.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  void Load(const QString& path) {
    Click("Button_Import");
    W<QLineEdit>("Edit_ImportFile")->setText(path);
    Click("Button_ImportLoad");
  }
  QAbstractItemModel* Preview() { return W<QTreeView>("ListImportPreview")->model(); }
  QStringList Column(int column) {
    QStringList texts;
    for (int r = 0; r < Preview()->rowCount(); ++r) texts << Preview()->index(r, column).data().toString();
    return texts;
  }
  QStringList States() { return Column(Preview()->columnCount() - 1); }
  // Every text the page shows: the preview's cells and tooltips, the summary, the messages.
  int TimesShown(const QString& text) {
    int times = 0;
    for (int r = 0; r < Preview()->rowCount(); ++r)
      for (int c = 0; c < Preview()->columnCount(); ++c) times += Preview()->index(r, c).data().toString().count(text);
    times += W<QLabel>("Lbl_ImportSummary")->text().count(text);
    for (const QString& message : recorder_.messages) times += message.count(text);
    return times;
  }
  void Tick(int row) {
    const QModelIndex state = Preview()->index(row, Preview()->columnCount() - 1);
    ASSERT_TRUE(Preview()->flags(state) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(Preview()->setData(state, Qt::Checked, Qt::CheckStateRole));
  }
  void Choose(const char* combo, const QString& text) {
    QComboBox* box = W<QComboBox>(combo);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << combo << " " << text.toStdString();
    box->setCurrentIndex(index);
  }
  // Thousands are grouped with no-break spaces.
  static QString Spaced(QString text) { return text.replace(QChar(0x00A0), u' '); }
  static int SaleCount() { return static_cast<int>(store::allSales().size()); }

  QTemporaryDir folder_;
};
}  // namespace

// The page and its controls under their names and captions.
TEST_F(SaleImportFrameTest, ImportButtonOpensThePageWithItsControls) {
  EXPECT_EQ(W<QAbstractButton>("Button_Import")->text(), "Import");
  Click("Button_Import");
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget()->objectName(), "Page_Import");
  EXPECT_EQ(W<QAbstractButton>("Button_ImportBrowse")->text(), "Wybierz…");
  EXPECT_EQ(W<QAbstractButton>("Button_ImportLoad")->text(), "Wczytaj");
  EXPECT_EQ(W<QAbstractButton>("Button_ImportRun")->text(), "Importuj");
  for (const char* name :
       {"Edit_ImportFile", "Cmb_ImportEncoding", "Cmb_ImportSeparator", "Cmb_ImportDecimal", "Cmb_ImportDateFormat",
        "Cmb_ImportCol_Date", "Cmb_ImportCol_Product", "Cmb_ImportCol_Quantity", "Cmb_ImportCol_Price",
        "Cmb_ImportCol_Total", "Cmb_ImportCol_Unit", "Cmb_ImportCol_Nip", "ListImportPreview"})
    EXPECT_TRUE(W<QWidget>(name)->isVisible()) << name;
}

// Loading shows what was detected in the drop-downs and every row as it would be stored; a
// corrected drop-down reads the file again.
TEST_F(SaleImportFrameTest, LoadingShowsTheDetectedFormatAndThePreview) {
  Load(WriteFile("sklep.csv", kShopFile));
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_EQ(W<QComboBox>("Cmb_ImportEncoding")->currentText(), "Windows-1250");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportSeparator")->currentText(), "Tabulator");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportDecimal")->currentText(), "12,50");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportDateFormat")->currentText(), "DD-MM-RRRR");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Date")->currentText(), "Data sprzedaży");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Product")->currentText(), "Nazwa");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Quantity")->currentText(), "Ilość");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Price")->currentText(), "Kwota");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Total")->currentText(), "Wartość");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Unit")->currentText(), "(brak)");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Nip")->currentText(), "NIP");

  EXPECT_EQ(Column(0), (QStringList{"2026-12-14", "2026-12-14", "31-02-2026", "2026-12-15", "2026-12-15"}));
  EXPECT_EQ(Column(1), (QStringList{"Zażółć gęślą", "Kawa", "Herbata", "Cukier", "Cukier"}));
  EXPECT_EQ(Column(3), (QStringList{"12,5", "10", "5", "3", "3"}));
  EXPECT_EQ(Column(5), (QStringList{"Sztuka", "Sztuka", "Sztuka", "Sztuka", "Sztuka"}));
  EXPECT_EQ(States(),
            (QStringList{"OK", "Uwaga: NIP", "Błąd: „31-02-2026” nie jest datą w formacie DD-MM-RRRR.", "OK", "OK"}));

  // Read as UTF-8 the letters are lost; Windows-1250 again gives them back.
  Choose("Cmb_ImportEncoding", "UTF-8");
  EXPECT_NE(Column(1).front(), "Zażółć gęślą");
  Choose("Cmb_ImportEncoding", "Windows-1250");
  EXPECT_EQ(Column(1).front(), "Zażółć gęślą");
  // Without the NIP column nothing is left to check; with dots for decimals the prices are no numbers.
  Choose("Cmb_ImportCol_Nip", "(brak)");
  EXPECT_EQ(States()[1], "OK");
  Choose("Cmb_ImportDecimal", "12.50");
  EXPECT_EQ(States()[0], "Błąd: „12,50” w polu „Kwota” nie jest liczbą. „25,00” w polu „Razem” nie jest liczbą.");
}

// "Importuj" stores the OK rows and the ticked ones, reloads the list and the limit line, and says
// what it did; the same file again stores nothing new.
TEST_F(SaleImportFrameTest, ImportStoresOkAndTickedRowsOnceAndReportsTheLimit) {
  // The current quarter (limit 10 813,50 zł) is near its limit before the import.
  store::recordSale({enc::dateToSeconds({2026, 10, 1}), 1'080'000, 1000, 0, 0, "Rower", "Sztuka"});
  frame_->newSalePage()->Button1Click();  // refused for its empty product, but shows the limit line as it was
  EXPECT_EQ(Spaced(W<QLabel>("Lbl_LimitStatus")->text()), "Bieżący kwartał: 10 800,00 zł z 10 813,50 zł (99 %)");
  recorder_.messages.clear();
  Load(WriteFile("sklep.csv", kShopFile));
  Tick(1);
  Click("Button_ImportRun");
  EXPECT_EQ(recorder_.messages,
            QStringList{"Zaimportowano 4 sprzedaży, pominięto 1. Przekroczono limit w okresie 2026 Q4."});
  EXPECT_EQ(SaleCount(), 5);
  EXPECT_EQ(frame_->sales()->rowCount(), 5);
  EXPECT_EQ(Spaced(W<QLabel>("Lbl_LimitStatus")->text()), "Bieżący kwartał: 10 841,00 zł z 10 813,50 zł (100 %)");
  EXPECT_EQ(States(), (QStringList{"Duplikat", "Duplikat", "Błąd: „31-02-2026” nie jest datą w formacie DD-MM-RRRR.",
                                   "Duplikat", "Duplikat"}));

  recorder_.messages.clear();
  Tick(0);  // a duplicate, stored again only because it is ticked
  Click("Button_ImportRun");
  EXPECT_EQ(recorder_.messages, QStringList{"Zaimportowano 1 sprzedaży, pominięto 4."});
  Click("Button_ImportRun");
  EXPECT_EQ(recorder_.messages.last(), "Zaimportowano 0 sprzedaży, pominięto 5.");
  EXPECT_EQ(SaleCount(), 6);
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
}

// A file that is not CSV is named in a clear message, leaves no preview and stores nothing; so does
// a path to no file.
TEST_F(SaleImportFrameTest, FileThatIsNotCsvStoresNothing) {
  Load(WriteFile("sklep.csv", kShopFile));
  ASSERT_EQ(Preview()->rowCount(), 5);

  Load(WriteFile("zdjecie.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
  EXPECT_EQ(recorder_.messages, QStringList{"To nie jest plik CSV: plik nie zawiera tekstu, tylko dane binarne."});
  EXPECT_EQ(Preview()->rowCount(), 0);
  Click("Button_ImportRun");
  EXPECT_EQ(recorder_.messages.last(), "Najpierw wczytaj plik przyciskiem „Wczytaj”.");

  Load(folder_.filePath("brak.csv"));
  EXPECT_TRUE(recorder_.messages.last().startsWith("Nie można otworzyć pliku „" + folder_.filePath("brak.csv")))
      << recorder_.messages.last().toStdString();
  Click("Button_ImportRun");
  EXPECT_EQ(SaleCount(), 0);
  EXPECT_EQ(frame_->sales()->rowCount(), 0);
}

// "Wybierz…" puts the chosen file's path into the field.
TEST_F(SaleImportFrameTest, BrowsePutsTheChosenPathIntoTheField) {
  const QString path = WriteFile("sklep.csv", kShopFile);
  recorder_.onDialog = [&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) return int(QDialog::Rejected);
    files->selectFile(path);
    return int(QDialog::Accepted);
  };
  Click("Button_Import");
  Click("Button_ImportBrowse");
  EXPECT_EQ(recorder_.dialogCount, 1);
  EXPECT_EQ(W<QLineEdit>("Edit_ImportFile")->text(), path);
}

// A quote left open in line 3 of 5: the rows above it are offered as usual, the rest of the file is
// one "Błąd" row naming line 3, said once and never imported.
TEST_F(SaleImportFrameTest, QuoteLeftOpenOffersTheRowsAboveIt) {
  Load(WriteFile("sklep.csv", kOpenQuoteFile));
  const QString open = "Błąd: Niezamknięty cudzysłów w wierszu 3. Nie odczytano wierszy 3–5.";
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_EQ(W<QComboBox>("Cmb_ImportSeparator")->currentText(), "Średnik ;");
  EXPECT_EQ(Column(0), (QStringList{"", "", ""}));  // no column chosen yet
  ASSERT_EQ(Preview()->rowCount(), 3);
  EXPECT_EQ(States().last(), open);
  EXPECT_EQ(TimesShown("Niezamknięty cudzysłów"), 1);
  EXPECT_EQ(W<QLabel>("Lbl_ImportSummary")->text(), "Wierszy: 3. OK: 0, błędy: 3, uwagi: 0, duplikaty: 0");

  // No header: the columns are chosen, and the rows above read; the rest stays one error row.
  Choose("Cmb_ImportCol_Date", "Kolumna 1");
  Choose("Cmb_ImportCol_Product", "Kolumna 2");
  Choose("Cmb_ImportCol_Price", "Kolumna 3");
  EXPECT_EQ(Column(0), (QStringList{"2026-12-14", "2026-12-15", "2026-12-16"}));
  EXPECT_EQ(Column(1), (QStringList{"Kawa", "Herbata", "\"Cukier"}));
  EXPECT_EQ(States(), (QStringList{"OK", "OK", open}));
  EXPECT_EQ(TimesShown("Niezamknięty cudzysłów"), 1);
  EXPECT_EQ(Preview()->flags(Preview()->index(2, Preview()->columnCount() - 1)) & Qt::ItemIsUserCheckable,
            Qt::NoItemFlags);

  Click("Button_ImportRun");
  EXPECT_EQ(recorder_.messages, QStringList{"Zaimportowano 2 sprzedaży, pominięto 1."});
  EXPECT_EQ(SaleCount(), 2);
  EXPECT_EQ(States(), (QStringList{"Duplikat", "Duplikat", open}));
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
}

// A load that fails leaves no column choice of the file before it in the drop-downs, and no
// preview; a file that loads afterwards offers its own columns.
TEST_F(SaleImportFrameTest, FailedLoadClearsTheColumnChoices) {
  const QString shop = WriteFile("sklep.csv", kShopFile);
  const auto expectCleared = [&](const char* after) {
    SCOPED_TRACE(after);
    for (const char* name : kColumnChoices) {
      EXPECT_EQ(W<QComboBox>(name)->count(), 0) << name;
      EXPECT_EQ(W<QComboBox>(name)->currentText(), "") << name;
    }
    EXPECT_EQ(Preview()->rowCount(), 0);
    EXPECT_EQ(W<QLabel>("Lbl_ImportSummary")->text(), "");
  };
  Load(shop);
  ASSERT_EQ(W<QComboBox>("Cmb_ImportCol_Date")->count(), 7);
  ASSERT_EQ(W<QComboBox>("Cmb_ImportCol_Date")->currentText(), "Data sprzedaży");

  Load(WriteFile("zestawienie.pdf", "%PDF-1.7\n"));
  EXPECT_EQ(recorder_.messages.size(), 1);
  expectCleared("a refused file");

  Load(shop);
  Load(folder_.filePath("brak.csv"));
  EXPECT_EQ(recorder_.messages.size(), 2);
  expectCleared("a missing file");

  Load(shop);
  Load("");
  EXPECT_EQ(recorder_.messages.size(), 3);
  expectCleared("no path");

  Load(WriteFile("zamowienia.csv", "Data zamówienia;Tytuł;Cena brutto\n2026-12-14;Kubek;12,50\n"));
  EXPECT_EQ(recorder_.messages.size(), 3);
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Date")->count(), 4);
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Date")->currentText(), "Data zamówienia");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Product")->currentText(), "Tytuł");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Price")->currentText(), "Cena brutto");
  EXPECT_EQ(W<QComboBox>("Cmb_ImportCol_Nip")->currentText(), "(brak)");
  EXPECT_EQ(States(), QStringList{"OK"});
  Click("Button_ImportRun");
  EXPECT_EQ(SaleCount(), 1);
}

// At the frame's design size a long state reads whole: wrapped in its column, its row as tall as
// it needs, and whole in its tooltip; a product of many lines is one line.
TEST_F(SaleImportFrameTest, LongStateReadsWholeAtTheDesignSize) {
  frame_->resize(dp(1154), dp(752));
  Load(WriteFile("sklep.csv",
                 "Data;Produkt;Ilość;Cena\n"
                 "2026-12-14;\"Kubek\n  biały\";1;12,50\n"
                 ";;abc;\n"
                 "2026-12-15;\"Talerz;1;8,00\n"));
  auto* view = W<QTreeView>("ListImportPreview");
  const int state = Preview()->columnCount() - 1;
  EXPECT_EQ(Column(1).first(), "Kubek biały");
  const QStringList states = States();
  ASSERT_EQ(states.size(), 3);
  EXPECT_EQ(states[2], "Błąd: Niezamknięty cudzysłów w wierszu 5. Nie odczytano wiersza 5.");
  QApplication::processEvents();
  view->scrollTo(Preview()->index(1, state));
  QApplication::processEvents();
  const int oneLine = view->visualRect(Preview()->index(0, state)).height();
  for (int r = 1; r < 3; ++r) {
    SCOPED_TRACE(states[r].toStdString());
    const QModelIndex index = Preview()->index(r, state);
    const QRect cell = view->visualRect(index);
    EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), states[r]);
    // The whole text, wrapped at the cell's width, fits the cell's height.
    const QRect needed =
        view->fontMetrics().boundingRect(QRect(0, 0, cell.width() - dp(12), 10000), Qt::TextWordWrap, states[r]);
    EXPECT_GT(needed.height(), view->fontMetrics().height()) << "the text should need more than one line";
    EXPECT_GE(cell.height(), needed.height());
    EXPECT_GT(cell.height(), oneLine);
    // And the column is in sight whole once scrolled to.
    EXPECT_GE(cell.left(), 0);
    EXPECT_LE(cell.right(), view->viewport()->width());
  }
}
