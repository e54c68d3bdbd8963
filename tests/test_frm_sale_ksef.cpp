#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>

#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/ksef/ksef_settings_page.h"
#include "store/settings_store.h"

namespace {

// A keyring that works, answering from the event loop as a real one does; its entries belong
// to the test.
class FakeKeyring : public ksef::Keyring {
 public:
  explicit FakeKeyring(std::map<QString, QString>& entries) : entries_(entries) {}
  void read(const QString& key, Reply reply) override {
    const auto found = entries_.find(key);
    answer(std::move(reply), found == entries_.end() ? Answer{Status::NotFound, {}} : Answer{Status::Done, found->second});
  }
  void write(const QString& key, const QString& secret, Reply reply) override {
    entries_[key] = secret;
    answer(std::move(reply), {Status::Done, {}});
  }
  void remove(const QString& key, Reply reply) override {
    answer(std::move(reply), {entries_.erase(key) ? Status::Done : Status::NotFound, {}});
  }

 private:
  void answer(Reply reply, Answer a) {
    QTimer::singleShot(0, &context_, [reply = std::move(reply), a] { reply(a); });
  }
  std::map<QString, QString>& entries_;
  QObject context_;
};

// Every message the program logs while it lives.
class MessageCapture {
 public:
  MessageCapture() {
    messages_ = &captured_;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
      messages_->append(message);
    });
  }
  ~MessageCapture() {
    qInstallMessageHandler(previous_);
    messages_ = nullptr;
  }
  const QStringList& messages() const { return captured_; }

 private:
  static inline QStringList* messages_ = nullptr;
  QStringList captured_;
  QtMessageHandler previous_ = nullptr;
};

class KsefPageTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ksef::TokenStore::forgetProgramRunTokens();
  }
  void TearDown() override {
    ksef::TokenStore::forgetProgramRunTokens();
    FrameTest::TearDown();
  }
  void OpenFrame() {
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    frame_->InitFrame();
  }
  KsefSettingsPage* Page() { return frame_->ksefSettingsPage(); }
  // Runs the action and waits until the keyring has answered what it asked.
  template <typename F>
  void Settled(F action) {
    QSignalSpy settled(Page(), &KsefSettingsPage::tokenSettled);
    action();
    ASSERT_TRUE(settled.count() > 0 || settled.wait(10000)) << "the keyring never answered";
  }
  // The way the user gets there: "Ustawienia", then "KSeF" on the seller's details.
  void OpenKsefPage() {
    Click("BCButtonFocus10");
    Settled([this] { Click("Button_KsefSettings"); });
    ASSERT_EQ(W<QStackedWidget>("Notebook1")->currentWidget(), W<QWidget>("Page_Ksef"));
  }
  void ChooseEnvironment(int index) {
    auto* box = W<QComboBox>("Cmb_KsefEnvironment");
    Settled([&] {
      box->setCurrentIndex(index);
      emit box->activated(index);
    });
  }
  // Types the token and presses Enter, which leaves the field as done.
  void EnterToken(const QString& token) {
    auto* field = W<QLineEdit>("Edit_KsefToken");
    Settled([&] {
      field->selectAll();
      if (token.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
      else
        QTest::keyClicks(field, token);
      QTest::keyClick(field, Qt::Key_Return);
    });
  }
  QString Token() { return W<QLineEdit>("Edit_KsefToken")->text(); }
  bool KeyringNoteShown() { return W<QLabel>("Lbl_KsefKeyringNote")->isVisible(); }
};

// The page opens from the seller's details with the defaults; the environment is stored as soon as
// it is chosen and the basis as it is typed, and both come back when the page opens again.
TEST_F(KsefPageTest, SettingsAreKeptAsSoonAsTheyChange) {
  OpenFrame();
  OpenKsefPage();
  auto* box = W<QComboBox>("Cmb_KsefEnvironment");
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "Testowe");
  EXPECT_EQ(box->itemText(1), "Przedprodukcyjne (demo)");
  EXPECT_EQ(box->itemText(2), "Produkcyjne");
  EXPECT_EQ(box->currentText(), "Testowe");
  auto* basis = W<QLineEdit>("Edit_KsefExemptionBasis");
  EXPECT_EQ(basis->text(), "art. 113 ust. 1 ustawy o VAT");
  EXPECT_EQ(W<QLineEdit>("Edit_KsefToken")->echoMode(), QLineEdit::Password);

  for (const auto& [index, code] : {std::pair{2, "prod"}, std::pair{1, "demo"}, std::pair{2, "prod"}}) {
    ChooseEnvironment(index);
    EXPECT_EQ(ReadSetting("Ksef_Environment"), code);
  }
  basis->clear();
  QTest::keyClicks(basis, "art. 43 ust. 1");
  EXPECT_EQ(ReadSetting("Ksef_Exemption_Basis"), "art. 43 ust. 1") << "stored while typed, before the field is left";

  // What is on another page meanwhile is replaced by what is stored.
  box->setCurrentIndex(0);
  basis->setText("x");
  OpenKsefPage();
  EXPECT_EQ(box->currentText(), "Produkcyjne");
  EXPECT_EQ(basis->text(), "art. 43 ust. 1");

  // Emptied and left, the field shows what invoices will print.
  basis->selectAll();
  QTest::keyClick(basis, Qt::Key_Delete);
  QTest::keyClick(basis, Qt::Key_Return);
  EXPECT_EQ(basis->text(), "art. 113 ust. 1 ustawy o VAT");
  EXPECT_EQ(ksef::storedExemptionBasis(), "art. 113 ust. 1 ustawy o VAT");
}

// With no keyring (no Secret Service on the bus, as on a build server) the token is kept for the
// program run only and the page says so; the token is never written to the database, any other
// file of the user's folders, or the log.
TEST_F(KsefPageTest, WithoutAKeyringTheTokenStaysInMemoryOnly) {
  const QString secret = QStringLiteral("TALLY-7f3c9a1e-KSEF-sekret-5d0b");
  MessageCapture log;
  store::putSetting("Seller_NIP", "526-025-02-74");
  OpenFrame();
  OpenKsefPage();
  ASSERT_TRUE(KeyringNoteShown()) << "a keyring answered; this test is about having none";
  EXPECT_EQ(W<QLabel>("Lbl_KsefKeyringNote")->text(),
            "Brak systemowego magazynu haseł: token jest pamiętany tylko do zamknięcia programu.");
  EXPECT_EQ(Token(), "");

  EnterToken(secret);
  EXPECT_TRUE(KeyringNoteShown());
  // Each environment has a token of its own.
  ChooseEnvironment(1);
  EXPECT_EQ(Token(), "");
  ChooseEnvironment(0);
  EXPECT_EQ(Token(), secret);

  // Kept while the program runs, also when the frame opens anew.
  frame_.reset();
  OpenFrame();
  OpenKsefPage();
  EXPECT_EQ(Token(), secret);
  EXPECT_TRUE(KeyringNoteShown());
  frame_.reset();
  DbConnection->close();

  bool databaseScanned = false;
  for (QDirIterator it(HomePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    const QByteArray bytes = ReadBytes(path);
    if (QFileInfo(path) == QFileInfo(DatabaseFile)) {
      databaseScanned = true;
      EXPECT_TRUE(bytes.contains("Ksef_Environment")) << "the settings were written to this file";
    }
    for (const QByteArray& encoded : {secret.toUtf8(), QByteArray(reinterpret_cast<const char*>(secret.utf16()),
                                                                 secret.size() * 2)})
      EXPECT_FALSE(bytes.contains(encoded)) << path.toStdString();
  }
  EXPECT_TRUE(databaseScanned);
  for (const QString& message : log.messages()) EXPECT_FALSE(message.contains(secret)) << message.toStdString();
}

// With a keyring the token goes there, under the environment and the seller's NIP it works for,
// and no note shows; an emptied field takes the token out.
TEST_F(KsefPageTest, WithAKeyringTheTokenIsKeptThereByEnvironmentAndNip) {
  std::map<QString, QString> keyring{{"ksef-token-demo-5260250274", "zapisany-demo"}};
  store::putSetting("Seller_NIP", "5260250274");
  OpenFrame();
  Page()->useKeyring(std::make_unique<FakeKeyring>(keyring));
  OpenKsefPage();
  EXPECT_FALSE(KeyringNoteShown());
  EXPECT_EQ(Token(), "");

  EnterToken("nowy-test");
  EXPECT_FALSE(KeyringNoteShown());
  ChooseEnvironment(1);
  EXPECT_EQ(Token(), "zapisany-demo");
  EXPECT_EQ(keyring, (std::map<QString, QString>{{"ksef-token-demo-5260250274", "zapisany-demo"},
                                                 {"ksef-token-test-5260250274", "nowy-test"}}));

  // Another seller: the tokens of the first one are not offered.
  store::putSetting("Seller_NIP", "1111111111");
  OpenKsefPage();
  EXPECT_EQ(Token(), "");
  store::putSetting("Seller_NIP", "5260250274");
  OpenKsefPage();
  EXPECT_EQ(Token(), "zapisany-demo");

  EnterToken("");
  EXPECT_EQ(keyring, (std::map<QString, QString>{{"ksef-token-test-5260250274", "nowy-test"}}));
  EXPECT_EQ(ReadSetting("Ksef_Environment"), "demo");
}

// "Sprawdź połączenie" hands the check the environment, the token and the seller's NIP, waits for
// its answer without blocking, and says for which NIP the token worked or why it did not.
TEST_F(KsefPageTest, ConnectionCheckReportsItsAnswer) {
  std::map<QString, QString> keyring;
  std::vector<ksef::CheckRequest> requests;
  std::vector<ksef::CheckReply> replies;
  store::putSetting("Seller_NIP", "5260250274");
  OpenFrame();
  Page()->useKeyring(std::make_unique<FakeKeyring>(keyring));
  OpenKsefPage();
  auto* button = W<QPushButton>("Button_KsefCheck");
  auto* result = W<QLabel>("Lbl_KsefCheckResult");

  // Nothing to check with yet.
  Click("Button_KsefCheck");
  EXPECT_EQ(result->text(), "Wpisz token KSeF wygenerowany w aplikacji KSeF.");
  EnterToken("tok");
  Page()->setConnectionCheck(nullptr);
  Click("Button_KsefCheck");
  EXPECT_EQ(result->text(), "Sprawdzanie połączenia z KSeF jest niedostępne.");

  Page()->setConnectionCheck([&](const ksef::CheckRequest& request, ksef::CheckReply reply) {
    requests.push_back(request);
    replies.push_back(std::move(reply));
  });
  struct Case {
    int environment;
    ksef::CheckOutcome outcome;
    QString shown;
  };
  const Case cases[] = {
      {0, {true, 5260250274, {}}, "Środowisko „Testowe”: połączono, token działa dla NIP 5260250274."},
      {2, {true, 1111111111, {}},
       "Środowisko „Produkcyjne”: połączono, ale token działa dla NIP 1111111111, a w danych sprzedawcy jest NIP "
       "5260250274."},
      {1, {false, 0, "Token został odrzucony (unieważniony)."},
       "Środowisko „Przedprodukcyjne (demo)”: nie udało się połączyć. Token został odrzucony (unieważniony)."},
  };
  for (const Case& c : cases) {
    ChooseEnvironment(c.environment);
    EnterToken("tok-" + QString::number(c.environment));
    Click("Button_KsefCheck");
    ASSERT_EQ(requests.size(), replies.size());
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().environment, static_cast<ksef::Environment>(c.environment));
    EXPECT_EQ(requests.back().token, "tok-" + QString::number(c.environment));
    EXPECT_EQ(requests.back().sellerNip, 5260250274);
    EXPECT_FALSE(button->isEnabled()) << "one check at a time";
    EXPECT_TRUE(result->text().contains("łączenie z KSeF"));
    replies.back()(c.outcome);
    EXPECT_EQ(result->text(), c.shown);
    EXPECT_TRUE(button->isEnabled());
  }

  // An answer about a token no longer in the field is not shown; one coming after the page is gone
  // touches nothing.
  Click("Button_KsefCheck");
  EnterToken("inny");
  EXPECT_TRUE(button->isEnabled());
  replies.back()({true, 5260250274, {}});
  EXPECT_EQ(result->text(), "");
  Click("Button_KsefCheck");
  const ksef::CheckReply late = replies.back();
  frame_.reset();
  late({true, 5260250274, {}});
  EXPECT_EQ(requests.size(), 5u);
}

}  // namespace
