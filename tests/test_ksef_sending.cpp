#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

#include "base/app_paths.h"
#include "base/desktop.h"
#include "base/encodings.h"
#include "controls/VYR.CheckBox.h"
#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "ksef_test_server.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/documents/document_page.h"
#include "sale/documents/documents_list_page.h"
#include "sale/frm_sale.h"
#include "sale/ksef/ksef_sender.h"
#include "sale/ksef/ksef_token_store.h"
#include "sale/recording/new_sale_page.h"
#include "sale/sales_model.h"
#include "store/correction_documents_store.h"
#include "store/ksef_store.h"
#include "store/settings_store.h"

// An invoice from the "Rachunek" page to a KSeF that does what the documentation says, and back:
// its number, UPO and QR code, or why not.
namespace {
const QString kSellerNip = QStringLiteral("5260250274");
const QString kToken = QStringLiteral("20261214-EC-1F2E3D4C5B-SECRET-TOKEN|nip-5260250274|a1b2c3");

class KsefSendingTest : public DialogsTest {
 public:
  void SetUp() override {
    DialogsTest::SetUp();
    CreateFreshDatabase();
    ksef::TokenStore::forgetProgramRunTokens();
    previousOpener_ = desktop::setOpener([](const QUrl&) { return true; });
    server_ = std::make_unique<KsefTestServer>(kSellerNip, kToken);
    qputenv("TALLYROOK_KSEF_API", server_->baseUrl().toUtf8());
    store::writeSettings({{"Seller", "Anna Kowalska\r\nul. Lipowa 7\r\n30-001 Kraków"},
                          {"Doc_City", "Kraków"},
                          {"Seller_NIP", kSellerNip}});
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    for (const char* product : {"Świeca sojowa", "Mydło <ręczne> & olej"})
      frame_->newSalePage()->InsertSale(enc::dateToSeconds(QDate(2025, 4, 1)), 1250, 1500, 0, 7740001454,
                                        QString::fromUtf8(product), "Sztuka");
    frame_->InitFrame();
    KeepToken(kToken);
    // An invoice for both sales.
    Model()->setTicked(RowOf("1"), true);
    Model()->setTicked(RowOf("2"), true);
    frame_->BCButtonFocus8Click();
    frame_->documentPage()->ui.Memo1->setPlainText("Firma Sp. z o.o.\r\nul. Polna 3\r\n31-100 Kraków");
    frame_->documentPage()->ui.Dt_Doc->setSelectedDate(QDate(2025, 4, 2));
    frame_->documentPage()->ui.CheckBox1->SetChecked(true);
    QTest::mouseClick(frame_->documentPage()->ui.Button4, Qt::LeftButton);
    EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
    frame_->documentPage()->ksefSender()->setClientOptions(
        {std::chrono::milliseconds(5000), std::chrono::milliseconds(20000), std::chrono::milliseconds(50)});
    Select("1");
  }
  void TearDown() override {
    frame_.reset();
    server_.reset();
    qunsetenv("TALLYROOK_KSEF_API");
    ksef::TokenStore::forgetProgramRunTokens();
    desktop::setOpener(previousOpener_);
    DialogsTest::TearDown();
  }

  // No keyring in the tests: the token is kept for the program run, as a user without one has it.
  static void KeepToken(const QString& token) {
    ksef::TokenStore tokens;
    bool kept = false;
    tokens.write(ksef::TokenStore::tokenKey(ksef::Environment::Test, kSellerNip.toLongLong()), token,
                 [&](ksef::TokenPlace) { kept = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept; }, 5000));
  }
  SalesModel* Model() { return frame_->sales(); }
  int RowOf(const QString& id) {
    for (int r = 0; r < Model()->rowCount(); ++r)
      if (Model()->cellText(r, SalesModel::ColId) == id) return r;
    return -1;
  }
  void Select(const QString& id) {
    frame_->ui.ListView2->selectionModel()->select(frame_->ui.ListView2->model()->index(RowOf(id), 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  QPushButton* SendButton() { return frame_->findChild<QPushButton*>("Button_KsefSend"); }
  // Presses the send button and waits for the message that ends the send.
  QString Send() {
    const qsizetype before = recorder_.messages.size();
    QTest::mouseClick(SendButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder_.messages.size() > before; }, 30000));
    EXPECT_FALSE(frame_->documentPage()->ksefSender()->busy());
    return recorder_.messages.value(before);
  }
  std::optional<store::KsefRecord> Invoice() { return store::ksefRecord(store::KsefDocument::Invoice, 1); }
  QString ListCell(int column) {
    frame_->documentsListPage()->showDocuments();
    auto* list = frame_->findChild<QTreeView*>("ListDocuments");
    return list->model()->index(0, column).data().toString();
  }
  int InvoicesPosted() const {
    int posted = 0;
    for (const KsefTestServer::Seen& request : server_->seen("POST /sessions/online/"))
      posted += request.path.endsWith("/invoices") ? 1 : 0;
    return posted;
  }
  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<KsefTestServer> server_;
  std::unique_ptr<TFrame_Sale> frame_;
  desktop::Opener previousOpener_;
};
}  // namespace

// Accepted: the number, the UPO and the XML as sent are kept, the list says so, the button refuses
// a second send, "Zapisz XML" leaves the file as sent, and the PDF carries the verification code
// for exactly those bytes.
TEST_F(KsefSendingTest, AnAcceptedInvoiceKeepsItsNumberUpoXmlAndCode) {
  EXPECT_EQ(SendButton()->text(), "Wyślij do KSeF");
  const QString said = Send();
  const std::optional<store::KsefRecord> record = Invoice();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, store::KsefState::Accepted);
  EXPECT_FALSE(record->ksefNumber.isEmpty());
  EXPECT_EQ(said, QStringLiteral("Faktura 1/2025 została przyjęta w KSeF. Numer KSeF: %1.").arg(record->ksefNumber));
  EXPECT_TRUE(server_->faults.isEmpty()) << server_->faults.join('\n').toStdString();

  // The file, the record and what KSeF decrypted are the same bytes.
  const QString xmlPath = DocumentsDir() + "f_1_2025.xml";
  EXPECT_EQ(Bytes(xmlPath), server_->lastInvoiceXml);
  EXPECT_EQ(record->xml, server_->lastInvoiceXml);
  EXPECT_TRUE(server_->lastInvoiceXml.contains("<P_2>1/2025</P_2>"));
  EXPECT_FALSE(Bytes(DocumentsDir() + "f_1_2025_upo.xml").isEmpty());
  EXPECT_EQ(ListCell(5), "przyjęta " + record->ksefNumber);

  // Never twice; the file never changes.
  Select("2");
  EXPECT_EQ(Send(), QStringLiteral("Faktura 1/2025 ma już numer KSeF %1: nie wysyła się jej ponownie.")
                        .arg(record->ksefNumber));
  EXPECT_EQ(InvoicesPosted(), 1);
  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_KsefXml"), Qt::LeftButton);
  EXPECT_EQ(Bytes(xmlPath), server_->lastInvoiceXml);

  // The PDF: the code read back from the page is the link for the file as sent.
  QTest::mouseClick(frame_->documentPage()->ui.Button5, Qt::LeftButton);
  const QString pdf = DocumentsDir() + "f_1_2025.pdf";
  ASSERT_TRUE(QFile::exists(pdf)) << (recorder_.messages + recorder_.errors).join('\n').toStdString();
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(record->ksefNumber));
  if (QStandardPaths::findExecutable("zbarimg").isEmpty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  const QString png = DocumentsDir() + "page";
  ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, png}), 0);
  QProcess zbar;
  zbar.start("zbarimg", {"--quiet", "--raw", png + ".png"});
  ASSERT_TRUE(zbar.waitForFinished(30000));
  const QByteArray hash =
      QCryptographicHash::hash(server_->lastInvoiceXml, QCryptographicHash::Sha256)
          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
            "https://qr-test.ksef.mf.gov.pl/invoice/5260250274/02-04-2025/" + QString::fromLatin1(hash));
}

// Refused: the code and the description reach the user and the list, and once the cause is gone
// the invoice goes again.
TEST_F(KsefSendingTest, ARefusedInvoiceSaysWhyAndGoesAgain) {
  server_->refusal = KsefTestServer::Refusal{450, "Błąd weryfikacji semantyki dokumentu faktury", {}, {}};
  const QString said = Send();
  EXPECT_TRUE(said.startsWith("KSeF odrzucił: Faktura 1/2025. Kod 450:")) << said.toStdString();
  EXPECT_TRUE(said.contains("Błąd weryfikacji semantyki")) << said.toStdString();
  ASSERT_TRUE(Invoice());
  EXPECT_EQ(Invoice()->state, store::KsefState::Refused);
  EXPECT_EQ(ListCell(5), "odrzucona");
  auto* list = frame_->findChild<QTreeView*>("ListDocuments");
  EXPECT_TRUE(list->model()->index(0, 5).data(Qt::ToolTipRole).toString().contains("Kod 450"));

  // Until KSeF accepts it, the PDF says so where the code would stand.
  Select("1");
  QTest::mouseClick(frame_->documentPage()->ui.Button5, Qt::LeftButton);
  QProcess text;
  text.start("pdftotext", {DocumentsDir() + "f_1_2025.pdf", "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("Faktura nie została jeszcze przyjęta w KSeF."));

  server_->refusal.reset();
  EXPECT_EQ(SendButton()->text(), "Wyślij do KSeF");
  Send();
  EXPECT_EQ(Invoice()->state, store::KsefState::Accepted);
  EXPECT_EQ(InvoicesPosted(), 2);
}

// Still processing when the time is up: kept as sent with its references; the button then asks
// about it rather than sending it again, and finds it accepted.
TEST_F(KsefSendingTest, AnInvoiceStillProcessingIsAskedAboutNotSentAgain) {
  server_->holdInvoices = true;
  frame_->documentPage()->ksefSender()->setClientOptions(
      {std::chrono::milliseconds(5000), std::chrono::milliseconds(2500), std::chrono::milliseconds(50)});
  const QString said = Send();
  EXPECT_TRUE(said.contains("nie ma jeszcze numeru KSeF")) << said.toStdString();
  ASSERT_TRUE(Invoice());
  EXPECT_EQ(Invoice()->state, store::KsefState::Sent);
  EXPECT_FALSE(Invoice()->invoiceRef.isEmpty());
  EXPECT_EQ(ListCell(5), "wysłana");
  Select("2");
  EXPECT_EQ(SendButton()->text(), "Sprawdź stan w KSeF");

  server_->releaseInvoices();
  EXPECT_TRUE(Send().contains("została przyjęta w KSeF"));
  EXPECT_EQ(Invoice()->state, store::KsefState::Accepted);
  EXPECT_EQ(InvoicesPosted(), 1);
  EXPECT_EQ(Bytes(DocumentsDir() + "f_1_2025.xml"), server_->lastInvoiceXml);
}

// Whenever the invoice did not reach KSeF, nothing is marked as sent and it waits to be sent.
TEST_F(KsefSendingTest, NothingIsMarkedSentWhenItDidNotGetThere) {
  struct Case {
    const char* what;
    std::function<void(KsefSendingTest&)> arrange;
    const char* said;
  } cases[] = {
      {"no token", [](KsefSendingTest&) { ksef::TokenStore::forgetProgramRunTokens(); }, "Brak tokenu KSeF"},
      {"wrong token", [](KsefSendingTest&) { KeepToken("inny-token"); }, "token"},
      {"no server", [](KsefSendingTest& t) { t.server_.reset(); }, "Brak połączenia z KSeF"},
      {"cancelled",
       [](KsefSendingTest& t) {
         t.server_->stallOn = "POST /auth/challenge";
         // "Anuluj" as soon as the progress dialog shows.
         QTimer::singleShot(300, [&t] {
           if (auto* progress = t.frame_->findChild<QProgressDialog*>("KsefProgress")) progress->cancel();
         });
       },
       "nie została wysłana"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!server_) server_ = std::make_unique<KsefTestServer>(kSellerNip, kToken);
    KeepToken(kToken);
    c.arrange(*this);
    if (!server_) qputenv("TALLYROOK_KSEF_API", "http://127.0.0.1:9/v2");
    else qputenv("TALLYROOK_KSEF_API", server_->baseUrl().toUtf8());
    Select("1");
    const QString said = Send();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_FALSE(Invoice()) << said.toStdString();
    EXPECT_EQ(SendButton()->text(), "Wyślij do KSeF");
  }
}

// A correcting invoice waits for its invoice's KSeF number, then goes as KOR naming it.
TEST_F(KsefSendingTest, ACorrectingInvoiceGoesAsKorNamingTheInvoicesNumber) {
  const Result<qint64> correction = correctSale(1, QDate(2025, 4, 5), 500, "zwrot części towaru");
  ASSERT_TRUE(correction.ok());
  frame_->LoadSales();
  Select(QString::number(*correction));
  const QString early = Send();
  EXPECT_TRUE(early.startsWith("Najpierw wyślij do KSeF fakturę 1/2025")) << early.toStdString();
  EXPECT_EQ(InvoicesPosted(), 0);

  Select("1");
  Send();
  const QString number = Invoice()->ksefNumber;
  Select(QString::number(*correction));
  EXPECT_TRUE(Send().contains("Faktura korygująca K/1/2025 została przyjęta w KSeF"));
  EXPECT_TRUE(server_->lastInvoiceXml.contains("<RodzajFaktury>KOR</RodzajFaktury>"));
  EXPECT_TRUE(server_->lastInvoiceXml.contains("<NrKSeFFaKorygowanej>" + number.toUtf8() + "</NrKSeFFaKorygowanej>"));
  const std::optional<store::CorrectionDocument> document = store::correctionDocumentOfSale(*correction);
  ASSERT_TRUE(document);
  const std::optional<store::KsefRecord> record = store::ksefRecord(store::KsefDocument::Correction, document->id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, store::KsefState::Accepted);
}

// The token reaches KSeF only: never the database, a file of the program's, or its log.
TEST_F(KsefSendingTest, TheTokenIsNowhereButInKsef) {
  QStringList logged;
  static QStringList* sink = nullptr;
  sink = &logged;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });
  server_->refusal = KsefTestServer::Refusal{450, "Błąd", {}, {}};
  Send();
  server_->refusal.reset();
  Send();
  qInstallMessageHandler(previous);
  ASSERT_EQ(Invoice()->state, store::KsefState::Accepted);
  EXPECT_FALSE(logged.join('\n').contains("SECRET-TOKEN"));
  EXPECT_FALSE(recorder_.messages.join('\n').contains("SECRET-TOKEN"));
  // The database, its journal, the documents, the settings file: everything under the test's home.
  for (QDirIterator it(HomePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    EXPECT_FALSE(Bytes(path).contains("SECRET-TOKEN")) << path.toStdString();
  }
}

// "Sprawdź połączenie" on the KSeF page authenticates with the kept token and names the NIP it
// works for; a wrong one says why.
TEST_F(KsefSendingTest, TheConnectionCheckAuthenticatesWithTheKeptToken) {
  frame_->BCButtonFocus10Click();
  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_KsefSettings"), Qt::LeftButton);
  auto* token = frame_->findChild<QLineEdit*>("Edit_KsefToken");
  auto* result = frame_->findChild<QLabel*>("Lbl_KsefCheckResult");
  ASSERT_TRUE(token && result);
  ASSERT_TRUE(QTest::qWaitFor([&] { return token->text() == kToken; }, 5000));
  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_KsefCheck"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return result->text().contains("token działa dla NIP 5260250274"); }, 20000))
      << result->text().toStdString();
  EXPECT_EQ(server_->redeemedTokens, 1);
}
