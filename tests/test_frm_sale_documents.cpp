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
#include "controls/VYR.CheckBox.h"
#include "controls/confirmation_label.h"
#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "sale/documents/document_page.h"
#include "sale/frm_sale.h"
#include "sale/recording/new_sale_page.h"
#include "sale/sales_model.h"
#include "store/documents_store.h"
#include "store/settings_store.h"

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
  // Room for a long number too, beside the switch and the send button.
  EXPECT_LE(issued->fontMetrics().horizontalAdvance("Wystawiono rachunek 1234/2026."), issued->contentsRect().width());
  EXPECT_FALSE(issued->geometry().intersects(frame_->findChild<QPushButton*>("Button_KsefSend")->geometry()));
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

// "Faktura" ticked: the document is stored as an invoice, and everything after follows what was
// stored, not the switch: the confirmation, "Wyświetl" and "Duplikat" (the invoice's template and
// name), the list of documents and "Zapisz XML", which saves the FA(3) e-invoice beside the PDF and
// says where. A bill refuses "Zapisz XML", and so does an invoice without the buyer's NIP.
TEST_F(SaleDocumentFrameTest, AnInvoiceIsStoredAndShownListedAndSavedAsItWasIssued) {
  WriteSetting("Jan Nowak\r\nul. Długa 5\r\n00-001 Warszawa\r\n", "Seller");
  frame_->newSalePage()->InsertSale(enc::dateToSeconds(QDate(2025, 4, 1)), 1999, 1500, 0, 7740001454, "Kawa", "kg");
  frame_->InitFrame();
  QTemporaryDir scripts;
  const QString saved = pdfConverterProgram;
  pdfConverterProgram = copyingConverter(scripts.path());
  DocumentPage* page = frame_->documentPage();
  TVYRCheckbox* invoice = page->ui.CheckBox1;
  auto* issued = frame_->findChild<ConfirmationLabel*>("Lbl_DocumentIssued");
  auto* xmlButton = frame_->findChild<QPushButton*>("Button_KsefXml");
  ASSERT_TRUE(issued && xmlButton);
  EXPECT_EQ(xmlButton->text(), "Zapisz XML");
  frame_->BCButtonFocus8Click();
  EXPECT_TRUE(xmlButton->isVisible());
  EXPECT_LE(xmlButton->geometry().right(), page->width());
  EXPECT_TRUE(invoice->isEnabled());
  QTest::mouseClick(invoice, Qt::LeftButton, {}, QPoint(18, 18));
  ASSERT_TRUE(invoice->Checked());

  // Without the seller's NIP the invoice could never be an e-invoice: asked first, "No" issues nothing.
  recorder_.answers = {true, false};
  Tick("4");
  Assign("Firma Kowalski\nul. Polna 1");
  ASSERT_EQ(recorder_.questions.size(), 2);
  EXPECT_TRUE(recorder_.questions[1].startsWith("Dane sprzedawcy nie mają NIP"))
      << recorder_.questions[1].toStdString();
  EXPECT_EQ(Model()->cellText(RowOf("4"), SalesModel::ColDoc), "");

  WriteSetting("5260250274", "Seller_NIP");
  Tick("4");
  Assign("Firma Kowalski\nul. Polna 1");
  ASSERT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_EQ(recorder_.questions.size(), 3);
  EXPECT_EQ(issued->text(), QString::fromUtf8("Wystawiono fakturę 1/2025."));
  ASSERT_TRUE(store::saleDocument(1).has_value());
  EXPECT_EQ(store::saleDocument(1)->kind, store::DocumentKind::Invoice);

  // Shown with the switch turned off: still the invoice.
  QTest::mouseClick(invoice, Qt::LeftButton, {}, QPoint(18, 18));
  ASSERT_FALSE(invoice->Checked());
  Select("4");
  QTest::mouseClick(page->ui.Button5, Qt::LeftButton);
  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_Duplicate"), Qt::LeftButton);
  ASSERT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  ASSERT_EQ(opened_.size(), 2);
  EXPECT_EQ(QFileInfo(opened_[0].toLocalFile()).fileName(), "f_1_2025.pdf");
  EXPECT_EQ(QFileInfo(opened_[1].toLocalFile()).fileName(), "f_1_2025_duplikat.pdf");
  const QString html = QString::fromUtf8(ReadBytes(opened_[0].toLocalFile()));
  for (const char* printed : {"<h1>Faktura nr 1/2025</h1>", "NIP: 5260250274", "NIP: 7740001454", "29,98"})
    EXPECT_TRUE(html.contains(QString::fromUtf8(printed))) << printed;

  QTest::mouseClick(xmlButton, Qt::LeftButton);
  const QString xmlPath = DocumentsDir() + "f_1_2025.xml";
  ASSERT_EQ(recorder_.messages,
            QStringList{QString::fromUtf8("Zapisano e-fakturę (XML) w pliku:\n") + QDir::toNativeSeparators(xmlPath)});
  const QByteArray xml = ReadBytes(xmlPath);
  EXPECT_TRUE(xml.startsWith("<?xml")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<P_2>1/2025</P_2>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<P_15>29.98</P_15>")) << xml.toStdString();

  // A bill, with the switch off, and an invoice whose sale has no NIP.
  recorder_.messages.clear();
  Tick("1");
  Assign("Firma Kowalski");
  EXPECT_EQ(issued->text(), "Wystawiono rachunek 2/2025.");
  QTest::mouseClick(invoice, Qt::LeftButton, {}, QPoint(18, 18));
  Tick("2");
  Assign("Firma Kowalski");
  EXPECT_EQ(issued->text(), QString::fromUtf8("Wystawiono fakturę 3/2025."));
  ASSERT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  Select("1");
  QTest::mouseClick(xmlButton, Qt::LeftButton);
  Select("2");
  QTest::mouseClick(xmlButton, Qt::LeftButton);
  EXPECT_EQ(
      recorder_.messages,
      QStringList({QString::fromUtf8("Dokument 2/2025 jest rachunkiem: e-fakturę (XML) tworzy się tylko dla faktury."),
                   QString::fromUtf8("Brak NIP nabywcy: sprzedaże na tym dokumencie zapisano bez NIP nabywcy.")}));
  EXPECT_EQ(QDir(DocumentsDir()).entryList({"*.xml"}), QStringList{"f_1_2025.xml"});

  // The list names each document as it was issued and opens it so.
  QTest::mouseClick(frame_->findChild<QAbstractButton*>("Button_Documents"), Qt::LeftButton);
  auto* list = frame_->findChild<QTreeView*>("ListDocuments");
  ASSERT_TRUE(list);
  QStringList numbers;
  for (int r = 0; r < list->model()->rowCount(); ++r) numbers << list->model()->index(r, 0).data().toString();
  EXPECT_EQ(numbers, QStringList({"Faktura nr 3/2025", "Rachunek nr 2/2025", "Faktura nr 1/2025"}));
  emit list->doubleClicked(list->model()->index(1, 2));
  emit list->doubleClicked(list->model()->index(2, 0));
  pdfConverterProgram = saved;
  ASSERT_EQ(opened_.size(), 4);
  EXPECT_EQ(QFileInfo(opened_[2].toLocalFile()).fileName(), "r_2_2025.pdf");
  EXPECT_EQ(QFileInfo(opened_[3].toLocalFile()).fileName(), "f_1_2025.pdf");
}
