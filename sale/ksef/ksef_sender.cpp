/*
 * Runs one KSeF send, or one check of an undecided invoice, for a sale as a chain of asynchronous
 * steps. start resolves the target, its record, the action, the environment and the XML, then asks
 * the token store. withToken creates the client and the progress dialog and starts the call, and
 * done keeps the outcome and reports it. busy_ blocks a second start until end runs. Each path
 * reaches end exactly once, through a scope guard that a step dismisses only when it hands control
 * to the next step.
 */
#include "sale/ksef/ksef_sender.h"

#include <QProgressDialog>
#include <QScopeGuard>
#include <QWidget>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/errors.h"
#include "base/guard.h"
#include "sale/ksef/ksef_token_store.h"
#include "store/documents_store.h"
#include "store/ksef_store.h"

namespace ksef {
Sender::Sender(QWidget* window, TokenStore* tokens, QObject* parent)
    : QObject(parent), window_(window), tokens_(tokens) {}

Sender::~Sender() {
  // client_ is a QPointer, so this is skipped once the client has been deleted; a call still
  // running when the sender goes away is cancelled.
  if (client_) client_->cancel();
}

void Sender::start(qint64 saleId) {
  if (busy_) return;
  // Whatever ends the start early, a refusal or an error, finished() follows.
  auto ending = qScopeGuard([this] { end(); });
  const Result<Target> target = targetOfSale(saleId);
  if (!dialogs::showRefusals(target.messages())) return;
  target_ = *target;
  record_ = recordOf(target_);
  action_ = actionFor(record_);
  if (action_ == Action::None) {
    dialogs::showMessage(acceptedText(target_, *record_));
    return;
  }
  // A check asks where the invoice went; a send goes where the settings say now.
  environment_ = action_ == Action::Check ? environmentFromCode(record_->environment) : storedEnvironment();
  const Result<QByteArray> xml = xmlToSend(target_, record_, QDateTime::currentDateTimeUtc());
  if (!dialogs::showRefusals(xml.messages())) return;
  xml_ = *xml;
  // The context is the seller the invoice was issued by.
  const std::optional<store::DocumentIssuer> issuer = store::documentIssuer(static_cast<int>(target_.invoiceId));
  contextNip_ = issuer ? issuer->sellerNip : 0;
  busy_ = true;
  // From here the token callback owns the ending: withToken or done calls end.
  ending.dismiss();
  tokens_->read(TokenStore::tokenKey(environment_, storedSellerNip()), [this](const TokenStore::Found& found) {
    runGuarded([&] { withToken(found.token); });
  });
}

void Sender::withToken(const QString& token) {
  auto ending = qScopeGuard([this] { end(); });
  if (token.isEmpty()) {
    dialogs::showMessage(QStringLiteral("Brak tokenu KSeF dla środowiska „%1”. Wpisz go na stronie „KSeF” "
                                        "(dane sprzedawcy → „KSeF”).")
                             .arg(environmentName(environment_)));
    return;
  }
  client_ = new Client(apiBase(environment_), options_, this);
  progress_ = new QProgressDialog(action_ == Action::Send ? QStringLiteral("Wysyłanie do KSeF…")
                                                          : QStringLiteral("Sprawdzanie stanu w KSeF…"),
                                  QStringLiteral("Anuluj"), 0, 0, window_);
  progress_->setObjectName(QStringLiteral("KsefProgress"));
  progress_->setWindowTitle(target_.name);
  progress_->setWindowModality(Qt::WindowModal);
  // Without auto close and auto reset, the dialog stays up until done removes it.
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  progress_->setMinimumDuration(0);
  connect(progress_, &QProgressDialog::canceled, client_, &Client::cancel);
  connect(client_, &Client::progress, progress_, &QProgressDialog::setLabelText);
  connect(client_, &Client::finished, this, [this](const Outcome& outcome) { runGuarded([&] { done(outcome); }); });
  progress_->show();
  const Credentials credentials{checks::nipText(contextNip_), token};
  if (action_ == Action::Send)
    client_->sendInvoice(credentials, xml_);
  else
    client_->checkInvoice(credentials, record_->sessionRef, record_->invoiceRef);
  ending.dismiss();
}

void Sender::done(const Outcome& outcome) {
  // deleteLater, not delete, because done runs inside the client's finished signal.
  if (progress_) progress_->deleteLater();
  if (client_) client_->deleteLater();
  auto ending = qScopeGuard([this] { end(); });
  dialogs::showMessage(keepOutcome(target_, environment_, xml_, outcome));
}

void Sender::end() {
  busy_ = false;
  emit finished();
}

ConnectionCheck clientConnectionCheck(QObject* owner) {
  QPointer<QObject> guard(owner);
  return [guard](const CheckRequest& request, CheckReply reply) {
    // If the owner is gone, reply is never called.
    if (!guard) return;
    // The client is a child of the owner, so it goes with the owner if no answer comes.
    auto* client = new Client(apiBase(request.environment), Options{}, guard);
    QObject::connect(client, &Client::finished, guard, [client, reply](const Outcome& outcome) {
      CheckOutcome answer;
      // Only an Accepted outcome counts as a working connection. The NIP is the context that KSeF
      // reported, and it is 0 when that text is not a number.
      answer.ok = outcome.state == Outcome::State::Accepted;
      answer.nip = outcome.contextNip.toLongLong();
      answer.message = outcome.message;
      client->deleteLater();
      reply(answer);
    });
    client->checkConnection(Credentials{checks::nipText(request.sellerNip), request.token});
  };
}

}  // namespace ksef
