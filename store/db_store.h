#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string_view>
#include <vector>

#include "base/errors.h"

struct sqlite3;
struct sqlite3_stmt;

// The program's one SQLite connection, transaction and shared statement, the guard every write
// runs in, the statement each store function makes for itself, a direct statement for the reads
// where the Qt layer's cost per value shows, and a connection of its own for a file that is not
// the database. Failures throw DbError with SQLite's message.

class TDbTransaction;
class TDbQuery;

class TDbConnection {
 public:
  TDbConnection();
  ~TDbConnection();
  TDbConnection(const TDbConnection&) = delete;
  TDbConnection& operator=(const TDbConnection&) = delete;

  void setDatabaseName(const QString& file);
  QString databaseName() const { return databaseName_; }
  // Kept for callers that name the SQLite library; the driver links SQLite itself.
  void setLibraryName(const QString& name) { libraryName_ = name; }
  void setConnected(bool connected);
  bool connected() const;
  // Opens the file (SQLite creates it when missing).
  void open();
  // Closes the statement, ends the open transaction (rolled back) and closes the file.
  void close();
  // Runs a statement directly on the connection, outside DbQuery (schema statements).
  void executeDirect(const QString& sql);
  QSqlDatabase database() const;
  // SQLite's own handle of the open connection (opened when closed).
  sqlite3* sqliteHandle();

  // A file the program must not touch: the connection closes, and every later statement fails
  // with the reason instead of opening it (SQLite would make an empty file where none is).
  void refuse(const QString& reason);
  QString refusal() const { return refusal_; }
  // A file that may be read but never written: it is opened read-only from now on, and every
  // write fails with the reason before it starts.
  void setReadOnly(const QString& reason);
  QString readOnlyReason() const { return readOnly_; }
  // Takes back refuse() and setReadOnly(): the file was replaced by one the program may use.
  void allowAgain();
  // How long a statement waits for another program's lock before it fails.
  void setBusyTimeout(int milliseconds);

  TDbTransaction* transaction = nullptr;
  TDbQuery* query = nullptr;

 private:
  void applyOptions();
  QString connectionName_;
  QString databaseName_;
  QString libraryName_;
  QString refusal_;
  QString readOnly_;
  int busyTimeoutMs_ = 5000;
};

class TDbTransaction {
 public:
  explicit TDbTransaction(TDbConnection* connection) : connection_(connection) {}
  // Starts a transaction; does nothing when one is active. Opens the connection when closed.
  // An immediate one takes the write lock at once, so two writers never meet halfway.
  void start(bool immediate = false);
  void commit();
  void rollback();
  bool active() const { return active_; }
  // Called by the connection when it closes: the transaction has ended with it.
  void forget() { ended(); }
  // A transaction that a read started on its own; it ends when the last read open in it is
  // closed, so an idle program holds no lock that would keep a second copy from writing.
  void markStartedByRead() { startedByRead_ = true; }
  bool startedByRead() const { return startedByRead_; }
  void endIfStartedByRead();
  // A read opened in a transaction a read started counts itself in, and out when it closes; the
  // transaction ends with the last one. The number given back names this transaction, so a read
  // that outlived it (a write ended it first) never ends a later one.
  int joinRead();
  void leaveRead(int transactionNumber);
  // Whether a write is under way: a WriteTransaction alive, or a statement that writes outside
  // one not yet committed.
  bool writing() const { return guards_ > 0 || (active_ && !startedByRead_); }

 private:
  friend class WriteTransaction;
  void ended();
  TDbConnection* connection_;
  bool active_ = false;
  bool startedByRead_ = false;
  int guards_ = 0;   // WriteTransaction objects alive
  int readers_ = 0;  // reads open in a transaction a read started
  int number_ = 0;   // counts the transactions ended
};

class TDbQuery {
 public:
  TDbQuery(TDbConnection* connection, TDbTransaction* transaction)
      : connection_(connection), transaction_(transaction) {}

  // Sets the statement text and forgets earlier parameters and results.
  void setSql(const QString& sql);
  QString sql() const { return sql_; }
  // Binds a named parameter (":Name" or "Name"). bindInt32 refuses a value that does not fit.
  void bindInt32(const QString& name, qint64 value);
  void bindInt64(const QString& name, qint64 value);
  void bindDouble(const QString& name, double value);
  void bindText(const QString& name, const QString& value);
  void bindBlob(const QString& name, const QByteArray& value);
  void bindNull(const QString& name);

  // Runs a statement without a result.
  void exec();
  // Runs a statement and positions on its first row.
  void open();
  bool eof() const { return eof_; }
  void next();
  void close();
  bool isOpen() const { return query_.has_value(); }

  // Column position by name (case-insensitive, as SQLite's), -1 when absent. Resolve once per query.
  int fieldIndex(const QString& name) const;
  int fieldCount() const;
  QVariant value(int index) const { return query_->value(index); }
  bool isNull(int index) const { return query_->isNull(index); }
  qint64 asInt64(int index) const { return query_->value(index).toLongLong(); }
  double asDouble(int index) const { return query_->value(index).toDouble(); }
  QString asText(int index) const { return query_->value(index).toString(); }
  QByteArray asBytes(int index) const { return query_->value(index).toByteArray(); }
  QVariant valueByName(const QString& name) const;

 private:
  void run(bool withResult);
  void leaveRead();
  struct Param {
    QString name;
    QVariant value;
  };
  TDbConnection* connection_;
  TDbTransaction* transaction_;
  QString sql_;
  std::vector<Param> params_;
  std::optional<QSqlQuery> query_;
  bool eof_ = true;
  bool joinedRead_ = false;  // counted among the reads of a transaction a read started
  int readTransaction_ = 0;
};

extern TDbConnection* DbConnection;
extern TDbTransaction* DbTransaction;
extern TDbQuery* DbQuery;

// Creates the three objects and links them; neither names the file nor connects.
void CreateDbObjects();
// CreateDbObjects, then names the file and leaves the connection closed.
void connectDbObjects(const QString& databaseFile);
// Whether the file may be used at all: the objects exist and the file was not refused.
bool databaseAvailable();
// SQLite's "database is locked" and "database is busy", as DbError texts carry them.
bool isBusyError(const DbError& error);

// The guard of every write. It begins a transaction (ending a read's own first); commit() makes
// the writes stand; its destructor rolls back whatever was not committed, so a write that failed
// is never stored later and no transaction outlives the user action. A guard made while another
// is alive joins that one, and only the outermost commits.
class WriteTransaction {
 public:
  WriteTransaction();
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void commit();

 private:
  bool outermost_ = false;
  bool committed_ = false;
};

namespace store {
// A statement of its own on the program's connection, with DbQuery's calls: every store function
// makes its own, so a handler's query never meets another's (a nested event loop may run one
// handler in the middle of another). A read it opens outside a transaction starts one that ends
// when the last read open in it closes. Closed when it goes.
class Query : public TDbQuery {
 public:
  Query();
  explicit Query(const QString& sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
};

// The id SQLite gave the row of the connection's last insert; read inside the insert's transaction.
qint64 lastInsertedId();

// A connection of its own to a file that is not the open database (a copy, a file being put in
// its place): the program's connection is never pointed at one. It never makes a file that is
// not there. Failures throw DbError with SQLite's message.
class FileConnection {
 public:
  enum class Mode { ReadOnly, ReadWrite };
  FileConnection(const QString& path, Mode mode);
  ~FileConnection();
  FileConnection(const FileConnection&) = delete;
  FileConnection& operator=(const FileConnection&) = delete;

  // The first column of every row as text; the values are bound to the parameters in order.
  QStringList column(const char* sql, const QStringList& values = {}) const;
  // Runs a statement without a result.
  void exec(const char* sql, const QStringList& values = {});

 private:
  sqlite3* db_ = nullptr;
};
}  // namespace store

// One statement straight on SQLite's handle, read front to back. For the long lists, where every
// value read through the Qt layer costs a variant; the rest of the store uses store::Query.
class DirectStatement {
 public:
  explicit DirectStatement(const char* sql);
  ~DirectStatement();
  DirectStatement(const DirectStatement&) = delete;
  DirectStatement& operator=(const DirectStatement&) = delete;

  void bindInt32(const char* name, qint64 value);
  void bindInt64(const char* name, qint64 value);
  void bindText(const char* name, const QString& value);
  // The next row; false at the end.
  bool step();

  // Column position by name (case-insensitive); throws DbError when absent.
  int column(const char* name) const;
  qint64 int64(int column) const;
  double real(int column) const;
  bool isNull(int column) const;
  bool isReal(int column) const;
  // The UTF-8 bytes of a text value, valid until the next step.
  std::string_view text(int column) const;

 private:
  int parameter(const char* name) const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};
