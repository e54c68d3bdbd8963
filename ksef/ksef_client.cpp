/*
 * Runs one KSeF operation at a time as a chain of asynchronous steps. begin checks and resets
 * state, then each step sends a request through call and continues from the answer's handler. Keys
 * and authentication are fetched only when the cached ones do not fit, and a re-authentication or
 * key refresh happens at most once per operation. Every path ends in finish, which masks the
 * token, bumps run_ so that late answers and timers are ignored, clears secrets and emits
 * finished. Along the way outcome_ gathers references and results, and failWith reports a failure
 * according to how far the invoice got.
 */
#include "ksef/ksef_client.h"

#include <QRegularExpression>
#include <exception>
#include <utility>

#include "base/errors.h"
#include "ksef/ksef_messages.h"

namespace ksef {
namespace {

// An access token this close to its end is not used for a new operation.
constexpr int kAccessMarginSeconds = 60;
// The invoice's UPO may come a moment after its number.
constexpr int kUpoAttempts = 5;

// What kind of failure a request without a usable answer is. A refusal while authenticating is
// the authentication's failure, whatever the step.
Outcome::Failure failureOf(const Answer& answer, bool authenticating) {
  // Transport failures are mapped first. Otherwise, for example, a 404 while authenticating is an
  // Authentication failure and a 404 elsewhere is Refused. A 200 reaching here means its body
  // could not be read, so it is Protocol.
  switch (answer.failure) {
    case Answer::Failure::NoNetwork:
    case Answer::Failure::Tls:
    case Answer::Failure::Other:
      return Outcome::Failure::NoNetwork;
    case Answer::Failure::NoAnswer:
      return Outcome::Failure::NoAnswer;
    case Answer::Failure::TooLarge:
      return Outcome::Failure::Protocol;
    case Answer::Failure::None:
      break;
  }
  if (answer.httpStatus >= 200 && answer.httpStatus < 300) return Outcome::Failure::Protocol;
  if (answer.httpStatus >= 500) return Outcome::Failure::Server;
  if (answer.httpStatus == 401 || answer.httpStatus == 403 || authenticating) return Outcome::Failure::Authentication;
  return Outcome::Failure::Refused;
}

// Answers are JSON; a status outside 2xx is never read as one.
bool isSuccess(const Answer& answer) {
  return answer.failure == Answer::Failure::None && answer.httpStatus >= 200 && answer.httpStatus < 300;
}

// Only a 400 answer is parsed for its code, and the body is parsed again on every call.
bool isApiError(const Answer& answer, int code) {
  return answer.failure == Answer::Failure::None && answer.httpStatus == 400 &&
         parseApiError(answer.httpStatus, answer.body).code == code;
}

// The API refuses a request encrypted under a key it no longer takes.
constexpr int kUnknownPublicKey = 21470;

}  // namespace

Client::Client(QString apiBaseAddress, Options options, QObject* parent)
    : QObject(parent),
      base_(std::move(apiBaseAddress)),
      options_(options),
      transport_(new Transport(base_, options.callTimeout, this)) {
  // Both timers are single-shot: the overall timer fires at most once per operation, and each
  // pause arms the poll timer afresh.
  overallTimer_.setSingleShot(true);
  pollTimer_.setSingleShot(true);
  connect(&overallTimer_, &QTimer::timeout, this, &Client::onOverallTimeout);
  connect(&pollTimer_, &QTimer::timeout, this, [this] {
    // std::exchange clears afterPause_ before the step runs, so the step can call pause again and
    // its successor is not wiped out.
    if (Step next = std::exchange(afterPause_, nullptr)) guard(next);
  });
  // Throttling only reports progress; the client itself takes no step here.
  connect(transport_, &Transport::throttled, this, [this](int seconds) {
    report(QStringLiteral("KSeF ogranicza liczbę zapytań – ponowienie za %1 s…").arg(seconds));
  });
}

Client::~Client() {
  // No signal from a client being destroyed; the transport drops its request on its own.
  ++run_;
  busy_ = false;
  forget();
}

void Client::checkConnection(const Credentials& credentials) {
  // authenticate runs every time, unlike withAccess, so a cached access token alone cannot pass
  // the connection check.
  begin(Operation::CheckConnection, credentials, [this] {
    authenticate([this] {
      Outcome& outcome = outcome_;
      outcome.state = Outcome::State::Accepted;
      outcome.message = QStringLiteral("Połączenie z KSeF działa: token przyjęty dla NIP %1.").arg(outcome.contextNip);
      finish(outcome_);
    });
  });
}

void Client::sendInvoice(const Credentials& credentials, const QByteArray& xml) {
  begin(Operation::SendInvoice, credentials, [this] {
    // xml_ is set by the time this runs, because the step is queued on the event loop. An empty
    // invoice fails before any request is made.
    if (xml_.isEmpty()) return failWith(Outcome::Failure::Protocol, QStringLiteral("Faktura nie ma treści."));
    // The local hash is recorded first, so even a failed send reports it. A status answer may
    // later replace it with the server's hash.
    outcome_.xmlSha256Base64 = sha256Base64(xml_);
    // Access comes first; authentication fetches keys itself when needed, so withKeys often passes
    // straight through.
    withAccess([this] { withKeys([this] { openSession(); }); });
  });
  xml_ = xml;  // after begin(), which refuses while another operation runs
}

void Client::checkInvoice(const Credentials& credentials, const QString& sessionReference,
                          const QString& invoiceReference) {
  begin(Operation::CheckInvoice, credentials, [this] {
    // As with the invoice, the references are assigned right after begin and are in place before
    // this step runs.
    if (outcome_.sessionReference.isEmpty() || outcome_.invoiceReference.isEmpty())
      return failWith(Outcome::Failure::Protocol, QStringLiteral("Brak numerów referencyjnych wysłanej faktury."));
    withAccess([this] { awaitInvoice(); });
  });
  // After begin(), like sendInvoice's XML; every outcome carries them.
  outcome_.sessionReference = sessionReference;
  outcome_.invoiceReference = invoiceReference;
}

void Client::cancel() {
  // Cancel does nothing when idle. It starts from the current outcome_, so references already
  // known reach the caller, and once an invoice reference exists the message says the invoice was
  // sent.
  if (!busy_) return;
  Outcome outcome = outcome_;
  outcome.state = Outcome::State::Cancelled;
  outcome.failure = Outcome::Failure::Cancelled;
  outcome.message = outcome.invoiceReference.isEmpty()
                        ? QStringLiteral("Przerwano pracę z KSeF.")
                        : QStringLiteral("Przerwano pracę z KSeF. Faktura została już wysłana; jej stan można "
                                         "sprawdzić później.");
  finish(outcome);
}

void Client::begin(Operation operation, const Credentials& credentials, Step first) {
  // A second operation while one runs throws to the caller instead of being queued.
  if (busy_) throw AppError(QStringLiteral("Poprzednia operacja KSeF jeszcze trwa."));
  busy_ = true;
  const quint64 run = ++run_;
  operation_ = operation;
  phase_ = Phase::Start;
  credentials_ = credentials;
  outcome_ = Outcome{};
  // The per-operation flags are reset here, so each operation gets its own single
  // re-authentication, key refresh and UPO attempt count.
  decided_ = false;
  reauthenticated_ = false;
  keysRenewed_ = false;
  upoAttempts_ = 0;
  overallTimer_.start(options_.overallTimeout);
  // The first step runs from the event loop, so finished() never comes before this returns.
  QTimer::singleShot(0, this, [this, run, first = std::move(first)] {
    // Skips a step queued by a run that finished or was cancelled before the event loop reached
    // it.
    if (run != run_ || !busy_) return;
    // Exactly ten digits: a nine-digit NIP, or one written with dashes, fails before any request
    // is made.
    static const QRegularExpression nipPattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{10}")));
    if (!nipPattern.match(credentials_.nip).hasMatch())
      return failWith(Outcome::Failure::Authentication,
                      QStringLiteral("NIP „%1” nie ma dziesięciu cyfr.").arg(credentials_.nip));
    if (credentials_.token.trimmed().isEmpty())
      return failWith(Outcome::Failure::Authentication,
                      QStringLiteral("Brak tokena KSeF. Wpisz go w ustawieniach."));
    guard(first);
  });
}

// The run is read before emitting, because a slot connected to progress may cancel or finish the
// run, which bumps run_. A false return tells the step to stop.
bool Client::report(const QString& step) {
  const quint64 run = run_;
  emit progress(step);
  return run == run_ && busy_;
}

// Any exception a step throws becomes a Protocol failure instead of escaping into the event loop.
void Client::guard(const Step& step) {
  try {
    step();
  } catch (const AppError& error) {
    failWith(Outcome::Failure::Protocol, error.text());
  } catch (const std::exception& error) {
    failWith(Outcome::Failure::Protocol, QString::fromLocal8Bit(error.what()));
  }
}

void Client::call(Request request, std::function<void(const Answer&)> handle) {
  const quint64 run = run_;
  // The handler captures the run at send time, so an answer arriving after that run ended is
  // dropped.
  transport_->send(std::move(request), [this, run, handle = std::move(handle)](const Answer& answer) {
    if (run != run_ || !busy_) return;
    guard([&] { handle(answer); });
  });
}

QString Client::accessToken() const {
  // Empty when there is no access token; requests then carry an empty token.
  return access_ ? access_->token : QString();
}

// Only one paused step is kept; a second pause before the timer fires replaces the first.
void Client::pause(Step next) {
  afterPause_ = std::move(next);
  pollTimer_.start(options_.pollInterval);
}

// ---- keys and authentication ----

void Client::withKeys(Step next) {
  // Both usages need a certificate valid right now; otherwise the whole key list is fetched again.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (pickCertificate(keys_, kTokenEncryption, now) && pickCertificate(keys_, kSymmetricKeyEncryption, now))
    return next();
  fetchKeys(std::move(next));
}

void Client::fetchKeys(Step next) {
  phase_ = Phase::Keys;
  if (!report(QStringLiteral("Pobieranie kluczy publicznych KSeF…"))) return;
  call({"GET", QStringLiteral("/security/public-key-certificates")}, [this, next](const Answer& answer) {
    if (!isSuccess(answer)) return failAnswer(answer, QStringLiteral("KSeF nie podał kluczy publicznych"));
    // The fetched list replaces the cached keys entirely.
    keys_ = parsePublicKeyCertificates(answer.body);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Both usages are checked, and a list missing either one fails with that usage named in the
    // message.
    for (const char* usage : {kTokenEncryption, kSymmetricKeyEncryption}) {
      if (!pickCertificate(keys_, QLatin1String(usage), now))
        return failWith(Outcome::Failure::Protocol,
                        QStringLiteral("KSeF nie podał ważnego klucza publicznego (%1).").arg(QLatin1String(usage)));
    }
    next();
  });
}

// Cached access is reused only for the same NIP, the same token (compared by hash) and more than
// 60 seconds left. With 45 seconds left, for example, a new authentication runs.
void Client::withAccess(Step next) {
  if (access_ && access_->nip == credentials_.nip && access_->tokenHash == sha256(credentials_.token.toUtf8()) &&
      QDateTime::currentDateTimeUtc().secsTo(access_->validUntil) > kAccessMarginSeconds) {
    outcome_.contextNip = access_->context;
    return next();
  }
  authenticate(std::move(next));
}

void Client::authenticate(Step next) {
  // Any cached access is dropped first, so a failed authentication never leaves an old token for a
  // later operation.
  access_.reset();
  withKeys([this, next] {
    phase_ = Phase::Authentication;
    if (!report(QStringLiteral("Uwierzytelnianie w KSeF…"))) return;
    call({"POST", QStringLiteral("/auth/challenge")}, [this, next](const Answer& answer) {
      const std::optional<Challenge> challenge = isSuccess(answer) ? parseChallenge(answer.body) : std::nullopt;
      if (!challenge) return failAnswer(answer, QStringLiteral("KSeF nie rozpoczął uwierzytelniania"));
      startAuthentication(*challenge, next);
    });
  });
}

void Client::startAuthentication(const Challenge& challenge, Step next) {
  const std::optional<PublicKeyCertificate> key =
      pickCertificate(keys_, kTokenEncryption, QDateTime::currentDateTimeUtc());
  // The key may have expired since it was fetched; the keys are then fetched again and this same
  // challenge is retried.
  if (!key) return fetchKeys([this, challenge, next] { startAuthentication(challenge, next); });
  // The token and the challenge's timestamp are encrypted together under the token-encryption key.
  const QByteArray encrypted = rsaOaepEncrypt(key->der, tokenWithTimestamp(credentials_.token, challenge.timestampMs));
  Request request{"POST", QStringLiteral("/auth/ksef-token"),
                  ksefTokenRequest(challenge.challenge, credentials_.nip, encrypted, key->publicKeyId)};
  call(std::move(request), [this, next](const Answer& answer) {
    // keysRenewed_ limits this to one refresh per operation; a second unknown-key error falls
    // through to failAnswer.
    if (isApiError(answer, kUnknownPublicKey) && !keysRenewed_) {
      // The keys changed: read them again and start over with a fresh challenge.
      keysRenewed_ = true;
      return fetchKeys([this, next] { authenticate(next); });
    }
    const std::optional<AuthenticationStart> start =
        isSuccess(answer) ? parseAuthenticationStart(answer.body) : std::nullopt;
    if (!start) return failAnswer(answer, QStringLiteral("KSeF nie przyjął prośby o uwierzytelnienie"));
    if (!report(QStringLiteral("Oczekiwanie na potwierdzenie uwierzytelnienia…"))) return;
    awaitAuthentication(*start, next);
  });
}

void Client::awaitAuthentication(const AuthenticationStart& start, Step next) {
  // The status poll is authorised by the temporary authentication token, not by an access token.
  Request request{"GET", QStringLiteral("/auth/") + start.referenceNumber, {}, start.authenticationToken.token};
  call(std::move(request), [this, start, next](const Answer& answer) {
    const std::optional<Status> status = isSuccess(answer) ? parseAuthenticationStatus(answer.body) : std::nullopt;
    if (!status) return failAnswer(answer, QStringLiteral("KSeF nie podał stanu uwierzytelniania"));
    // 200 means done; a code below 200 is still in progress and is polled again after
    // pollInterval; any other code is a refusal, reported with the NIP.
    if (status->code == 200) return redeem(start, next);
    if (status->code < 200) return pause([this, start, next] { awaitAuthentication(start, next); });
    failWith(Outcome::Failure::Authentication, authenticationRefusalText(*status, credentials_.nip));
  });
}

void Client::redeem(const AuthenticationStart& start, Step next) {
  Request request{"POST", QStringLiteral("/auth/token/redeem"), {}, start.authenticationToken.token};
  call(std::move(request), [this, next](const Answer& answer) {
    const std::optional<AccessTokens> tokens = isSuccess(answer) ? parseAccessTokens(answer.body) : std::nullopt;
    if (!tokens) return failAnswer(answer, QStringLiteral("KSeF nie wydał tokena dostępu"));
    QString context = contextOfAccessToken(tokens->accessToken.token);
    // A token without a context claim is taken to be for the NIP that was given.
    if (context.isEmpty()) context = credentials_.nip;
    QDateTime validUntil = tokens->accessToken.validUntil;
    if (!validUntil.isValid()) validUntil = QDateTime::currentDateTimeUtc();  // good for this operation only
    // The token is stored only as a hash beside the NIP, which is enough for withAccess to tell
    // whether the same credentials are in use.
    access_ = Access{credentials_.nip, sha256(credentials_.token.toUtf8()), context, tokens->accessToken.token,
                     validUntil};
    outcome_.contextNip = context;
    next();
  });
}

bool Client::retryAfterRefusedAccess(const Answer& answer, const Step& again) {
  // An access token can end before its time (revoked, the server restarted): one new
  // authentication, then the step again.
  if (answer.failure != Answer::Failure::None || answer.httpStatus != 401 || reauthenticated_) return false;
  reauthenticated_ = true;
  // The refused step runs again once the new authentication completes, this time with the new
  // access token.
  authenticate(again);
  return true;
}

// ---- the session and the invoice ----

void Client::openSession() {
  phase_ = Phase::Session;
  if (!report(QStringLiteral("Otwieranie sesji w KSeF…"))) return;
  const std::optional<PublicKeyCertificate> key =
      pickCertificate(keys_, kSymmetricKeyEncryption, QDateTime::currentDateTimeUtc());
  if (!key) return fetchKeys([this] { openSession(); });
  // Each session gets a fresh AES key and IV, wrapped under the server's symmetric-key
  // certificate; sendDocument encrypts the invoice with that same key.
  sessionKey_ = freshSymmetricKey();
  const QByteArray wrapped = rsaOaepEncrypt(key->der, sessionKey_.key);
  Request request{"POST", QStringLiteral("/sessions/online"),
                  openOnlineSessionRequest(wrapped, sessionKey_.iv, key->publicKeyId), accessToken()};
  call(std::move(request), [this](const Answer& answer) {
    // A 401 retry is tried before an unknown-key retry, and each at most once per operation.
    if (retryAfterRefusedAccess(answer, [this] { openSession(); })) return;
    if (isApiError(answer, kUnknownPublicKey) && !keysRenewed_) {
      keysRenewed_ = true;
      return fetchKeys([this] { openSession(); });
    }
    const std::optional<QString> reference = isSuccess(answer) ? parseReferenceNumber(answer.body) : std::nullopt;
    if (!reference) return failAnswer(answer, QStringLiteral("KSeF nie otworzył sesji"));
    outcome_.sessionReference = *reference;
    sendDocument();
  });
}

void Client::sendDocument() {
  phase_ = Phase::Sending;
  if (!report(QStringLiteral("Wysyłanie faktury…"))) return;
  // The invoice is encrypted anew on each call, so a retry after re-authentication uses the same
  // session key and sends freshly encrypted bytes.
  const QByteArray encrypted = aes256CbcEncrypt(xml_, sessionKey_);
  Request request{"POST", QStringLiteral("/sessions/online/%1/invoices").arg(outcome_.sessionReference),
                  sendInvoiceRequest(xml_, encrypted), accessToken()};
  call(std::move(request), [this](const Answer& answer) {
    if (retryAfterRefusedAccess(answer, [this] { sendDocument(); })) return;
    const std::optional<QString> reference = isSuccess(answer) ? parseReferenceNumber(answer.body) : std::nullopt;
    if (!reference) return failAnswer(answer, QStringLiteral("KSeF nie przyjął faktury do przetworzenia"));
    outcome_.invoiceReference = *reference;
    if (!report(QStringLiteral("Oczekiwanie na numer KSeF…"))) return;
    awaitInvoice();
  });
}

void Client::awaitInvoice() {
  // Progress is reported only on the first pass of CheckInvoice. SendInvoice has already reported,
  // and later polls arrive with phase_ already Waiting.
  if (phase_ != Phase::Waiting && operation_ == Operation::CheckInvoice &&
      !report(QStringLiteral("Sprawdzanie stanu faktury w KSeF…")))
    return;
  phase_ = Phase::Waiting;
  Request request{"GET",
                  QStringLiteral("/sessions/%1/invoices/%2").arg(outcome_.sessionReference, outcome_.invoiceReference),
                  {}, accessToken()};
  call(std::move(request), [this](const Answer& answer) {
    if (retryAfterRefusedAccess(answer, [this] { awaitInvoice(); })) return;
    const std::optional<InvoiceStatus> invoice = isSuccess(answer) ? parseInvoiceStatus(answer.body) : std::nullopt;
    if (!invoice) return failAnswer(answer, QStringLiteral("KSeF nie podał stanu faktury"));
    // Codes of 400 and above decide against the invoice. A 200 without a number, or any lower
    // code, keeps polling until the overall timeout.
    if (invoice->status.code >= 400) return refuse(*invoice);
    // A number comes with 200; without one the invoice is still on its way.
    if (invoice->status.code == 200 && !invoice->ksefNumber.isEmpty()) return accept(*invoice);
    pause([this] { awaitInvoice(); });
  });
}

void Client::refuse(const InvoiceStatus& invoice) {
  decided_ = true;
  outcome_.state = Outcome::State::Refused;
  outcome_.failure = Outcome::Failure::None;
  outcome_.refusalCode = invoice.status.code;
  outcome_.refusalDescription = invoice.status.description;
  // Extensions are appended to the details so that, for example, a duplicate's original reaches
  // the message.
  outcome_.refusalDetails = invoice.status.details + invoice.extensions;
  outcome_.message = invoiceRefusalText(invoice.status, outcome_.refusalDetails);
  if (!invoice.invoiceHash.isEmpty()) outcome_.xmlSha256Base64 = invoice.invoiceHash;
  // After a send the session is closed before finishing; a check works on an existing session and
  // does not close it.
  if (operation_ == Operation::SendInvoice) return closeSession([this] { finish(outcome_); });
  finish(outcome_);
}

void Client::accept(const InvoiceStatus& invoice) {
  decided_ = true;
  outcome_.state = Outcome::State::Accepted;
  outcome_.failure = Outcome::Failure::None;
  outcome_.ksefNumber = invoice.ksefNumber;
  outcome_.acceptedAt = invoice.invoicingDate;
  outcome_.numberAssignedAt = invoice.acquisitionDate;
  if (!invoice.invoiceHash.isEmpty()) outcome_.xmlSha256Base64 = invoice.invoiceHash;
  // The UPO is fetched after acceptance, and decided_ makes any failure from here on keep the
  // acceptance.
  if (operation_ == Operation::SendInvoice) return closeSession([this] { fetchUpo(); });
  fetchUpo();
}

void Client::closeSession(Step next) {
  phase_ = Phase::Closing;
  if (!report(QStringLiteral("Zamykanie sesji…"))) return;
  Request request{"POST", QStringLiteral("/sessions/online/%1/close").arg(outcome_.sessionReference), {},
                  accessToken()};
  // The invoice is decided whatever the answer; an open session closes itself after 12 hours.
  call(std::move(request), [next](const Answer&) { next(); });
}

void Client::fetchUpo() {
  // Like awaitInvoice, this reports progress only on the first try; retries return with phase_
  // already Upo.
  if (phase_ != Phase::Upo && !report(QStringLiteral("Pobieranie UPO…"))) return;
  phase_ = Phase::Upo;
  ++upoAttempts_;
  Request request{"GET",
                  QStringLiteral("/sessions/%1/invoices/%2/upo").arg(outcome_.sessionReference, outcome_.invoiceReference),
                  {}, accessToken(), "application/xml"};
  call(std::move(request), [this](const Answer& answer) {
    if (retryAfterRefusedAccess(answer, [this] { fetchUpo(); })) return;
    if (isSuccess(answer) && !answer.body.isEmpty()) {
      // A header hash that does not match the body keeps the acceptance but does not store the
      // UPO, and a note asks for it to be fetched again.
      if (!answer.contentHash.isEmpty() && QString::fromLatin1(answer.contentHash) != sha256Base64(answer.body))
        return finishAccepted(QStringLiteral("Pobrane UPO nie zgadza się ze swoim skrótem; pobierz je ponownie, "
                                             "sprawdzając stan faktury."));
      outcome_.upo = answer.body;
      return finishAccepted({});
    }
    // Only 4xx answers other than 401 and 403 count as not ready yet. With kUpoAttempts at 5,
    // attempts one to four pause and the fifth such answer fails.
    const bool mayComeLater = answer.failure == Answer::Failure::None && answer.httpStatus >= 400 &&
                              answer.httpStatus < 500 && answer.httpStatus != 401 && answer.httpStatus != 403;
    if (mayComeLater && upoAttempts_ < kUpoAttempts) return pause([this] { fetchUpo(); });
    failAnswer(answer, QStringLiteral("KSeF nie wydał UPO"));
  });
}

// ---- endings ----

void Client::failAnswer(const Answer& answer, const QString& context) {
  // During Phase::Authentication any refusal counts as an authentication failure, whatever its
  // status.
  failWith(failureOf(answer, phase_ == Phase::Authentication), failedAnswerText(answer, context));
}

void Client::failWith(Outcome::Failure failure, const QString& message) {
  if (decided_) {
    // The invoice's fate is known; what failed after it (closing, the UPO) does not change it.
    if (outcome_.state == Outcome::State::Accepted)
      return finishAccepted(
          QStringLiteral("Nie udało się pobrać UPO: %1 Można je pobrać później, sprawdzając stan faktury.").arg(message));
    // A refused invoice keeps its Refused outcome whatever failed afterwards.
    return finish(outcome_);
  }
  Outcome outcome = outcome_;
  outcome.failure = failure;
  // Once an invoice reference exists the state is Processing rather than Failed, for example after
  // a network drop while polling.
  if (!outcome.invoiceReference.isEmpty()) {
    // Sent: whatever failed now, KSeF has the invoice and decides on it.
    outcome.state = Outcome::State::Processing;
    outcome.message = QStringLiteral("Faktura została wysłana do KSeF, ale nie udało się poznać jej stanu: %1 "
                                     "Sprawdź jej stan później.")
                          .arg(message);
  } else {
    outcome.state = Outcome::State::Failed;
    outcome.message = message;
  }
  finish(outcome);
}

void Client::finishAccepted(const QString& note) {
  Outcome outcome = outcome_;
  outcome.state = Outcome::State::Accepted;
  // The note follows the number, and an empty note adds nothing.
  outcome.message = QStringLiteral("Faktura przyjęta w KSeF. Numer KSeF: %1.").arg(outcome.ksefNumber);
  if (!note.isEmpty()) outcome.message += QLatin1Char(' ') + note;
  finish(outcome);
}

void Client::onOverallTimeout() {
  if (!busy_) return;
  // Milliseconds are rounded up to whole seconds: 300000 ms gives 300 s, shown as "5 min", and
  // 90500 ms gives 91 s, shown as "91 s".
  const qint64 seconds = (options_.overallTimeout.count() + 999) / 1000;
  const QString limit = seconds % 60 == 0 ? QStringLiteral("%1 min").arg(seconds / 60) : QStringLiteral("%1 s").arg(seconds);
  // A timeout while polling an undecided invoice gets its own Processing message; every other
  // phase goes through failWith.
  if (phase_ == Phase::Waiting && !decided_) {
    Outcome outcome = outcome_;
    outcome.state = Outcome::State::Processing;
    outcome.failure = Outcome::Failure::Timeout;
    outcome.message = QStringLiteral("Faktura została wysłana i KSeF wciąż ją przetwarza. Sprawdź jej stan później.");
    return finish(outcome);
  }
  failWith(Outcome::Failure::Timeout,
           QStringLiteral("KSeF nie zakończył pracy w wyznaczonym czasie (%1).").arg(limit));
}

void Client::finish(Outcome outcome) {
  // The token is never part of what the caller hears, whatever the server echoed.
  const QString token = credentials_.token;
  if (!token.isEmpty()) {
    const QString hidden = QStringLiteral("***");
    // Every occurrence of the exact token text is replaced in each text field.
    outcome.message.replace(token, hidden);
    outcome.refusalDescription.replace(token, hidden);
    outcome.refusalDetails.replaceInStrings(token, hidden);
  }
  // The run is bumped before the signal, so any answer or timer still in flight is ignored.
  ++run_;
  busy_ = false;
  forget();
  // Last: a slot may start the next operation or delete this client.
  emit finished(outcome);
}

void Client::forget() {
  // Clears credentials, invoice and session key, but access_ and keys_ stay, so a later operation
  // can reuse them.
  transport_->abort();
  overallTimer_.stop();
  pollTimer_.stop();
  afterPause_ = nullptr;
  credentials_ = {};
  xml_.clear();
  sessionKey_ = {};
}

}  // namespace ksef
