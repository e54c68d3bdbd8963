/*
 * Wraps one global SQLite connection made through Qt's QSQLITE driver, together with one
 * transaction object and one shared statement, all created and linked by CreateDbObjects.
 * TDbConnection owns the Qt connection and holds the refusal and read-only state. TDbTransaction
 * tracks the one transaction, including a transaction opened by a read, which ends when the last
 * query that joined it closes. WriteTransaction guards nest, so only the outermost guard begins
 * and commits. TDbQuery binds parameters by name and runs a statement; store::Query is a store
 * function's own statement on the same connection. FileConnection and DirectStatement talk to
 * sqlite3 directly: FileConnection on another file, DirectStatement on the global handle.
 */
#include "store/db_store.h"

#include <sqlite3.h>

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include "base/encodings.h"
#include "base/errors.h"

// CreateDbObjects creates and links these; the rest of the file reaches the connection through
// connection(), which throws when DbConnection is null.
TDbConnection* DbConnection = nullptr;
TDbTransaction* DbTransaction = nullptr;
TDbQuery* DbQuery = nullptr;

namespace {
QString sqliteMessage(const QSqlError& error) {
  // The driver's database text, which is SQLite's own message and what isBusyError looks for, is
  // preferred over Qt's general text.
  const QString db = error.databaseText();
  return db.isEmpty() ? error.text() : db;
}

QString placeholder(const QString& name) {
  // Callers may write a name with or without the colon: "Year" and ":Year" both become ":Year".
  return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}

QString int32Refusal(qint64 value, const QString& name) {
  return QStringLiteral("Wartość %1 parametru %2 nie mieści się w zakresie liczby 32-bitowej.")
      .arg(value)
      .arg(placeholder(name));
}

TDbConnection& connection() {
  if (!DbConnection) throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
  return *DbConnection;
}
}  // namespace

// ---- connection

TDbConnection::TDbConnection()
    : connectionName_(QStringLiteral("tallyrook-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  // A fresh name is made each time, so separate TDbConnection objects never share a Qt connection.
  // Nothing is opened here.
  QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
}

TDbConnection::~TDbConnection() {
  if (query) query->close();
  {
    // The QSqlDatabase handle lives in its own block so it is destroyed before removeDatabase,
    // which expects no handle to that connection to remain.
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase TDbConnection::database() const {
  return QSqlDatabase::database(connectionName_, false);
}

void TDbConnection::setDatabaseName(const QString& file) {
  // The connection is closed first, so the new file name and options take effect on the next open.
  if (connected()) close();
  databaseName_ = file;
  database().setDatabaseName(file);
  applyOptions();
}

void TDbConnection::applyOptions() {
  // A second copy of the program waits for the other's lock instead of failing at once.
  QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_);
  // The read-only reason also acts as the flag: while it is set, the file is opened with SQLite's
  // read-only option.
  if (!readOnly_.isEmpty()) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
  database().setConnectOptions(options);
}

void TDbConnection::refuse(const QString& reason) {
  // Once a reason is set, open throws it until allowAgain clears it.
  close();
  refusal_ = reason;
}

void TDbConnection::setReadOnly(const QString& reason) {
  close();
  readOnly_ = reason;
  applyOptions();
}

void TDbConnection::allowAgain() {
  close();
  refusal_.clear();
  readOnly_.clear();
  applyOptions();
}

void TDbConnection::setBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  // An open connection gets the new timeout at once; the connect options are only read at the next
  // open.
  if (connected()) sqlite3_busy_timeout(sqliteHandle(), milliseconds);
  applyOptions();
}

void TDbConnection::setConnected(bool connected) {
  if (connected)
    open();
  else
    close();
}

bool TDbConnection::connected() const {
  return database().isOpen();
}

void TDbConnection::open() {
  QSqlDatabase db = database();
  // Opening an open connection does nothing. Otherwise a refusal is reported before a missing file
  // name, and both are reported before any open is attempted.
  if (db.isOpen()) return;
  if (!refusal_.isEmpty()) throw DbError(refusal_);
  if (databaseName_.isEmpty()) throw DbError(QStringLiteral("Nie wskazano pliku bazy danych."));
  if (!db.open()) throw DbError(sqliteMessage(db.lastError()));
}

void TDbConnection::close() {
  // The shared statement is closed first, and an active transaction is rolled back before the
  // connection closes.
  if (query) query->close();
  QSqlDatabase db = database();
  if (db.isOpen()) {
    if (transaction && transaction->active()) db.rollback();
    db.close();
  }
  if (transaction) transaction->forget();
}

void TDbConnection::executeDirect(const QString& sql) {
  open();
  QSqlQuery q(database());
  if (!q.exec(sql)) throw DbError(sqliteMessage(q.lastError()));
}

sqlite3* TDbConnection::sqliteHandle() {
  // The connection is opened if needed. The driver's type name is checked before the handle is
  // cast to sqlite3*.
  open();
  const QVariant handle = database().driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    throw DbError(QStringLiteral("Sterownik bazy danych nie udostępnia połączenia SQLite."));
  sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
  if (!db) throw DbError(QStringLiteral("Połączenie z bazą danych nie jest otwarte."));
  return db;
}

// ---- transaction

void TDbTransaction::start(bool immediate) {
  // An active transaction is left as it is, so a statement run inside a write joins it. With
  // immediate, BEGIN IMMEDIATE takes SQLite's write lock at the start, so a write waits for
  // another writer, up to the busy timeout, at its start and not halfway through.
  if (active_) return;
  connection_->open();
  QSqlDatabase db = connection_->database();
  if (immediate) {
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) throw DbError(sqliteMessage(begin.lastError()));
  } else if (!db.transaction()) {
    throw DbError(sqliteMessage(db.lastError()));
  }
  active_ = true;
  // Marking a transaction as started by a read is the caller's job, done in run after this
  // returns.
  startedByRead_ = false;
}

void TDbTransaction::ended() {
  active_ = false;
  startedByRead_ = false;
  readers_ = 0;
  // number_ counts transactions, so a query that joined an earlier transaction cannot end a later
  // one through leaveRead.
  ++number_;
}

void TDbTransaction::endIfStartedByRead() {
  if (!active_ || !startedByRead_) return;
  QSqlDatabase db = connection_->database();
  // The state is reset before the commit, so even a failed commit leaves the object inactive.
  ended();
  if (!db.commit()) throw DbError(sqliteMessage(db.lastError()));
}

int TDbTransaction::joinRead() {
  ++readers_;
  return number_;
}

void TDbTransaction::leaveRead(int transactionNumber) {
  if (transactionNumber != number_ || !active_ || !startedByRead_) return;
  // For example, with two queries open in one read transaction, the first close leaves readers_ at
  // 1 and the second brings it to 0, which commits.
  if (--readers_ <= 0) endIfStartedByRead();
}

void TDbTransaction::commit() {
  if (!active_) return;
  // The shared DbQuery may still hold an open result; it is closed before the commit.
  if (connection_->query) connection_->query->close();
  if (!active_) return;  // closing the read ended it
  QSqlDatabase db = connection_->database();
  if (!db.commit()) throw DbError(sqliteMessage(db.lastError()));
  ended();
}

void TDbTransaction::rollback() {
  if (!active_) return;
  if (connection_->query) connection_->query->close();
  if (!active_) return;
  QSqlDatabase db = connection_->database();
  // The transaction is marked ended before the rollback, so a failed rollback still leaves the
  // state inactive.
  ended();
  // SQLite may have ended the transaction itself (a full disk rolls back on its own).
  if (connection_->connected() && sqlite3_get_autocommit(connection_->sqliteHandle())) return;
  if (!db.rollback()) throw DbError(sqliteMessage(db.lastError()));
}

// ---- write guard

WriteTransaction::WriteTransaction() {
  TDbConnection& c = connection();
  // A read-only connection refuses every write here, before any BEGIN.
  if (!c.readOnlyReason().isEmpty()) throw DbError(c.readOnlyReason());
  TDbTransaction& t = *c.transaction;
  // Only the outermost guard begins and commits; inner guards only add to guards_. A store
  // function called inside another's write therefore runs in that write, and the caller's rollback
  // undoes it too.
  if (t.guards_ > 0 && t.active()) {
    ++t.guards_;
    return;  // joins the guard that is already running
  }
  // Whatever is open without a guard is a read, or a write that already failed: neither may
  // carry over into this one.
  if (t.active()) {
    if (t.startedByRead())
      t.endIfStartedByRead();
    else
      t.rollback();
  }
  t.start(true);
  outermost_ = true;
  ++t.guards_;
}

WriteTransaction::~WriteTransaction() {
  if (!DbTransaction) return;
  // Every guard lowers guards_. Only an outermost guard that was not committed rolls back, which
  // happens when an exception unwinds past it before commit.
  --DbTransaction->guards_;
  if (!outermost_ || committed_) return;
  try {
    DbTransaction->rollback();
  } catch (...) {
    // The connection is gone or broken; SQLite rolls an unfinished transaction back on close.
  }
}

void WriteTransaction::commit() {
  // An inner guard's commit does nothing; the outermost guard decides.
  if (!outermost_ || committed_) return;
  DbTransaction->commit();
  committed_ = true;
}

// ---- statement

void TDbQuery::setSql(const QString& sql) {
  // New SQL closes any open result and drops the earlier bindings.
  close();
  sql_ = sql;
  params_.clear();
}

void TDbQuery::bindInt32(const QString& name, qint64 value) {
  // A value that does not fit, such as 3000000000, is refused with DbError before it is bound.
  if (!enc::fitsInt32(value)) throw DbError(int32Refusal(value, name));
  params_.push_back({placeholder(name), QVariant(static_cast<int>(value))});
}

void TDbQuery::bindInt64(const QString& name, qint64 value) {
  params_.push_back({placeholder(name), QVariant(static_cast<qlonglong>(value))});
}

void TDbQuery::bindDouble(const QString& name, double value) {
  params_.push_back({placeholder(name), QVariant(value)});
}

void TDbQuery::bindText(const QString& name, const QString& value) {
  // A null QString would be bound as NULL; the columns want text.
  params_.push_back({placeholder(name), QVariant(value.isNull() ? QStringLiteral("") : value)});
}

void TDbQuery::bindBlob(const QString& name, const QByteArray& value) {
  // Never NULL: an empty blob is still a blob.
  params_.push_back({placeholder(name), QVariant(value.isNull() ? QByteArray("") : value)});
}

void TDbQuery::bindNull(const QString& name) {
  params_.push_back({placeholder(name), QVariant()});
}

void TDbQuery::run(bool withResult) {
  close();
  // A transaction started here for a statement that returns rows is marked as a read's own
  // transaction. Each query that reads in such a transaction joins it, and the last one to close
  // commits it. Inside a write, the query joins nothing.
  const bool startsTransaction = !transaction_->active();
  transaction_->start();
  if (startsTransaction && withResult) transaction_->markStartedByRead();
  if (withResult && transaction_->startedByRead()) {
    readTransaction_ = transaction_->joinRead();
    joinedRead_ = true;
  }
  query_.emplace(connection_->database());
  query_->setForwardOnly(true);
  // On any failure the statement is dropped, eof is set and the read is left before the throw, so
  // a failed read does not keep its transaction open.
  auto fail = [this] {
    const QString message = sqliteMessage(query_->lastError());
    query_.reset();
    eof_ = true;
    leaveRead();
    throw DbError(message);
  };
  if (!query_->prepare(sql_)) fail();
  for (const Param& p : params_) query_->bindValue(p.name, p.value);
  if (!query_->exec()) fail();
  if (withResult) {
    // The first row is fetched at once, so eof() is correct straight after open.
    eof_ = !query_->next();
  } else {
    query_.reset();
    eof_ = true;
  }
}

void TDbQuery::exec() {
  // A statement without a result writes; a file that must not be written is not even asked.
  if (!connection_->readOnlyReason().isEmpty()) throw DbError(connection_->readOnlyReason());
  run(false);
}
void TDbQuery::open() {
  run(true);
}

void TDbQuery::next() {
  // After the last row, or after close, this does nothing.
  if (!query_ || eof_) return;
  eof_ = !query_->next();
}

void TDbQuery::close() {
  if (query_) {
    query_->finish();
    query_.reset();
  }
  // close always ends with eof true and the read left, even when no result was open.
  eof_ = true;
  leaveRead();
}

void TDbQuery::leaveRead() {
  if (!joinedRead_) return;
  joinedRead_ = false;
  transaction_->leaveRead(readTransaction_);
}

int TDbQuery::fieldIndex(const QString& name) const {
  // Names are matched without regard to case. The result is -1 when nothing is open or no column
  // matches.
  if (!query_) return -1;
  const QSqlRecord record = query_->record();
  for (int i = 0; i < record.count(); ++i)
    if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TDbQuery::fieldCount() const {
  return query_ ? query_->record().count() : 0;
}

QVariant TDbQuery::valueByName(const QString& name) const {
  const int index = fieldIndex(name);
  if (index < 0) throw DbError(QStringLiteral("Brak pola %1 w wyniku zapytania.").arg(name));
  return query_->value(index);
}

// ---- a store function's own statement

namespace store {
// Each Query is a separate statement on the global connection and its one transaction, so a store
// function's queries share whatever read or write is under way. It throws DbError when no
// connection exists.
Query::Query() : TDbQuery(&connection(), connection().transaction) {}

Query::Query(const QString& sql) : Query() {
  setSql(sql);
}

qint64 lastInsertedId() {
  // This runs on the same connection, so it gives the rowid of that connection's latest insert.
  Query q(QStringLiteral("SELECT last_insert_rowid()"));
  q.open();
  const qint64 id = q.asInt64(0);
  q.close();
  return id;
}

Query::~Query() {
  try {
    close();
  } catch (...) {
    // Ending a read's own transaction failed: the connection is gone or broken, and SQLite
    // ends what is left when it closes.
  }
}

// ---- a file's own connection

FileConnection::FileConnection(const QString& path, Mode mode) {
  // The file is opened with sqlite3 directly, apart from the global connection. Neither flag
  // includes SQLITE_OPEN_CREATE, so a file that does not exist is not created and the open fails.
  const QByteArray name = QFile::encodeName(path);
  const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(name.constData(), &db_, flags, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even when it fails; that handle is closed before the
    // throw. A null handle means SQLite could not allocate one.
    const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(message);
  }
  // The connection waits up to 5 seconds for a lock held by another connection.
  sqlite3_busy_timeout(db_, 5000);
}

FileConnection::~FileConnection() {
  sqlite3_close(db_);
}

namespace {
// Prepares sql on db with the values bound as text, or throws with SQLite's message.
sqlite3_stmt* prepared(sqlite3* db, const char* sql, const QStringList& values) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
  }
  for (int i = 0; i < values.size(); ++i) {
    const QByteArray bytes = values[i].toUtf8();
    // Values bind as text to parameters 1, 2 and so on, in order. SQLITE_TRANSIENT makes SQLite
    // copy the bytes, which are freed at the end of this iteration.
    sqlite3_bind_text(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  return statement;
}
}  // namespace

QStringList FileConnection::column(const char* sql, const QStringList& values) const {
  sqlite3_stmt* statement = prepared(db_, sql, values);
  QStringList rows;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  // The message is taken before sqlite3_finalize is called.
  const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) throw DbError(message);
  return rows;
}

void FileConnection::exec(const char* sql, const QStringList& values) {
  sqlite3_stmt* statement = prepared(db_, sql, values);
  const int rc = sqlite3_step(statement);
  // A statement that returns rows counts as done after its first step; the remaining rows are
  // never read.
  const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  const QString message = ok ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_finalize(statement);
  if (!ok) throw DbError(message);
}
}  // namespace store

// ---- objects

void CreateDbObjects() {
  // When called again, it closes the connection and frees the old objects first, clearing the
  // connection's links to them before the deletes.
  if (DbConnection) {
    DbConnection->close();
    DbConnection->query = nullptr;
    DbConnection->transaction = nullptr;
    delete DbQuery;
    delete DbTransaction;
    delete DbConnection;
  }
  DbConnection = new TDbConnection();
  // The links go both ways: the transaction and the query hold the connection, and the connection
  // holds them so it can close the query and roll back when it closes.
  DbTransaction = new TDbTransaction(DbConnection);
  DbQuery = new TDbQuery(DbConnection, DbTransaction);
  DbConnection->transaction = DbTransaction;
  DbConnection->query = DbQuery;
}

void connectDbObjects(const QString& databaseFile) {
  CreateDbObjects();
  DbConnection->setDatabaseName(databaseFile);
  DbConnection->setLibraryName(QStringLiteral("sqlite3.dll"));
  // The connection is left closed; the first statement opens it through TDbTransaction::start.
  DbConnection->setConnected(false);
}

bool databaseAvailable() {
  // This is false before connectDbObjects is called and while a refusal is set; a read-only
  // connection still counts as available.
  return DbConnection && DbConnection->refusal().isEmpty();
}

bool isBusyError(const DbError& error) {
  const QString text = error.text();
  // A busy error is recognised by SQLite's message text, which sqliteMessage keeps when the driver
  // supplies it.
  return text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database is busy"));
}

// ---- direct statement

DirectStatement::DirectStatement(const char* sql) : db_(connection().sqliteHandle()) {
  // The statement is prepared on the global connection's raw handle, so it runs in whatever
  // transaction that connection has open without calling TDbTransaction::start.
  if (sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) != SQLITE_OK) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    throw DbError(message);
  }
}

DirectStatement::~DirectStatement() {
  sqlite3_finalize(statement_);
}

int DirectStatement::parameter(const char* name) const {
  const int index = sqlite3_bind_parameter_index(statement_, name);
  // SQLite's parameter indexes start at 1; 0 means the name is not in the SQL. The name must
  // include its prefix, for example ":Year".
  if (index == 0) throw DbError(QStringLiteral("Brak parametru %1 w zapytaniu.").arg(QString::fromUtf8(name)));
  return index;
}

void DirectStatement::bindInt32(const char* name, qint64 value) {
  if (!enc::fitsInt32(value)) throw DbError(int32Refusal(value, QString::fromUtf8(name)));
  sqlite3_bind_int(statement_, parameter(name), static_cast<int>(value));
}

void DirectStatement::bindInt64(const char* name, qint64 value) {
  sqlite3_bind_int64(statement_, parameter(name), value);
}

void DirectStatement::bindText(const char* name, const QString& value) {
  const QByteArray bytes = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the UTF-8 bytes, which are freed when this method returns.
  sqlite3_bind_text(statement_, parameter(name), bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

bool DirectStatement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
}

int DirectStatement::column(const char* name) const {
  const int count = sqlite3_column_count(statement_);
  for (int i = 0; i < count; ++i)
    if (sqlite3_stricmp(sqlite3_column_name(statement_, i), name) == 0) return i;
  throw DbError(QStringLiteral("Brak pola %1 w wyniku zapytania.").arg(QString::fromUtf8(name)));
}

qint64 DirectStatement::int64(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double DirectStatement::real(int column) const {
  return sqlite3_column_double(statement_, column);
}

bool DirectStatement::isNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool DirectStatement::isReal(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_FLOAT;
}

std::string_view DirectStatement::text(int column) const {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // A NULL column gives an empty view. Otherwise the view points into SQLite's memory and lasts
  // only until the next step, reset or other conversion of that column.
  if (!bytes) return {};
  // sqlite3_column_bytes, called after sqlite3_column_text, gives the length of the UTF-8 text.
  return {bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}
