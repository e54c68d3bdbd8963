#pragma once

#include <openssl/evp.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <memory>
#include <optional>

class QTcpSocket;

// Test keys: an RSA key pair with a self-signed certificate, made with OpenSSL, and what KSeF
// publishes about it.
struct TestKey {
  std::shared_ptr<EVP_PKEY> key;
  QByteArray certificateDer;
  QString publicKeyId;  // SHA-256 of the SubjectPublicKeyInfo, Base64
};
TestKey makeRsaKey(int bits = 2048);
TestKey makeEcKey();
// One of a few RSA keys made once for the whole test run, since each takes a while to make.
const TestKey& sharedRsaKey(int index);
// The inverses of the client's encryption; nothing when the data does not decrypt.
std::optional<QByteArray> rsaOaepDecrypt(const TestKey& key, const QByteArray& encrypted);
std::optional<QByteArray> aes256CbcDecrypt(const QByteArray& encrypted, const QByteArray& key, const QByteArray& iv);

// A KSeF API of its own on 127.0.0.1, plain HTTP/1.1, doing what the API's documentation says for
// token authentication and the interactive session: it publishes its keys, decrypts and checks the
// token and its timestamp, unwraps the session key, decrypts the invoice, checks its hashes and
// sizes and that it is an FA (3) document, gives KSeF numbers and UPOs. The public fields script
// the awkward cases; the records say what the client did.
class KsefTestServer : public QObject {
  Q_OBJECT
 public:
  KsefTestServer(QString nip, QString token, QObject* parent = nullptr);
  ~KsefTestServer() override;

  QString baseUrl() const;  // http://127.0.0.1:<port>/v2

  // ---- scenario ----
  int authPendingPolls = 1;     // answers "in progress" this often before the verdict
  int invoicePendingPolls = 1;  // answers "processing" this often before the verdict
  bool holdInvoices = false;    // invoices stay "processing" until releaseInvoices()
  struct Refusal {
    int code = 450;
    QString description;
    QStringList details;
    QMap<QString, QString> extensions;
  };
  std::optional<Refusal> refusal;  // every well-formed invoice is refused so
  QString stallOn;                 // "POST /sessions/online": such requests are read, never answered
  QString throttleOn;              // such requests get 429 ...
  int throttleTimes = 0;           // ... this many times,
  int retryAfterSeconds = 1;       // ... asking to wait this long
  bool echoTokenInErrors = false;  // a careless server: a wrong token comes back in the refusal
  void releaseInvoices() { holdInvoices = false; }
  // New keys for both usages; requests under the old ones get 21470.
  void rotateKeys();
  // Every access token given so far stops working (401).
  void revokeAccessTokens();

  // ---- records ----
  struct Seen {
    QByteArray method;
    QString path;  // after /v2
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    qint64 atMs = 0;  // since the server started
  };
  QList<Seen> requests;
  int abandoned = 0;         // connections the client dropped before the answer
  int redeemedTokens = 0;    // completed authentications
  QStringList faults;        // what the client sent wrong, in the server's words
  QByteArray lastInvoiceXml; // the last invoice as decrypted
  QList<Seen> seen(const QString& methodAndPath) const;  // "GET /auth/…" prefix match

 private:
  struct Response {
    Response(int status = 200, QByteArray body = {}, QByteArray contentType = "application/json",
             QList<QPair<QByteArray, QByteArray>> headers = {})
        : status(status), body(std::move(body)), contentType(std::move(contentType)), headers(std::move(headers)) {}
    int status;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
  };
  struct Authentication {
    QString authenticationToken;
    int polls = 0;
    int verdict = 200;
    QStringList details;
    bool redeemed = false;
  };
  struct Invoice {
    QString reference;
    int polls = 0;
    std::optional<Refusal> refusal;
    QString ksefNumber;
    QString hash;
    QString invoicingDate;
    QString acquisitionDate;
  };
  struct Session {
    QByteArray key;
    QByteArray iv;
    bool closed = false;
    QMap<QString, Invoice> invoices;
  };

  void onConnection();
  void onReadable(QTcpSocket* socket);
  std::optional<Response> answer(const Seen& request);
  Response keys() const;
  Response challenge();
  Response ksefToken(const Seen& request);
  Response authenticationStatus(const Seen& request, const QString& reference);
  Response redeem(const Seen& request);
  Response openSession(const Seen& request);
  Response sendInvoice(const Seen& request, const QString& session);
  Response invoiceStatus(const QString& session, const QString& invoice);
  Response closeSession(const QString& session);
  Response upo(const QString& session, const QString& invoice);
  bool hasAccess(const Seen& request) const;
  Response error(const Seen& request, int status, int code, const QString& description, const QStringList& details = {});
  QString reference(const char* kind);
  void fault(const QString& text) { faults << text; }

  QTcpServer server_;
  QElapsedTimer clock_;
  QString nip_;
  QString token_;
  TestKey tokenKey_;
  TestKey symmetricKey_;
  QStringList retiredKeyIds_;
  QHash<QString, qint64> challenges_;  // challenge -> timestampMs
  QHash<QString, Authentication> authentications_;
  QStringList accessTokens_;
  QHash<QString, Session> sessions_;
  int throttled_ = 0;
  int rotations_ = 0;
  int counter_ = 0;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QList<QTcpSocket*> stalled_;
};

// A small FA (3) invoice of the given seller, well formed and valid against the schema.
QByteArray sampleInvoiceXml(const QString& sellerNip);
