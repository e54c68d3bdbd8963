#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "ksef/ksef_api.h"
#include "ksef/ksef_crypto.h"
#include "ksef/ksef_transport.h"

// The KSeF client: authenticates with a KSeF token, sends one invoice in an interactive session,
// checks an invoice sent earlier, checks the connection. Everything runs on the event loop without
// blocking it; each operation ends with exactly one finished() (Cancelled after cancel()), and
// nothing comes after it. The token is kept in memory only while it is needed and never appears
// in a log, a message or an outcome.
namespace ksef {

struct Options {
  std::chrono::milliseconds callTimeout{60'000};      // one HTTP request, from sending to its answer
  std::chrono::milliseconds overallTimeout{300'000};  // a whole operation, waits included
  std::chrono::milliseconds pollInterval{1'000};      // between two questions about a state
};

struct Credentials {
  QString nip;    // the context: ten digits
  QString token;  // the KSeF token; a secret
};

struct Outcome {
  enum class State {
    Accepted,    // the invoice has its KSeF number; for a connection check: the token works
    Refused,     // KSeF refused the invoice (refusalCode, refusalDescription)
    Processing,  // sent, not decided yet: keep the references and check again later
    Failed,      // the operation could not be done; nothing about the invoice is decided
    Cancelled,
  };
  // What went wrong when the state is Failed (or why a sent invoice stays Processing).
  enum class Failure { None, NoNetwork, NoAnswer, Timeout, Authentication, Refused, Server, Protocol, Cancelled };

  State state = State::Failed;
  Failure failure = Failure::None;
  QString message;  // Polish, for the user

  QString ksefNumber;
  QDateTime acceptedAt;        // accepted into KSeF (invoicingDate)
  QDateTime numberAssignedAt;  // the KSeF number given (acquisitionDate)
  QString xmlSha256Base64;     // the hash of the XML as KSeF has it
  QByteArray upo;              // the invoice's UPO document; empty when it could not be fetched
  int refusalCode = 0;
  QString refusalDescription;
  QStringList refusalDetails;
  // Kept by the caller for an invoice that is still Processing, to check it later.
  QString sessionReference;
  QString invoiceReference;
  QString contextNip;  // the NIP the authentication worked for
};

class Client : public QObject {
  Q_OBJECT
 public:
  explicit Client(QString apiBaseAddress, Options options = {}, QObject* parent = nullptr);
  ~Client() override;

  // Authenticates and nothing more: Accepted with contextNip, or Failed saying why.
  void checkConnection(const Credentials& credentials);
  // Sends one FA (3) invoice and waits for its KSeF number and UPO; the outcome carries the
  // references as soon as KSeF has given them.
  void sendInvoice(const Credentials& credentials, const QByteArray& xml);
  // Asks again about an invoice that was still Processing, authenticating as needed; an accepted
  // one comes back with its UPO.
  void checkInvoice(const Credentials& credentials, const QString& sessionReference, const QString& invoiceReference);
  // Stops the running operation at once: the request in flight is aborted and finished() says
  // Cancelled before this returns. Does nothing when idle.
  void cancel();
  bool busy() const { return busy_; }

 signals:
  void progress(const QString& step);
  void finished(const ksef::Outcome& outcome);

 private:
  enum class Operation { CheckConnection, SendInvoice, CheckInvoice };
  enum class Phase { Start, Keys, Authentication, Session, Sending, Waiting, Closing, Upo };
  // The last access token, for the next operation with the same NIP and KSeF token.
  struct Access {
    QString nip;
    QByteArray tokenHash;  // of the KSeF token, never the token itself
    QString context;
    QString token;
    QDateTime validUntil;
  };
  using Step = std::function<void()>;

  void begin(Operation operation, const Credentials& credentials, Step first);
  bool report(const QString& step);  // false when a slot cancelled the operation
  void guard(const Step& step);
  void call(Request request, std::function<void(const Answer&)> handle);
  void pause(Step next);
  QString accessToken() const;

  void withKeys(Step next);
  void fetchKeys(Step next);
  void withAccess(Step next);
  void authenticate(Step next);
  void startAuthentication(const Challenge& challenge, Step next);
  void awaitAuthentication(const AuthenticationStart& start, Step next);
  void redeem(const AuthenticationStart& start, Step next);
  bool retryAfterRefusedAccess(const Answer& answer, const Step& again);

  void openSession();
  void sendDocument();
  void awaitInvoice();
  void refuse(const InvoiceStatus& invoice);
  void accept(const InvoiceStatus& invoice);
  void closeSession(Step next);
  void fetchUpo();

  void failAnswer(const Answer& answer, const QString& context);
  void failWith(Outcome::Failure failure, const QString& message);
  void finishAccepted(const QString& note);
  void onOverallTimeout();
  void finish(Outcome outcome);
  void forget();

  QString base_;
  Options options_;
  Transport* transport_;
  QTimer overallTimer_;
  QTimer pollTimer_;
  Step afterPause_;

  bool busy_ = false;
  quint64 run_ = 0;  // moves on with every operation and its end, so late callbacks see they are stale
  Operation operation_ = Operation::CheckConnection;
  Phase phase_ = Phase::Start;
  Credentials credentials_;
  QByteArray xml_;
  SymmetricKey sessionKey_;
  Outcome outcome_;
  bool decided_ = false;  // the invoice is accepted or refused; only its UPO or the closing may follow
  bool reauthenticated_ = false;
  bool keysRenewed_ = false;
  int upoAttempts_ = 0;

  // Kept between operations of one client: the published keys and the last access token.
  QList<PublicKeyCertificate> keys_;
  std::optional<Access> access_;
};

}  // namespace ksef
