/*
 * Drives ksef::Client against an in-process KsefTestServer set up for one NIP and token. Each test
 * checks the outcome a run emits through finished(), the progress texts it emits, and the exact
 * requests the server saw. Heard subscribes to one client's signals, and its wait() spins the Qt
 * event loop until an outcome arrives; this is why every test starts the client and then waits.
 * Tests set fields on server_ before making a client, to script throttling, stalls, refusals, held
 * invoices, key rotation and token revocation.
 */
#include <gtest/gtest.h>

#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <functional>
#include <vector>

#include "fixtures.h"
#include "ksef/ksef_client.h"
#include "ksef/ksef_crypto.h"
#include "ksef_test_server.h"

namespace {

using ksef::Outcome;

// The NIP the test server is set up for. The accepted invoice's KSeF number must begin with these
// digits, and authentication with any other NIP is expected to be refused.
const QString kNip = QStringLiteral("5265877635");
// Shaped as real KSeF tokens are: bars inside, so only the last bar separates the timestamp.
const QString kToken = QStringLiteral("20251010-EC-2F1A3B4C50-0A1B2C3D4E-7F|nip-5265877635|c0ffee4a7e5e4b6f8d9e0a1b2c3d4e5f");

// Shortens every timing so the tests finish quickly: 2 s per request, 15 s per run, and a poll
// every 20 ms. Timeout tests lower callTimeout or overallTimeout from this base.
ksef::Options fastOptions() {
  ksef::Options options;
  options.callTimeout = std::chrono::milliseconds(2000);
  options.overallTimeout = std::chrono::milliseconds(15000);
  options.pollInterval = std::chrono::milliseconds(20);
  return options;
}

// Everything one client says, in order.
struct Heard {
  // Each connection uses listener as its context object, so destroying a Heard drops the
  // connections before the lambdas could touch a dead this.
  QObject listener;  // its end ends the connections
  std::vector<Outcome> outcomes;
  QStringList steps;
  explicit Heard(ksef::Client& client) {
    QObject::connect(&client, &ksef::Client::finished, &listener,
                     [this](const Outcome& outcome) { outcomes.push_back(outcome); });
    QObject::connect(&client, &ksef::Client::progress, &listener, [this](const QString& step) { steps << step; });
  }
  // Waits for the one outcome; a test fails on none or more.
  Outcome wait(int milliseconds = 20000) {
    // qWaitFor runs the event loop, so the client's replies and timers are handled here. On
    // timeout the EXPECT records a failure, but execution goes on.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !outcomes.empty(); }, milliseconds));
    EXPECT_EQ(outcomes.size(), 1u);
    // Returns a default Outcome when none came, so callers can still read fields; the checks above
    // have already failed the test in that case.
    return outcomes.empty() ? Outcome{} : outcomes.front();
  }
};

// Gathers every user-visible text of an outcome, for the token-leak check at the end.
QStringList texts(const Outcome& outcome) {
  return QStringList{outcome.message, outcome.refusalDescription} + outcome.refusalDetails;
}

class KsefClientTest : public ::testing::Test {
 protected:
  // As a fixture member it is built before, and destroyed after, any client a test body creates.
  KsefTestServer server_{kNip, kToken};
  const ksef::Credentials credentials_{kNip, kToken};

  // Connects a Heard before sending so no signal is missed, then blocks in the event loop until
  // the single outcome arrives. Heard's connections end when it goes out of scope on return.
  Outcome send(ksef::Client& client, const QByteArray& xml) {
    Heard heard(client);
    client.sendInvoice(credentials_, xml);
    return heard.wait();
  }
  QStringList requestLines() const {
    QStringList lines;
    for (const KsefTestServer::Seen& request : server_.requests) {
      QString path = request.path;
      // Reference numbers differ on every run, so each one is replaced by {ref}. For example, "GET
      // /auth/" followed by a reference becomes "GET /auth/{ref}", which lets whole request
      // sequences be compared as fixed strings.
      path.replace(QRegularExpression(QStringLiteral("\\d{8}-[A-Z]{2}-[0-9A-F]{10}-[0-9A-F]{10}-[0-9A-F]{2}")), "{ref}");
      lines << QString::fromLatin1(request.method) + ' ' + path;
    }
    return lines;
  }
};

TEST_F(KsefClientTest, AnAcceptedInvoiceComesBackWithItsNumberAndUpo) {
  ksef::Client client(server_.baseUrl(), fastOptions());
  Heard heard(client);
  const QByteArray xml = sampleInvoiceXml(kNip);
  client.sendInvoice(credentials_, xml);
  // finished() must be queued, not emitted directly: this runs right after sendInvoice() returns,
  // before the event loop has turned once.
  EXPECT_TRUE(heard.outcomes.empty()) << "finished() never comes before sendInvoice() returns";
  const Outcome outcome = heard.wait();

  EXPECT_EQ(outcome.state, Outcome::State::Accepted) << outcome.message.toStdString();
  // The number must be the NIP, then eight digits, twelve hex digits and two hex digits, separated
  // by dashes.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^5265877635-\\d{8}-[0-9A-F]{12}-[0-9A-F]{2}$")).match(outcome.ksefNumber).hasMatch())
      << outcome.ksefNumber.toStdString();
  EXPECT_TRUE(outcome.message.contains(outcome.ksefNumber));
  EXPECT_TRUE(outcome.acceptedAt.isValid());
  EXPECT_TRUE(outcome.numberAssignedAt.isValid());
  EXPECT_EQ(outcome.xmlSha256Base64, ksef::sha256Base64(xml));
  EXPECT_TRUE(outcome.upo.contains(outcome.ksefNumber.toUtf8()));
  EXPECT_FALSE(outcome.sessionReference.isEmpty());
  EXPECT_FALSE(outcome.invoiceReference.isEmpty());
  EXPECT_EQ(outcome.contextNip, kNip);

  // The server decrypted exactly the invoice, and found nothing amiss in any request.
  EXPECT_EQ(server_.lastInvoiceXml, xml);
  EXPECT_EQ(server_.faults, QStringList());
  // The exact list pins the protocol order: keys, challenge, token, two authentication polls,
  // redeem, session open, invoice send, two status polls, close, then UPO. Any extra retry or
  // reordering fails this check.
  EXPECT_EQ(requestLines(), (QStringList{"GET /security/public-key-certificates",
                                         "POST /auth/challenge",
                                         "POST /auth/ksef-token",
                                         "GET /auth/{ref}",  // in progress
                                         "GET /auth/{ref}",  // done
                                         "POST /auth/token/redeem",
                                         "POST /sessions/online",
                                         "POST /sessions/online/{ref}/invoices",
                                         "GET /sessions/{ref}/invoices/{ref}",  // processing
                                         "GET /sessions/{ref}/invoices/{ref}",  // accepted
                                         "POST /sessions/online/{ref}/close",
                                         "GET /sessions/{ref}/invoices/{ref}/upo"}));
  // Every session call must carry the redeemed access token as a Bearer header.
  for (const KsefTestServer::Seen& request : server_.seen("POST /sessions"))
    EXPECT_TRUE(request.headers.value("authorization").startsWith("Bearer ")) << request.path.toStdString();
  // The first four progress texts come in this fixed order; the sending step appears somewhere
  // after them, and the UPO step is always last.
  EXPECT_EQ(heard.steps.mid(0, 4), (QStringList{"Pobieranie kluczy publicznych KSeF…", "Uwierzytelnianie w KSeF…",
                                                "Oczekiwanie na potwierdzenie uwierzytelnienia…",
                                                "Otwieranie sesji w KSeF…"}));
  EXPECT_TRUE(heard.steps.contains("Wysyłanie faktury…"));
  EXPECT_EQ(heard.steps.last(), "Pobieranie UPO…");
}

TEST_F(KsefClientTest, ARefusedInvoiceCarriesTheCodeAndDescription) {
  struct Case {
    const char* name;
    std::optional<KsefTestServer::Refusal> refusal;
    QByteArray xml;
    int code;
    QString description;
    QString detail;  // found among the details
  };
  // The duplicate case scripts a 440 refusal with an extra field, which must appear among the
  // details as "name: value". The second case sends truncated XML with no scripted refusal, so the
  // 430 is expected from the server's own check of the file.
  const Case cases[] = {
      {"duplicate",
       KsefTestServer::Refusal{440, "Duplikat faktury", {"Faktura została już prawidłowo przesłana do systemu."},
                               {{"originalKsefNumber", "5265877635-20250626-010080DD2B5E-26"}}},
       sampleInvoiceXml(kNip), 440, "Duplikat faktury", "originalKsefNumber: 5265877635-20250626-010080DD2B5E-26"},
      {"not an invoice", std::nullopt, "<Faktura><P_1>2026-02-02</P_1>", 430, "Błąd weryfikacji pliku faktury",
       "Plik nie jest poprawnym XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.refusal = c.refusal;
    ksef::Client client(server_.baseUrl(), fastOptions());
    const Outcome outcome = send(client, c.xml);
    EXPECT_EQ(outcome.state, Outcome::State::Refused) << outcome.message.toStdString();
    EXPECT_EQ(outcome.refusalCode, c.code);
    EXPECT_EQ(outcome.refusalDescription, c.description);
    EXPECT_TRUE(outcome.refusalDetails.join('\n').contains(c.detail)) << outcome.refusalDetails.join('\n').toStdString();
    EXPECT_TRUE(outcome.message.startsWith("KSeF odrzucił fakturę: " + c.description));
    EXPECT_TRUE(outcome.message.contains(QString::number(c.code)));
    EXPECT_TRUE(outcome.ksefNumber.isEmpty());
    EXPECT_TRUE(outcome.upo.isEmpty());
    EXPECT_FALSE(outcome.invoiceReference.isEmpty());
    // Even after a refusal, the session must be closed exactly once.
    EXPECT_EQ(server_.seen("POST /sessions/online/" + outcome.sessionReference + "/close").size(), 1);
  }
}

TEST_F(KsefClientTest, A429IsWaitedOutThenTheRequestGoesAgain) {
  // The first POST whose path starts with /sessions/online/ gets a 429 with a one-second
  // Retry-After. The session-opening POST has no trailing slash, so it is not throttled.
  server_.throttleOn = "POST /sessions/online/";
  server_.throttleTimes = 1;
  server_.retryAfterSeconds = 1;
  ksef::Client client(server_.baseUrl(), fastOptions());
  Heard heard(client);
  client.sendInvoice(credentials_, sampleInvoiceXml(kNip));
  const Outcome outcome = heard.wait();

  EXPECT_EQ(outcome.state, Outcome::State::Accepted) << outcome.message.toStdString();
  const QList<KsefTestServer::Seen> sent = server_.seen("POST /sessions/online/");
  ASSERT_GE(sent.size(), 2);
  // The first two matches are the throttled invoice send and its repeat; the close comes later.
  EXPECT_TRUE(sent[0].path.endsWith("/invoices"));
  EXPECT_TRUE(sent[1].path.endsWith("/invoices"));
  // The repeat must wait out at least the full Retry-After second, measured as the gap in
  // milliseconds between the two arrivals at the server.
  EXPECT_GE(sent[1].atMs - sent[0].atMs, 1000);
  EXPECT_TRUE(heard.steps.contains("KSeF ogranicza liczbę zapytań – ponowienie za 1 s…")) << heard.steps.join(" | ").toStdString();
}

TEST_F(KsefClientTest, AServerThatStopsAnsweringEndsTheCall) {
  struct Case {
    const char* stallOn;
    Outcome::State state;
    bool sent;
  };
  // Where the stall happens decides the state. A stall on opening the session leaves nothing sent,
  // so the run Failed. A stall on a status poll comes after the invoice went out, so the run is
  // Processing and keeps its invoiceReference.
  const Case cases[] = {
      // Before the invoice is sent: nothing happened.
      {"POST /sessions/online", Outcome::State::Failed, false},
      // After: KSeF has it, so the caller must keep the references.
      {"GET /sessions/", Outcome::State::Processing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stallOn);
    server_.stallOn = c.stallOn;
    // abandoned counts across both cases, so the expectation is relative to its value before this
    // case.
    const int abandonedBefore = server_.abandoned;
    ksef::Options options = fastOptions();
    // With 500 ms per call, the stalled request gives up well within the test's wait.
    options.callTimeout = std::chrono::milliseconds(500);
    ksef::Client client(server_.baseUrl(), options);
    const Outcome outcome = send(client, sampleInvoiceXml(kNip));
    EXPECT_EQ(outcome.state, c.state);
    EXPECT_EQ(outcome.failure, Outcome::Failure::NoAnswer);
    EXPECT_TRUE(outcome.message.contains("KSeF nie odpowiada")) << outcome.message.toStdString();
    EXPECT_EQ(outcome.invoiceReference.isEmpty(), !c.sent);
    // The client gave up on the connection rather than leaving it open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_.abandoned == abandonedBefore + 1; }, 2000));
  }
}

TEST_F(KsefClientTest, AnInvoiceStillProcessingAtTheDeadlineIsCheckedLater) {
  server_.holdInvoices = true;
  ksef::Options options = fastOptions();
  // An overall limit of 2.5 s ends the run while the held invoice is still being processed.
  options.overallTimeout = std::chrono::milliseconds(2500);
  ksef::Client first(server_.baseUrl(), options);
  const Outcome pending = send(first, sampleInvoiceXml(kNip));
  EXPECT_EQ(pending.state, Outcome::State::Processing);
  EXPECT_EQ(pending.failure, Outcome::Failure::Timeout);
  EXPECT_TRUE(pending.message.contains("przetwarza")) << pending.message.toStdString();
  ASSERT_FALSE(pending.sessionReference.isEmpty());
  ASSERT_FALSE(pending.invoiceReference.isEmpty());
  EXPECT_TRUE(pending.ksefNumber.isEmpty());

  // Only after the release can a later check find the invoice accepted.
  server_.releaseInvoices();
  // A later start of the program: a new client, authenticating anew.
  ksef::Client later(server_.baseUrl(), fastOptions());
  Heard heard(later);
  later.checkInvoice(credentials_, pending.sessionReference, pending.invoiceReference);
  const Outcome checked = heard.wait();
  EXPECT_EQ(checked.state, Outcome::State::Accepted) << checked.message.toStdString();
  EXPECT_FALSE(checked.ksefNumber.isEmpty());
  EXPECT_TRUE(checked.upo.contains(checked.ksefNumber.toUtf8()));
  EXPECT_EQ(checked.xmlSha256Base64, ksef::sha256Base64(sampleInvoiceXml(kNip)));
  EXPECT_EQ(checked.sessionReference, pending.sessionReference);
  EXPECT_EQ(checked.invoiceReference, pending.invoiceReference);
  // Two redeems: the second client authenticated again instead of reusing the first client's
  // access.
  EXPECT_EQ(server_.redeemedTokens, 2);
  // The count of 2 means checkInvoice opened no session and sent nothing; it only polled by the
  // kept references.
  EXPECT_EQ(server_.seen("POST /sessions/online").size(), 2) << "one session, one invoice, nothing sent again";
}

TEST_F(KsefClientTest, CancelAbortsTheRequestInFlightAndSaysNothingMore) {
  server_.stallOn = "GET /sessions/";
  ksef::Client client(server_.baseUrl(), fastOptions());
  Heard heard(client);
  client.sendInvoice(credentials_, sampleInvoiceXml(kNip));
  // Waits until the first invoice status poll has reached the server and stalls there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.seen("GET /sessions/").size() == 1; }, 10000));
  client.cancel();

  // cancel() delivers the outcome synchronously: it is already present without any event-loop
  // turn.
  ASSERT_EQ(heard.outcomes.size(), 1u);
  const Outcome outcome = heard.outcomes.front();
  EXPECT_EQ(outcome.state, Outcome::State::Cancelled);
  EXPECT_FALSE(outcome.invoiceReference.isEmpty()) << "the invoice was sent: its references stay known";
  EXPECT_TRUE(outcome.message.contains("Przerwano"));
  EXPECT_FALSE(client.busy());
  // The stalled request was aborted, so the server sees exactly one abandoned connection.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.abandoned == 1; }, 2000));
  const qsizetype requestsAtCancel = server_.requests.size();
  const qsizetype stepsAtCancel = heard.steps.size();
  // 300 ms is fifteen 20 ms poll intervals; no request, progress text or outcome may appear during
  // them.
  QTest::qWait(300);  // many poll intervals: nothing may follow
  EXPECT_EQ(server_.requests.size(), requestsAtCancel);
  EXPECT_EQ(heard.steps.size(), stepsAtCancel);
  EXPECT_EQ(heard.outcomes.size(), 1u);
  client.cancel();  // idle now: nothing happens
  EXPECT_EQ(heard.outcomes.size(), 1u);
}

TEST_F(KsefClientTest, CancelFromAProgressSlotStopsBeforeTheNextRequest) {
  ksef::Client client(server_.baseUrl(), fastOptions());
  Heard heard(client);
  // The slot has client as its context and runs during the emit of the session-opening step.
  // Cancelling there must stop the run before any POST /sessions is issued.
  QObject::connect(&client, &ksef::Client::progress, &client, [&client](const QString& step) {
    if (step == QStringLiteral("Otwieranie sesji w KSeF…")) client.cancel();
  });
  client.sendInvoice(credentials_, sampleInvoiceXml(kNip));
  const Outcome outcome = heard.wait();
  EXPECT_EQ(outcome.state, Outcome::State::Cancelled);
  EXPECT_TRUE(outcome.invoiceReference.isEmpty());
  QTest::qWait(200);
  EXPECT_TRUE(server_.seen("POST /sessions").isEmpty());
  EXPECT_EQ(heard.outcomes.size(), 1u);
}

TEST_F(KsefClientTest, ARefusedAuthenticationSaysWhyAndSendsNothing) {
  struct Case {
    const char* name;
    ksef::Credentials credentials;
    QString expected;
  };
  const Case cases[] = {
      {"wrong token", {kNip, kToken + "x"}, "KSeF nie przyjął tokena"},
      {"other NIP", {"7740001454", kToken}, "nie daje uprawnień w kontekście NIP 7740001454"},
  };
  for (const Case& c : cases) {
    // Each bad credential is tried both through checkConnection and through sendInvoice.
    for (const bool onlyCheck : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (onlyCheck ? ", connection check" : ", sending"));
      ksef::Client client(server_.baseUrl(), fastOptions());
      Heard heard(client);
      if (onlyCheck)
        client.checkConnection(c.credentials);
      else
        client.sendInvoice(c.credentials, sampleInvoiceXml(kNip));
      const Outcome outcome = heard.wait();
      EXPECT_EQ(outcome.state, Outcome::State::Failed);
      EXPECT_EQ(outcome.failure, Outcome::Failure::Authentication);
      EXPECT_TRUE(outcome.message.contains(c.expected)) << outcome.message.toStdString();
      EXPECT_TRUE(outcome.invoiceReference.isEmpty());
    }
  }
  // Across all four runs, a refused authentication stops before redeem, so no access token is
  // issued and no session is opened.
  EXPECT_TRUE(server_.seen("POST /sessions").isEmpty());
  EXPECT_EQ(server_.redeemedTokens, 0);
}

TEST_F(KsefClientTest, CheckingTheConnectionAuthenticatesOnly) {
  ksef::Client client(server_.baseUrl(), fastOptions());
  Heard heard(client);
  client.checkConnection(credentials_);
  const Outcome outcome = heard.wait();
  EXPECT_EQ(outcome.state, Outcome::State::Accepted) << outcome.message.toStdString();
  EXPECT_EQ(outcome.contextNip, kNip);
  EXPECT_TRUE(outcome.message.contains(kNip));
  EXPECT_EQ(server_.redeemedTokens, 1);
  EXPECT_TRUE(server_.seen("POST /sessions").isEmpty());
}

TEST_F(KsefClientTest, NoServerListeningMeansNoConnection) {
  QTcpServer closed;
  // Lets the OS choose a free port, then closes it, so the client meets a port with nothing
  // listening and should get a refused connection rather than a timeout.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  ksef::Client client(QStringLiteral("http://127.0.0.1:%1/v2").arg(port), fastOptions());
  Heard heard(client);
  client.checkConnection(credentials_);
  const Outcome outcome = heard.wait();
  EXPECT_EQ(outcome.state, Outcome::State::Failed);
  EXPECT_EQ(outcome.failure, Outcome::Failure::NoNetwork);
  EXPECT_TRUE(outcome.message.startsWith("Brak połączenia z KSeF")) << outcome.message.toStdString();
}

TEST_F(KsefClientTest, OneClientReusesItsAccessAndFollowsKeyRotationAndRevocation) {
  ksef::Client client(server_.baseUrl(), fastOptions());
  ASSERT_EQ(send(client, sampleInvoiceXml(kNip)).state, Outcome::State::Accepted);
  EXPECT_EQ(server_.redeemedTokens, 1);

  // The second invoice needs no new authentication.
  ASSERT_EQ(send(client, sampleInvoiceXml(kNip)).state, Outcome::State::Accepted);
  EXPECT_EQ(server_.redeemedTokens, 1);

  // New keys: the session key wrapped under the old one is refused (21470), the list is read
  // again and the session opened under the new one.
  server_.rotateKeys();
  const Outcome rotated = send(client, sampleInvoiceXml(kNip));
  EXPECT_EQ(rotated.state, Outcome::State::Accepted) << rotated.message.toStdString();
  // After the rotation the key list was fetched a second time.
  EXPECT_EQ(server_.seen("GET /security/public-key-certificates").size(), 2);

  // The access token stops working: one new authentication, then on.
  server_.revokeAccessTokens();
  const Outcome revoked = send(client, sampleInvoiceXml(kNip));
  EXPECT_EQ(revoked.state, Outcome::State::Accepted) << revoked.message.toStdString();
  EXPECT_EQ(server_.redeemedTokens, 2);

  // Both at once: the new authentication meets the old token key first.
  server_.rotateKeys();
  server_.revokeAccessTokens();
  const Outcome both = send(client, sampleInvoiceXml(kNip));
  EXPECT_EQ(both.state, Outcome::State::Accepted) << both.message.toStdString();
  // Three redeems in all, three key-list fetches, and four token posts. The four posts are one per
  // authentication plus the one refused under the old key.
  EXPECT_EQ(server_.redeemedTokens, 3);
  EXPECT_EQ(server_.seen("GET /security/public-key-certificates").size(), 3);
  EXPECT_EQ(server_.seen("POST /auth/ksef-token").size(), 4) << "one refused under the old key, then again";
  EXPECT_EQ(server_.faults, QStringList());
}

TEST_F(KsefClientTest, TheTokenNeverReachesALogOrAnOutcome) {
  // Static because the handler is a captureless lambda converted to a function pointer. The mutex
  // guards the list against messages logged from other threads.
  static QMutex mutex;
  static QStringList logged;
  logged.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    const QMutexLocker lock(&mutex);
    logged << text;
  });
  // The server carelessly echoes a wrong token in its refusal.
  server_.echoTokenInErrors = true;
  const QString wrongToken = kToken + "-wrong";

  std::vector<Outcome> outcomes;
  {
    ksef::Client client(server_.baseUrl(), fastOptions());
    outcomes.push_back(send(client, sampleInvoiceXml(kNip)));
    server_.refusal = KsefTestServer::Refusal{450, "Błąd weryfikacji semantyki dokumentu faktury", {"Niezgodny NIP."}, {}};
    outcomes.push_back(send(client, sampleInvoiceXml(kNip)));
    Heard heard(client);
    client.checkConnection({kNip, wrongToken});
    outcomes.push_back(heard.wait());
  }
  qInstallMessageHandler(previous);

  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].state, Outcome::State::Accepted);
  EXPECT_EQ(outcomes[1].state, Outcome::State::Refused);
  EXPECT_EQ(outcomes[2].failure, Outcome::Failure::Authentication);
  // The server did put the token in its answer; the client kept it out.
  EXPECT_TRUE(outcomes[2].message.contains("Otrzymano: ***")) << outcomes[2].message.toStdString();
  for (const Outcome& outcome : outcomes) {
    for (const QString& text : texts(outcome)) {
      EXPECT_FALSE(text.contains(kToken)) << text.toStdString();
      // Checking the leading part of the token's last segment on its own also catches a partial
      // leak.
      EXPECT_FALSE(text.contains("c0ffee4a7e5e4b6f")) << text.toStdString();
    }
  }
  const QMutexLocker lock(&mutex);
  for (const QString& text : std::as_const(logged)) EXPECT_FALSE(text.contains("c0ffee4a7e5e4b6f")) << text.toStdString();
}

}  // namespace
