#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "sale/ksef/ksef_settings.h"

// The KSeF token is a secret: it is kept in the system keyring, never in the database, a file or
// a log. Where the desktop offers no keyring it is kept in memory until the program ends.
namespace ksef {

enum class TokenPlace {
  Keyring,     // the system keyring: it stays after the program ends
  ProgramRun,  // no keyring to be had: in memory, gone when the program ends
};

// The system keyring as the token store uses it. Each call answers once, later, from the event
// loop, and never after the keyring object is gone.
class Keyring {
 public:
  enum class Status { Done, NotFound, Unavailable };
  struct Answer {
    Status status = Status::Unavailable;
    QString secret;  // what read found
  };
  using Reply = std::function<void(const Answer&)>;
  virtual ~Keyring() = default;
  virtual void read(const QString& key, Reply reply) = 0;
  virtual void write(const QString& key, const QString& secret, Reply reply) = 0;
  virtual void remove(const QString& key, Reply reply) = 0;
};
// The desktop's keyring (Secret Service, KWallet, …) through QtKeychain, which never falls back
// to a plain file here.
std::unique_ptr<Keyring> systemKeyring();

// Reads and keeps tokens without blocking: each answer comes later from the event loop, in the
// order asked, and none comes after the store is gone.
class TokenStore : public QObject {
  Q_OBJECT
 public:
  explicit TokenStore(QObject* parent = nullptr);
  TokenStore(std::unique_ptr<Keyring> keyring, QObject* parent);
  ~TokenStore() override;

  // A token works for the NIP it was generated for, in one environment: it is kept under both
  // (a seller's NIP of 0 stands for none yet).
  static QString tokenKey(Environment environment, qint64 sellerNip);

  struct Found {
    QString token;  // empty: none kept
    TokenPlace place = TokenPlace::Keyring;
  };
  // The token kept under the key, and where tokens go now: a token kept for the program run wins
  // over an older one in the keyring.
  void read(const QString& key, std::function<void(const Found&)> done);
  // Keeps the token under the key, an empty one forgotten; done tells where it went.
  void write(const QString& key, const QString& token, std::function<void(TokenPlace)> done);

  // Forgets the tokens kept for the program run; for tests, each of which is a program run.
  static void forgetProgramRunTokens();

 private:
  std::unique_ptr<Keyring> keyring_;
};

}  // namespace ksef
