#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

class QNetworkAccessManager;

// One KSeF request at a time over QNetworkAccessManager, without ever blocking: a call that gets
// no answer within its time is given up, an answer 429 is waited out (`Retry-After`) and sent
// again, and abort() drops whatever is under way without a word back. Nothing here logs.
namespace ksef {

struct Request {
  Request(QByteArray method, QString path, QByteArray body = {}, QString bearer = {},
          QByteArray accept = "application/json")
      : method(std::move(method)),
        path(std::move(path)),
        body(std::move(body)),
        bearer(std::move(bearer)),
        accept(std::move(accept)) {}
  QByteArray method;  // GET or POST
  QString path;       // after the base address, starting with "/"
  QByteArray body;    // JSON; none for a GET
  QString bearer;     // the Authorization token, when the call needs one
  QByteArray accept;
};

struct Answer {
  enum class Failure {
    None,       // an HTTP answer came, whatever its status
    NoNetwork,  // no connection could be made
    NoAnswer,   // connected, but no answer in time, or the connection was dropped
    Tls,        // the secure connection failed
    TooLarge,   // the body was larger than any answer the API gives
    Other,
  };
  Failure failure = Failure::None;
  int httpStatus = 0;
  QByteArray body;
  QByteArray contentHash;  // `x-ms-meta-hash`, when the answer has one
  QString networkError;    // Qt's text for a failure
};

class Transport : public QObject {
  Q_OBJECT
 public:
  // Answers above this size are not read: a UPO or an error is far below it.
  static constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

  Transport(QString baseAddress, std::chrono::milliseconds callTimeout, QObject* parent = nullptr);
  ~Transport() override;

  // Sends the request; `done` is called exactly once with the final answer, unless abort() comes
  // first. A request already under way is aborted.
  void send(Request request, std::function<void(const Answer&)> done);
  // Drops the request in flight or the wait before a retry; its `done` is never called.
  void abort();
  bool active() const { return reply_ || retryTimer_.isActive(); }

 signals:
  // The server asked to wait this many seconds before the request is sent again.
  void throttled(int seconds);

 private:
  void start();
  void finish(QNetworkReply* reply);
  void deliver(const Answer& answer);

  QString base_;
  std::chrono::milliseconds callTimeout_;
  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  Request request_{"GET", {}};
  std::function<void(const Answer&)> done_;
  QTimer callTimer_;
  QTimer retryTimer_;
  bool timedOut_ = false;
  bool tooLarge_ = false;
  quint64 sequence_ = 0;  // moves on with every abort, so a late step can tell it is stale
};

// How long `Retry-After` says to wait, in seconds; a missing or unreadable value gives `fallback`.
int retryAfterSeconds(const QByteArray& header, int fallback);

}  // namespace ksef
