#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The program's one SQLite connection, transaction and statement, the schema and the shared records.

class TDbTransaction;
class TDbQuery;

class TDbConnection {
 public:
  TDbConnection();
  ~TDbConnection();
  TDbConnection(const TDbConnection&) = delete;
  TDbConnection& operator=(const TDbConnection&) = delete;

  void SetDatabaseName(const QString& file);
  QString DatabaseName() const { return databaseName_; }
  // Kept for callers that name the SQLite library; the driver links SQLite itself.
  void SetLibraryName(const QString& name) { libraryName_ = name; }
  void SetConnected(bool connected);
  bool Connected() const;
  // Opens the file (SQLite creates it when missing).
  void Open();
  // Closes the statement, ends the open transaction (rolled back) and closes the file.
  void Close();
  // Runs a statement directly on the connection, outside DbQuery (schema statements).
  void ExecuteDirect(const QString& sql);
  QSqlDatabase Database() const;

  TDbTransaction* transaction = nullptr;
  TDbQuery* query = nullptr;

 private:
  QString connectionName_;
  QString databaseName_;
  QString libraryName_;
};

class TDbTransaction {
 public:
  explicit TDbTransaction(TDbConnection* connection) : connection_(connection) {}
  // Starts a transaction; does nothing when one is active. Opens the connection when closed.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool Active() const { return active_; }
  // Called by the connection when it closes: the transaction has ended with it.
  void Forget() { active_ = false; }
  // A transaction that a read started on its own; it ends when the read is closed, so an idle
  // program holds no lock that would keep a second copy from writing.
  void MarkStartedByRead() { startedByRead_ = true; }
  void EndIfStartedByRead();

 private:
  TDbConnection* connection_;
  bool active_ = false;
  bool startedByRead_ = false;
};

class TDbQuery {
 public:
  TDbQuery(TDbConnection* connection, TDbTransaction* transaction)
      : connection_(connection), transaction_(transaction) {}

  // Sets the statement text and forgets earlier parameters and results.
  void SetSQL(const QString& sql);
  QString SQL() const { return sql_; }
  // Binds a named parameter (":Name" or "Name"). BindInt32 refuses a value that does not fit.
  void BindInt32(const QString& name, qint64 value);
  void BindInt64(const QString& name, qint64 value);
  void BindDouble(const QString& name, double value);
  void BindText(const QString& name, const QString& value);

  // Runs a statement without a result.
  void ExecSQL();
  // Runs a statement and positions on its first row.
  void Open();
  bool Eof() const { return eof_; }
  void Next();
  void Close();
  bool IsOpen() const { return query_.has_value(); }

  // Column position by name (case-insensitive, as SQLite's), -1 when absent. Resolve once per query.
  int FieldIndex(const QString& name) const;
  int FieldCount() const;
  QVariant Value(int index) const { return query_->value(index); }
  bool IsNull(int index) const { return query_->isNull(index); }
  qint64 AsInt64(int index) const { return query_->value(index).toLongLong(); }
  double AsDouble(int index) const { return query_->value(index).toDouble(); }
  QString AsText(int index) const { return query_->value(index).toString(); }
  QVariant ValueByName(const QString& name) const;

 private:
  void Run(bool withResult);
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
};

extern TDbConnection* DbConnection;
extern TDbTransaction* DbTransaction;
extern TDbQuery* DbQuery;

// Creates the three objects and links them; neither names the file nor connects.
void CreateDbObjects();
// CreateDbObjects, then names the file and leaves the connection closed.
void ConnectDbObjects(const QString& databaseFile);
// Creates the file with its tables and seed rows when it is missing:
// -1 it exists, 0 created, 1 creating failed (nothing left behind), 2 the check failed.
int CreateDatabase();

QString ReadSetting(const QString& name);
void WriteSetting(const QString& value, const QString& name);
int AddSaleDocument(const QString& buyer, qint64 date);
void SetSaleDocument(qint64 saleId, qint64 documentId);

class QStandardItemModel;
// Refills the income-limits list, newest range first; the model's column captions stay.
void LoadSaleLimits(QStandardItemModel* list);
