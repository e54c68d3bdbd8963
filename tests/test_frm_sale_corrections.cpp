/*
 * Tests correcting the sales register through the frame: editing and deleting sales that are not
 * on a document, refusing those that are, recording corrections through a dialog, and the history,
 * the documents list and duplicates. The fixture swaps the desktop opener for a lambda that
 * records URLs and the PDF converter for one that copies its input; TearDown puts both back, so no
 * viewer or real converter runs. Two sales of two units at 12,50 each, dated 2025-04-01, give the
 * figures the tests check: 25,00 per sale and 50,00 in all.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <memory>

#include "base/app_paths.h"
#include "base/desktop.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "gui_fixtures.h"
#include "sale/documents/document_page.h"
#include "sale/frm_sale.h"
#include "sale/recording/new_sale_page.h"
#include "sale/sales_model.h"
#include "store/sales_store.h"

// Correcting the register through the sales frame: change, delete, correct, the history, the list
// of documents and duplicates.
namespace {
class SaleCorrectionFrameTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // setOpener returns the opener it replaced, which TearDown puts back; every URL is recorded in
    // opened_ and reported as opened.
    previousOpener_ = desktop::setOpener([this](const QUrl& url) {
      opened_ << url;
      return true;
    });
    savedConverter_ = pdfConverterProgram;
    // The converter script lives in scripts_, which exists for as long as the fixture does.
    pdfConverterProgram = copyingConverter(scripts_.path());
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    for (const char* product : {"Kawa", "Herbata"})
      frame_->newSalePage()->InsertSale(enc::dateToSeconds(QDate(2025, 4, 1)), 1250, 2000, 0, 0, product, "Sztuka");
    frame_->InitFrame();
  }
  // Undoes SetUp's swaps in reverse order before the base teardown.
  void TearDown() override {
    pdfConverterProgram = savedConverter_;
    desktop::setOpener(previousOpener_);
    FrameTest::TearDown();
  }
  SalesModel* Model() { return frame_->sales(); }
  // Returns -1 when no row carries the id.
  int RowOf(const QString& id) {
    for (int r = 0; r < Model()->rowCount(); ++r)
      if (Model()->cellText(r, SalesModel::ColId) == id) return r;
    return -1;
  }
  void Select(const QString& id) {
    // The list shows the model's order until a header is clicked.
    frame_->ui.ListView2->selectionModel()->select(frame_->ui.ListView2->model()->index(RowOf(id), 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Ticks the sale and issues a bill to "Firma" dated 2025-04-02; as the first document it is
  // numbered 1/2025.
  void Assign(const QString& id) {
    Model()->setTicked(RowOf(id), true);
    frame_->BCButtonFocus8Click();
    frame_->documentPage()->ui.Memo1->setPlainText("Firma");
    frame_->documentPage()->ui.Dt_Doc->setSelectedDate(QDate(2025, 4, 2));
    Click("Button4");
  }
  // Reads only the top-level rows of a tree view column, as text; child rows such as correction
  // documents are left out.
  QStringList Column(const char* list, int column) {
    QStringList out;
    const QAbstractItemModel* m = W<QTreeView>(list)->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
    return out;
  }

  QTemporaryDir scripts_;
  QString savedConverter_;
  desktop::Opener previousOpener_;
  QList<QUrl> opened_;
};
}  // namespace

TEST_F(SaleCorrectionFrameTest, PoprawChangesTheSelectedSaleUnderItsIdWithTheChecksOfDodaj) {
  // Nothing is selected yet, so only the message appears.
  Click("Button_EditSale");
  EXPECT_EQ(recorder_.messages, QStringList{"Zaznacz sprzedaż na liście."});
  recorder_.messages.clear();

  Select("1");
  Click("Button_EditSale");
  // Page 1 of Notebook1 is the recording page, with Dodaj (Button1) swapped for save and cancel
  // while editing.
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentIndex(), 1);
  EXPECT_FALSE(W<QWidget>("Button1")->isVisible());
  EXPECT_TRUE(W<QWidget>("Button_SaveSale")->isVisible());
  EXPECT_TRUE(W<QWidget>("Button_CancelEdit")->isVisible());
  EXPECT_EQ(W<QLineEdit>("Edit_NewProduct")->text(), "Kawa");
  // The quantity is read back scaled by 1000: 2000 is two units.
  EXPECT_EQ(W<FloatSpinEdit>("SP_Quantity")->typedScaled(), 2000);
  EXPECT_EQ(W<DatePicker>("Dt_NewDate")->selectedDate(), QDate(2025, 4, 1));

  // What "Dodaj" refuses, "Zapisz zmiany" refuses too, and nothing changes.
  W<QLineEdit>("Edit_NewProduct")->clear();
  Click("Button_SaveSale");
  EXPECT_EQ(recorder_.messages, QStringList{"Nazwa produktu nie może być pusta."});
  EXPECT_EQ(store::storedSale(1)->values.product, "Kawa");

  W<QLineEdit>("Edit_NewProduct")->setText("Kawa ziarnista");
  W<FloatSpinEdit>("SP_Quantity")->setValue(3);
  Click("Button_SaveSale");
  EXPECT_EQ(store::storedSale(1)->values.product, "Kawa ziarnista");
  // A value of 3 is stored as 3000; the row keeps id 1 and the row count stays 2, so the sale was
  // changed in place.
  EXPECT_EQ(store::storedSale(1)->values.quantity, 3000);
  EXPECT_EQ(Model()->rowCount(), 2);
  EXPECT_EQ(Model()->cellText(RowOf("1"), SalesModel::ColProduct), "Kawa ziarnista");
  EXPECT_TRUE(W<QWidget>("Button1")->isVisible());
  EXPECT_FALSE(W<QWidget>("Button_SaveSale")->isVisible());
}

TEST_F(SaleCorrectionFrameTest, UsunAsksAndDeletesOneRow) {
  Select("2");
  // The first answer declines, so both rows stay; the sale is then selected again and deleted.
  recorder_.answers = {false, true};
  Click("Button_DeleteSale");
  EXPECT_EQ(recorder_.questions, QStringList{"Usunąć sprzedaż nr 2 z dnia 2025-04-01?"});
  EXPECT_EQ(Model()->rowCount(), 2);
  Select("2");
  Click("Button_DeleteSale");
  EXPECT_EQ(Model()->rowCount(), 1);
  EXPECT_EQ(Model()->cellText(0, SalesModel::ColId), "1");
}

TEST_F(SaleCorrectionFrameTest, ASaleOnADocumentIsCorrectedNotChanged) {
  Assign("1");
  ASSERT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  const QStringList locked{"Sprzedaż nr 1 jest na rachunku 1/2025. Popraw ją korektą."};
  // Both editing and deleting give the same message naming the bill, because the sale is on a
  // document.
  for (const char* button : {"Button_EditSale", "Button_DeleteSale"}) {
    recorder_.messages.clear();
    Select("1");
    Click(button);
    EXPECT_EQ(recorder_.messages, locked) << button;
  }
  EXPECT_EQ(Model()->rowCount(), 2);

  // The dialog starts at today and all that is left; the user takes back half a unit.
  recorder_.onDialog = [](QDialog* dialog) {
    auto* quantity = dialog->findChild<FloatSpinEdit*>("FSE_CorrectionQuantity");
    auto* date = dialog->findChild<DatePicker*>("Dt_CorrectionDate");
    // The default is everything still on the sale: 2000, two units.
    EXPECT_EQ(quantity->typedScaled(), 2000);
    EXPECT_EQ(date->selectedDate(), QDate::currentDate());
    quantity->setValue(0.5);
    date->setSelectedDate(QDate(2025, 4, 10));
    dialog->findChild<QLineEdit*>("Edit_CorrectionReason")->setText("zwrot towaru");
    return int(QDialog::Accepted);
  };
  recorder_.messages.clear();
  Select("1");
  Click("Button_CorrectSale");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  ASSERT_EQ(Model()->rowCount(), 3);
  EXPECT_EQ(Model()->cellText(0, SalesModel::ColProduct), "Korekta do rachunku 1/2025: Kawa");
  // Taking back half a unit gives quantity -0,5 and total -6,25, that is 0.5 × 12,50, dated with
  // the chosen day.
  EXPECT_EQ(Model()->cellText(0, SalesModel::ColQuantity), "-0,5");
  EXPECT_EQ(Model()->cellText(0, SalesModel::ColTotal), "-6,25");
  EXPECT_EQ(Model()->cellText(0, SalesModel::ColDate), "2025-04-10");
  Click("BCButtonFocus7");
  // 25,00 + 25,00 − 6,25 = 43,75 for all rows, the correction included.
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "43,75");

  // The history tells all of it, newest first.
  Click("Button_History");
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget(), W<QWidget>("Page_History"));
  EXPECT_EQ(Column("ListHistory", 1), QStringList{"Korekta"});
  // The history holds one entry: the correction, under its own row id 3.
  EXPECT_EQ(Column("ListHistory", 2), QStringList{"3"});
}

TEST_F(SaleCorrectionFrameTest, DocumentsAreListedAndReissuedAsDuplicates) {
  Assign("1");
  Click("Button_Documents");
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget(), W<QWidget>("Page_Documents"));
  EXPECT_EQ(Column("ListDocuments", 0), QStringList{"Rachunek nr 1/2025"});
  EXPECT_EQ(Column("ListDocuments", 2), QStringList{"Firma"});
  // The columns read: the number label, the buyer, the number of sales (1) and the total, 2 ×
  // 12,50 = 25,00.
  EXPECT_EQ(Column("ListDocuments", 3), QStringList{"1"});
  EXPECT_EQ(Column("ListDocuments", 4), QStringList{"25,00"});
  auto* list = W<QTreeView>("ListDocuments");
  // A double click opens the bill's PDF through the recording opener.
  emit list->doubleClicked(list->model()->index(0, 0));
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(QFileInfo(opened_[0].toLocalFile()).fileName(), "r_1_2025.pdf");

  Select("1");
  Click("Button_Duplicate");
  ASSERT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  ASSERT_EQ(opened_.size(), 2);
  EXPECT_EQ(QFileInfo(opened_[1].toLocalFile()).fileName(), "r_1_2025_duplikat.pdf");
  // The copying converter leaves the HTML as it is, so the duplicate mark can be found in the
  // file's bytes.
  QFile duplicate(opened_[1].toLocalFile());
  ASSERT_TRUE(duplicate.open(QIODevice::ReadOnly));
  EXPECT_TRUE(duplicate.readAll().contains("DUPLIKAT"));
}

// "Korekta" of a sale on a bill gives the buyer a correcting document, at hand on the page the
// correction shows and under its bill in "Dokumenty", whose total follows the correction.
TEST_F(SaleCorrectionFrameTest, ACorrectionOnABillGivesACorrectingDocument) {
  Assign("1");
  // The button for the correction document stays hidden until a correction with a document has
  // been recorded.
  EXPECT_FALSE(W<QWidget>("Button_CorrectionDocument")->isVisible());
  recorder_.onDialog = [](QDialog* dialog) {
    // setScaled(1000) returns one unit, so the correction comes to -12,50.
    dialog->findChild<FloatSpinEdit*>("FSE_CorrectionQuantity")->setScaled(1000);
    dialog->findChild<DatePicker*>("Dt_CorrectionDate")->setSelectedDate(QDate(2025, 4, 10));
    dialog->findChild<QLineEdit*>("Edit_CorrectionReason")->setText("zwrot jednej sztuki");
    return int(QDialog::Accepted);
  };
  Select("1");
  Click("Button_CorrectSale");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_EQ(W<QStackedWidget>("Notebook1")->currentWidget(), W<QWidget>("Page_History"));
  EXPECT_EQ(W<QLabel>("Lbl_CorrectionRecorded")->text(),
            "Zapisano korektę sprzedaży nr 1: Rachunek korygujący nr K/1/2025 do rachunku 1/2025 z dnia 2025-04-02.");
  ASSERT_TRUE(W<QWidget>("Button_CorrectionDocument")->isVisible());
  Click("Button_CorrectionDocument");
  ASSERT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(QFileInfo(opened_[0].toLocalFile()).fileName(), "rk_1_2025.pdf");
  // The converter here copies the HTML: the document's own text is in it.
  QFile made(opened_[0].toLocalFile());
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(made.readAll());
  EXPECT_TRUE(html.contains("zwrot jednej sztuki"));
  EXPECT_TRUE(html.contains("-12,50 PLN"));

  Click("Button_Documents");
  auto* list = W<QTreeView>("ListDocuments");
  const QAbstractItemModel* model = list->model();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, 0).data().toString(), "Rachunek nr 1/2025");
  EXPECT_EQ(model->index(0, 4).data().toString(), "12,50");  // 25,00 less the correction
  const QModelIndex original = model->index(0, 0);
  // The correction document appears as a child row under its bill, and the bill's row is expanded
  // to show it.
  ASSERT_EQ(model->rowCount(original), 1);
  EXPECT_EQ(model->index(0, 0, original).data().toString(), "K/1/2025");
  EXPECT_EQ(model->index(0, 4, original).data().toString(), "-12,50");
  EXPECT_TRUE(list->isExpanded(original));
  // Double-clicking any column of a row opens that row's document: column 1 of the child opens the
  // correction, and column 2 of the top row opens the bill.
  emit list->doubleClicked(model->index(0, 1, original));
  ASSERT_EQ(opened_.size(), 2);
  EXPECT_EQ(QFileInfo(opened_[1].toLocalFile()).fileName(), "rk_1_2025.pdf");
  emit list->doubleClicked(model->index(0, 2));
  ASSERT_EQ(opened_.size(), 3);
  EXPECT_EQ(QFileInfo(opened_[2].toLocalFile()).fileName(), "r_1_2025.pdf");
}
