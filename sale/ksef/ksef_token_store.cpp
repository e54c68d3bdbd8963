/*
 * Keeps the KSeF token in the desktop keyring through QtKeychain jobs, or in a process-wide map
 * when the keyring cannot be used. SystemKeyring maps each job's outcome to Done, NotFound or
 * Unavailable, and TokenStore builds its answers from those. The map is checked when the keyring
 * answers, so a token kept there wins over one in the keyring.
 */
#include "sale/ksef/ksef_token_store.h"

#include <qt6keychain/keychain.h>

#include <QHash>

namespace ksef {
namespace {
// Every job is filed under this service name, so changing it leaves tokens kept earlier out of
// reach.
const QString kKeyringService = QStringLiteral("Tallyrook");

// The tokens of this program run that no keyring would take, by key.
QHash<QString, QString>& programRunTokens() {
  static QHash<QString, QString> tokens;
  return tokens;
}

class SystemKeyring : public Keyring {
 public:
  void read(const QString& key, Reply reply) override {
    auto* job = new QKeychain::ReadPasswordJob(kKeyringService);
    run(job, key, [job, reply](const Answer& answer) {
      // The secret is taken from the job inside its finished handler, before auto-delete removes
      // the job. Answers other than Done pass through with no secret.
      reply(answer.status == Status::Done ? Answer{Status::Done, job->textData()} : answer);
    });
  }
  void write(const QString& key, const QString& secret, Reply reply) override {
    auto* job = new QKeychain::WritePasswordJob(kKeyringService);
    job->setTextData(secret);
    run(job, key, std::move(reply));
  }
  void remove(const QString& key, Reply reply) override {
    run(new QKeychain::DeletePasswordJob(kKeyringService), key, std::move(reply));
  }

 private:
  void run(QKeychain::Job* job, const QString& key, Reply reply) {
    job->setKey(key);
    job->setAutoDelete(true);
    // QtKeychain would otherwise write the secret in plain text where it finds no keyring.
    job->setInsecureFallback(false);
    // Every error other than a missing entry, such as a denied or absent keyring, becomes
    // Unavailable, which makes TokenStore keep tokens in memory.
    QObject::connect(job, &QKeychain::Job::finished, &context_, [reply = std::move(reply)](QKeychain::Job* done) {
      switch (done->error()) {
        case QKeychain::NoError: reply({Status::Done, {}}); break;
        case QKeychain::EntryNotFound: reply({Status::NotFound, {}}); break;
        default: reply({Status::Unavailable, {}}); break;
      }
    });
    job->start();
  }

  QObject context_;  // the answers' receiver: none is delivered once the keyring is gone
};
}  // namespace

std::unique_ptr<Keyring> systemKeyring() {
  return std::make_unique<SystemKeyring>();
}

TokenStore::TokenStore(QObject* parent) : TokenStore(systemKeyring(), parent) {}

TokenStore::TokenStore(std::unique_ptr<Keyring> keyring, QObject* parent)
    : QObject(parent), keyring_(std::move(keyring)) {}

TokenStore::~TokenStore() = default;

QString TokenStore::tokenKey(Environment environment, qint64 sellerNip) {
  QString key = QStringLiteral("ksef-token-") + environmentCode(environment);
  // A NIP of 123456789 gives the suffix -0123456789, zero-padded to ten digits. A NIP of 0 or
  // below adds no suffix.
  if (sellerNip > 0) key += QStringLiteral("-%1").arg(sellerNip, 10, 10, QLatin1Char('0'));
  return key;
}

void TokenStore::read(const QString& key, std::function<void(const Found&)> done) {
  keyring_->read(key, [key, done = std::move(done)](const Keyring::Answer& answer) {
    // Looked at on the answer, not the question: a write asked before may have just put it here.
    const auto kept = programRunTokens().constFind(key);
    if (kept != programRunTokens().cend())
      done({*kept, TokenPlace::ProgramRun});
    else if (answer.status == Keyring::Status::Unavailable)
      done({QString(), TokenPlace::ProgramRun});
    else
      done({answer.status == Keyring::Status::Done ? answer.secret : QString(), TokenPlace::Keyring});
  });
}

void TokenStore::write(const QString& key, const QString& token, std::function<void(TokenPlace)> done) {
  auto kept = [key, token, done = std::move(done)](const Keyring::Answer& answer) {
    // Only a non-empty token falls back to memory. Any other answer drops the memory copy, so the
    // keyring's contents, or the removal, stand alone.
    if (answer.status == Keyring::Status::Unavailable && !token.isEmpty()) {
      programRunTokens().insert(key, token);
      done(TokenPlace::ProgramRun);
      return;
    }
    programRunTokens().remove(key);
    // Removing an empty token where no keyring answers still reports ProgramRun, the place further
    // tokens would go.
    done(answer.status == Keyring::Status::Unavailable ? TokenPlace::ProgramRun : TokenPlace::Keyring);
  };
  if (token.isEmpty())
    keyring_->remove(key, std::move(kept));
  else
    keyring_->write(key, token, std::move(kept));
}

void TokenStore::forgetProgramRunTokens() {
  programRunTokens().clear();
}

}  // namespace ksef
