#pragma once

#include <QObject>
#include <QPointer>

#include "ksef/ksef_client.h"
#include "sale/ksef/ksef_invoices.h"
#include "sale/ksef/ksef_settings.h"

class QProgressDialog;
class QWidget;

namespace ksef {

class TokenStore;

// Sends the e-invoice of a sale to KSeF, or asks about one KSeF has not decided yet, with a
// window-modal progress dialog whose "Anuluj" stops it; the window keeps drawing, as every call is
// asynchronous. What came of it is kept and said in one message at the end.
class Sender : public QObject {
  Q_OBJECT
 public:
  Sender(QWidget* window, TokenStore* tokens, QObject* parent = nullptr);
  ~Sender() override;

  // Starts for the sale and returns at once; finished() follows exactly once, also when nothing
  // could be sent (the reason said first).
  void start(qint64 saleId);
  bool busy() const { return busy_; }
  // The options of the client the next start makes; for tests.
  void setClientOptions(const Options& options) { options_ = options; }

 signals:
  void finished();

 private:
  void withToken(const QString& token);
  void done(const Outcome& outcome);
  void end();

  QWidget* window_;
  TokenStore* tokens_;
  Options options_;
  bool busy_ = false;
  Target target_;
  Environment environment_ = kDefaultEnvironment;
  Action action_ = Action::Send;
  std::optional<store::KsefRecord> record_;
  QByteArray xml_;
  qint64 contextNip_ = 0;
  QPointer<Client> client_;
  QPointer<QProgressDialog> progress_;
};

// The connection check the KSeF settings page runs: authenticates with the token in the chosen
// environment and answers with the NIP it worked for.
ConnectionCheck clientConnectionCheck(QObject* owner);

}  // namespace ksef
