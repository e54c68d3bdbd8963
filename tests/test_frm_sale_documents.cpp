#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <memory>

#include "base/app_paths.h"
#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "controls/confirmation_label.h"
#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "sale/documents/document_page.h"
#include "sale/frm_sale.h"
#include "sale/recording/new_sale_page.h"
#include "sale/sales_model.h"
#include "store/documents_store.h"

// The road from recorded sales through an assigned document to its PDF, driven through the frame.
namespace {
class SaleDocumentFrameTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    CreateFreshDatabase();
    previousOpener_ = desktop::setOpener([this](const QUrl& url) {
      opened_ << url;
      return true;
    });
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    for (const char* product : {"Kawa", "Herbata", "Śruby <M8>"})
      frame_->newSalePage()->InsertSale(enc::dateToSeconds(QDate(2025, 4, 1)), 1250, 2000, 0, 0,
                                        QString::fromUtf8(product), "Sztuka");
    frame_->InitFrame();
  }
  void TearDown() override {
    frame_.reset();
    desktop::setOpener(previousOpener_);
    DialogsTest::TearDown();
  }
  SalesModel* Model() { return frame_->sales(); }
  int RowOf(const QString& id) {
    for (int r = 0; r < Model()->rowCount(); ++r)
      if (Model()->cellText(r, SalesModel::ColId) == id) return r;
    return -1;
  }
  void Tick(const QString& id) { Model()->setTicked(RowOf(id), true); }
  void Assign(const QString& buyer) {
    frame_->BCButtonFocus8Click();
    frame_->documentPage()->ui.Memo1->setPlainText(buyer);
    frame_->documentPage()->ui.Dt_Doc->setSelectedDate(QDate(2025, 4, 2));
    QTest::mouseClick(frame_->documentPage()->ui.Button4, Qt::LeftButton);
  }
  void Select(const QString& id) {
    // The list shows the model's order until a header is clicked.
    frame_->ui.ListView2->selectionModel()->select(frame_->ui.ListView2->model()->index(RowOf(id), 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  std::unique_ptr<TFrame_Sale> frame_;
  desktop::Opener previousOpener_;
  QList<QUrl> opened_;
};
}  // namespace

TEST_F(SaleDocumentFrameTest, AnsweringNoStoresNothing) {
  recorder_.answers = {false};
  Tick("1");
  Assign("Firma Sp. z o.o.");
  EXPECT_EQ(recorder_.questions, QStringList({"Sprawdź poprawność danych. Czy chcesz kontynować?"}));
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_EQ(Model()->cellText(RowOf("1"), SalesModel::ColDoc), "");
  EXPECT_TRUE(Model()->isTicked(RowOf("1")));
}

TEST_F(SaleDocumentFrameTest, AssignedSalesShowTheDocumentAndRenderToPdf) {
  Tick("1");
  Tick("3");
  Assign("Firma Sp. z o.o.\nul. Długa 5");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  EXPECT_EQ(Model()->cellText(RowOf("1"), SalesModel::ColDoc), "1");
  EXPECT_EQ(Model()->cellText(RowOf("2"), SalesModel::ColDoc), "");
  EXPECT_EQ(Model()->cellText(RowOf("3"), SalesModel::ColDoc), "1");
  for (int r = 0; r < Model()->rowCount(); ++r) EXPECT_FALSE(Model()->isTicked(r));

  // Nothing selected: the message, no file.
  QTest::mouseClick(frame_->documentPage()->ui.Button5, Qt::LeftButton);
  EXPECT_EQ(recorder_.messages, QStringList({"Zaznacz conajmniej 1 transakcję z przypisaną fakturą"}));
  // A sale without a document: the same message.
  Select("2");
  QTest::mouseClick(frame_->documentPage()->ui.Button5, Qt::LeftButton);
  EXPECT_EQ(recorder_.messages.size(), 2);
  EXPECT_TRUE(opened_.isEmpty());

  Select("3");
  QTest::mouseClick(frame_->documentPage()->ui.Button5, Qt::LeftButton);
  ASSERT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  const QString pdf = DocumentsDir() + "r_1_2025.pdf";
  ASSERT_EQ(opened_, QList<QUrl>({QUrl::fromLocalFile(pdf)}));
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  EXPECT_FALSE(QFileInfo::exists(DocumentsDir() + "r_1_2025.html"));

  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString content = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(content.contains("Rachunek nr 1/2025")) << content.toStdString();
  EXPECT_TRUE(content.contains("ul. Długa 5"));
  EXPECT_TRUE(content.contains("Śruby <M8>"));
  EXPECT_TRUE(content.contains("50,00"));
  EXPECT_TRUE(content.contains("pięćdziesiąt PLN 0/100"));
}

TEST_F(SaleDocumentFrameTest, ASaleAnotherCopyAssignedMeanwhileIsSaidAndTheListShowsIt) {
  Tick("1");
  Tick("2");
  // The list was read while sale 2 was free; another copy of the program gives it a document.
  ASSERT_EQ(AddSaleDocument("Inny\r\n", enc::dateToSeconds(QDate(2025, 4, 2))), 1);
  SetSaleDocument(2, 1);
  Assign("Firma Sp. z o.o.");
  EXPECT_EQ(recorder_.messages, QStringList({"Wskazana pozycja ma już utworzony dokument sprzedaży"}));
  EXPECT_EQ(Model()->cellText(RowOf("1"), SalesModel::ColDoc), "");
  EXPECT_EQ(Model()->cellText(RowOf("2"), SalesModel::ColDoc), "1");
}

// A converter that hangs: the window keeps answering behind "Tworzenie pliku PDF…", and "Anuluj"
// stops the converter with nothing shown, opened or left behind.
TEST_F(SaleDocumentFrameTest, AHangingConverterIsCancelledFromItsProgressDialog) {
  Tick("1");
  Assign("Firma");
  Select("1");
  QTemporaryDir scripts;
  const QString pidFile = scripts.path() + "/pid";
  const QString saved = pdfConverterProgram;
  pdfConverterProgram =
      writeConverterScript(scripts.path(), QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(pidFile));
  setConverterWait(dialogs::waitForConverter);
  bool shown = false;
  QTimer::singleShot(300, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (!progress) progress = frame_->window()->findChild<QProgressDialog*>("ConverterProgress");
    ASSERT_NE(progress, nullptr);
    shown = progress->isVisible() && progress->labelText() == QString::fromUtf8("Tworzenie pliku PDF…");
    progress->findChild<QPushButton*>()->click();  // "Anuluj"
  });
  QTest::mouseClick(frame_->documentPage()->ui.Button5, Qt::LeftButton);
  setConverterWait({});
  pdfConverterProgram = saved;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  EXPECT_TRUE(opened_.isEmpty());
  QFile pid(pidFile);
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QFileInfo::exists("/proc/" + QString::fromUtf8(pid.readAll().trimmed())));
  EXPECT_TRUE(QDir(DocumentsDir()).entryList(QDir::Files).isEmpty());
}

// One press, one document: a double click on "Przypisz do transakcji" or "Wyświetl" acts once.
TEST_F(SaleDocumentFrameTest, ADoubleClickAssignsAndRendersOnce) {
  Tick("1");
  frame_->BCButtonFocus8Click();
  frame_->documentPage()->ui.Memo1->setPlainText("Firma");
  frame_->documentPage()->ui.Dt_Doc->setSelectedDate(QDate(2025, 4, 2));
  doubleClick(frame_->documentPage()->ui.Button4);
  EXPECT_EQ(recorder_.questions.size(), 1);
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_EQ(Model()->cellText(RowOf("1"), SalesModel::ColDoc), "1");

  QTemporaryDir scripts;
  const QString saved = pdfConverterProgram;
  pdfConverterProgram = copyingConverter(scripts.path());
  Select("1");
  doubleClick(frame_->documentPage()->ui.Button5);
  pdfConverterProgram = saved;
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  EXPECT_EQ(opened_.size(), 1);
}

// "Przypisz do transakcji" says what it issued, in the page; the next opening of the page starts a
// new document today, while a date chosen and left without issuing stays.
TEST_F(SaleDocumentFrameTest, IssuingSaysSoAndTheNextDocumentStartsToday) {
  auto* issued = frame_->findChild<ConfirmationLabel*>("Lbl_DocumentIssued");
  auto* date = frame_->findChild<DatePicker*>("Dt_Doc");
  ASSERT_TRUE(issued && date);
  frame_->BCButtonFocus8Click();
  date->setSelectedDate(QDate(2025, 4, 3));
  frame_->BCButtonFocus5Click();
  frame_->BCButtonFocus8Click();
  EXPECT_EQ(date->selectedDate(), QDate(2025, 4, 3));

  Tick("1");
  Assign("Firma Sp. z o.o.");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_TRUE(issued->isVisible());
  EXPECT_EQ(issued->text(), "Wystawiono rachunek 1/2025.");
  EXPECT_EQ(Model()->cellText(RowOf("1"), SalesModel::ColDoc), "1");
  EXPECT_EQ(date->selectedDate(), QDate(2025, 4, 2));  // still the issued one's, until the page opens again
  frame_->BCButtonFocus5Click();
  frame_->BCButtonFocus8Click();
  EXPECT_EQ(date->selectedDate(), QDate::currentDate());

  // A refusal confirms nothing.
  issued->dismiss();
  Tick("1");
  Assign("Firma Sp. z o.o.");
  EXPECT_FALSE(recorder_.messages.isEmpty());
  EXPECT_FALSE(issued->isVisible());
  EXPECT_EQ(issued->text(), "");
}
