/*
 * Sends one KSeF request at a time and turns its outcome into an Answer for a single callback.
 * send() aborts anything under way, stores the request and its callback, and calls start(), which
 * builds the Qt request and arms the call timer. finish() sorts the reply into size overflow,
 * time-out, HTTP status or network error, and deliver() hands the result on. A 429 is not
 * delivered: finish() emits throttled() and the retry timer calls start() again with the same
 * stored request. abort() bumps sequence_, stops both timers and disconnects the reply, so nothing
 * from a dropped request reaches a callback.
 */
#include "ksef/ksef_transport.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>

namespace ksef {
namespace {

// The limits' documentation always sends the header; without it, a short pause before retrying.
constexpr int kDefaultRetryAfterSeconds = 5;

// Sorts Qt's network errors into the few failures callers tell apart: no connection, a connection
// that stopped answering or closed, and a failed TLS handshake; every other code becomes Other.
Answer::Failure failureOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
      return Answer::Failure::NoNetwork;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
      return Answer::Failure::NoAnswer;
    case QNetworkReply::SslHandshakeFailedError:
      return Answer::Failure::Tls;
    default:
      return Answer::Failure::Other;
  }
}

}  // namespace

// Accepts either delay seconds or an HTTP date. A negative number gives 0, and so does a date
// already past, rather than the fallback.
int retryAfterSeconds(const QByteArray& header, int fallback) {
  const QByteArray text = header.trimmed();
  bool isNumber = false;
  const int seconds = text.toInt(&isNumber);
  if (isNumber) return std::max(seconds, 0);
  // HTTP also allows a date, always in GMT, which Qt reads only as an offset.
  QString date = QString::fromLatin1(text);
  // A value ending in " GMT" has those four characters replaced by " +0000", a form Qt's RFC 2822
  // parser reads as an offset.
  if (date.endsWith(QLatin1String(" GMT"))) date = date.chopped(4) + QStringLiteral(" +0000");
  const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
  if (when.isValid()) return static_cast<int>(std::max<qint64>(QDateTime::currentDateTimeUtc().secsTo(when), 0));
  return fallback;
}

Transport::Transport(QString baseAddress, std::chrono::milliseconds callTimeout, QObject* parent)
    : QObject(parent),
      base_(std::move(baseAddress)),
      callTimeout_(callTimeout),
      manager_(new QNetworkAccessManager(this)) {
  // Both timers fire once: each start() re-arms the call timer, and each 429 re-arms the retry
  // timer.
  callTimer_.setSingleShot(true);
  retryTimer_.setSingleShot(true);
  connect(&callTimer_, &QTimer::timeout, this, [this] {
    if (!reply_) return;
    // Set before the abort so that finish() reports NoAnswer rather than the cancellation error Qt
    // gives.
    timedOut_ = true;
    reply_->abort();  // finishes the reply, which reports the time-out
  });
  // A throttled request is resent by calling start() again, which reuses request_ and done_
  // unchanged.
  connect(&retryTimer_, &QTimer::timeout, this, &Transport::start);
}

Transport::~Transport() {
  // Going through abort() drops any pending callback and detaches the reply before this object
  // goes away.
  abort();
}

void Transport::send(Request request, std::function<void(const Answer&)> done) {
  // Aborting first clears the previous done_ and moves sequence_ on, so an old reply or a pending
  // retry never reaches the new callback.
  abort();
  request_ = std::move(request);
  done_ = std::move(done);
  start();
}

void Transport::abort() {
  // Code that saved sequence_ around an emit sees that it moved and stops.
  ++sequence_;
  callTimer_.stop();
  retryTimer_.stop();
  done_ = nullptr;
  // disconnect(this) removes both lambdas, which use this as their context, so finish() never runs
  // for a dropped reply; deleteLater is used because this may run inside one of the reply's own
  // signals.
  if (QNetworkReply* reply = reply_) {
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void Transport::start() {
  QNetworkRequest request(QUrl(base_ + request_.path));
  // The bearer token must never follow a redirect to another address.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader("Accept", request_.accept);
  request.setRawHeader("X-Error-Format", "problem-details");
  if (!request_.bearer.isEmpty()) request.setRawHeader("Authorization", "Bearer " + request_.bearer.toUtf8());
  if (!request_.body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));

  // Reset for every attempt, including each retry after a 429.
  timedOut_ = false;
  tooLarge_ = false;
  // Any method other than "POST" is sent as a GET.
  QNetworkReply* reply = request_.method == "POST" ? manager_->post(request, request_.body) : manager_->get(request);
  reply_ = reply;
  connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
    // Aborts once the received bytes or the announced total exceed kMaxAnswerBytes (16 × 1024 ×
    // 1024 = 16777216). Qt reports an unknown total as -1, which passes.
    if (received <= kMaxAnswerBytes && total <= kMaxAnswerBytes) return;
    tooLarge_ = true;
    reply->abort();
  });
  // The time limit applies to each attempt separately.
  callTimer_.start(callTimeout_);
}

void Transport::finish(QNetworkReply* reply) {
  callTimer_.stop();
  reply_ = nullptr;
  // deleteLater, not delete: finish() runs inside the reply's finished signal, and the reply is
  // still read below.
  reply->deleteLater();

  Answer answer;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Order matters: the flags set by this object's own aborts must win over the cancellation Qt
  // then reports, and an answer that is too large wins over a time-out.
  if (tooLarge_) {
    answer.failure = Answer::Failure::TooLarge;
  } else if (timedOut_) {
    answer.failure = Answer::Failure::NoAnswer;
  } else if (status.isValid() && status.toInt() > 0) {
    answer.httpStatus = status.toInt();
    if (answer.httpStatus == 429) {
      const int seconds = retryAfterSeconds(reply->rawHeader("Retry-After"), kDefaultRetryAfterSeconds);
      // A slot may abort, or even start another request, when it hears of the wait.
      const quint64 sequence = sequence_;
      emit throttled(seconds);
      // If a slot called abort() or send(), sequence_ has moved, and this stale retry must not be
      // armed.
      if (sequence != sequence_) return;
      retryTimer_.start(std::chrono::seconds(seconds));
      // Nothing is delivered: done_ stays set for the request that will be retried.
      return;
    }
    // Reading one byte past the limit tells an answer of exactly kMaxAnswerBytes apart from a
    // larger one.
    answer.body = reply->read(kMaxAnswerBytes + 1);
    if (answer.body.size() > kMaxAnswerBytes) {
      // Resetting the Answer drops the status and the partial body, so the caller sees only
      // TooLarge.
      answer = Answer{};
      answer.failure = Answer::Failure::TooLarge;
    } else {
      answer.contentHash = reply->rawHeader("x-ms-meta-hash");
    }
  } else {
    answer.failure = failureOf(reply->error());
    answer.networkError = reply->errorString();
  }
  deliver(answer);
}

void Transport::deliver(const Answer& answer) {
  // The callback may send the next request at once, so the slot is cleared first.
  const std::function<void(const Answer&)> done = std::move(done_);
  // A moved-from std::function is left in an unspecified state, so done_ is cleared explicitly.
  done_ = nullptr;
  if (done) done(answer);
}

}  // namespace ksef
