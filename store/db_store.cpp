#include "store/db_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include "app/errors.h"
#include "store/encodings.h"

TDbConnection* DbConnection = nullptr;
TDbTransaction* DbTransaction = nullptr;
TDbQuery* DbQuery = nullptr;

namespace {
QString SqliteMessage(const QSqlError& error) {
  const QString db = error.databaseText();
  return db.isEmpty() ? error.text() : db;
}

QString Placeholder(const QString& name) {
  return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}
}  // namespace

// ---- connection

TDbConnection::TDbConnection()
    : connectionName_(QStringLiteral("tallyrook-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
}

TDbConnection::~TDbConnection() {
  if (query) query->Close();
  {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase TDbConnection::Database() const {
  return QSqlDatabase::database(connectionName_, false);
}

void TDbConnection::SetDatabaseName(const QString& file) {
  if (Connected()) Close();
  databaseName_ = file;
  QSqlDatabase db = Database();
  db.setDatabaseName(file);
  // A second copy of the program waits for the other's lock instead of failing at once.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
}

void TDbConnection::SetConnected(bool connected) {
  if (connected)
    Open();
  else
    Close();
}

bool TDbConnection::Connected() const {
  return Database().isOpen();
}

void TDbConnection::Open() {
  QSqlDatabase db = Database();
  if (db.isOpen()) return;
  if (databaseName_.isEmpty()) throw DbError(QStringLiteral("Nie wskazano pliku bazy danych."));
  if (!db.open()) throw DbError(SqliteMessage(db.lastError()));
}

void TDbConnection::Close() {
  if (query) query->Close();
  QSqlDatabase db = Database();
  if (db.isOpen()) {
    if (transaction && transaction->Active()) db.rollback();
    db.close();
  }
  if (transaction) transaction->Forget();
}

void TDbConnection::ExecuteDirect(const QString& sql) {
  Open();
  QSqlQuery q(Database());
  if (!q.exec(sql)) throw DbError(SqliteMessage(q.lastError()));
}

// ---- transaction

void TDbTransaction::StartTransaction() {
  if (active_) return;
  connection_->Open();
  QSqlDatabase db = connection_->Database();
  if (!db.transaction()) throw DbError(SqliteMessage(db.lastError()));
  active_ = true;
  startedByRead_ = false;
}

void TDbTransaction::EndIfStartedByRead() {
  if (!active_ || !startedByRead_) return;
  QSqlDatabase db = connection_->Database();
  active_ = false;
  if (!db.commit()) throw DbError(SqliteMessage(db.lastError()));
}

void TDbTransaction::Commit() {
  if (!active_) return;
  if (connection_->query) connection_->query->Close();
  if (!active_) return;  // closing the read ended it
  QSqlDatabase db = connection_->Database();
  if (!db.commit()) throw DbError(SqliteMessage(db.lastError()));
  active_ = false;
}

void TDbTransaction::Rollback() {
  if (!active_) return;
  if (connection_->query) connection_->query->Close();
  if (!active_) return;
  QSqlDatabase db = connection_->Database();
  active_ = false;
  if (!db.rollback()) throw DbError(SqliteMessage(db.lastError()));
}

// ---- statement

void TDbQuery::SetSQL(const QString& sql) {
  Close();
  sql_ = sql;
  params_.clear();
}

void TDbQuery::BindInt32(const QString& name, qint64 value) {
  if (!enc::FitsInt32(value))
    throw DbError(QStringLiteral("Wartość %1 parametru %2 nie mieści się w zakresie liczby 32-bitowej.")
                      .arg(value)
                      .arg(Placeholder(name)));
  params_.push_back({Placeholder(name), QVariant(static_cast<int>(value))});
}

void TDbQuery::BindInt64(const QString& name, qint64 value) {
  params_.push_back({Placeholder(name), QVariant(static_cast<qlonglong>(value))});
}

void TDbQuery::BindDouble(const QString& name, double value) {
  params_.push_back({Placeholder(name), QVariant(value)});
}

void TDbQuery::BindText(const QString& name, const QString& value) {
  // A null QString would be bound as NULL; the columns want text.
  params_.push_back({Placeholder(name), QVariant(value.isNull() ? QStringLiteral("") : value)});
}

void TDbQuery::Run(bool withResult) {
  Close();
  const bool startsTransaction = !transaction_->Active();
  transaction_->StartTransaction();
  if (startsTransaction && withResult) transaction_->MarkStartedByRead();
  query_.emplace(connection_->Database());
  query_->setForwardOnly(true);
  if (!query_->prepare(sql_)) {
    const QString message = SqliteMessage(query_->lastError());
    query_.reset();
    throw DbError(message);
  }
  for (const Param& p : params_) query_->bindValue(p.name, p.value);
  if (!query_->exec()) {
    const QString message = SqliteMessage(query_->lastError());
    query_.reset();
    throw DbError(message);
  }
  if (withResult) {
    eof_ = !query_->next();
  } else {
    query_.reset();
    eof_ = true;
  }
}

void TDbQuery::ExecSQL() {
  Run(false);
}
void TDbQuery::Open() {
  Run(true);
}

void TDbQuery::Next() {
  if (!query_ || eof_) return;
  eof_ = !query_->next();
}

void TDbQuery::Close() {
  if (query_) {
    query_->finish();
    query_.reset();
  }
  eof_ = true;
  transaction_->EndIfStartedByRead();
}

int TDbQuery::FieldIndex(const QString& name) const {
  if (!query_) return -1;
  const QSqlRecord record = query_->record();
  for (int i = 0; i < record.count(); ++i)
    if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TDbQuery::FieldCount() const {
  return query_ ? query_->record().count() : 0;
}

QVariant TDbQuery::ValueByName(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw DbError(QStringLiteral("Brak pola %1 w wyniku zapytania.").arg(name));
  return query_->value(index);
}

// ---- objects and bootstrap

void CreateDbObjects() {
  if (DbConnection) {
    DbConnection->Close();
    DbConnection->query = nullptr;
    DbConnection->transaction = nullptr;
    delete DbQuery;
    delete DbTransaction;
    delete DbConnection;
  }
  DbConnection = new TDbConnection();
  DbTransaction = new TDbTransaction(DbConnection);
  DbQuery = new TDbQuery(DbConnection, DbTransaction);
  DbConnection->transaction = DbTransaction;
  DbConnection->query = DbQuery;
}

void ConnectDbObjects(const QString& databaseFile) {
  CreateDbObjects();
  DbConnection->SetDatabaseName(databaseFile);
  DbConnection->SetLibraryName(QStringLiteral("sqlite3.dll"));
  DbConnection->SetConnected(false);
}

namespace {
const char* const kSchema[] = {
    R"(CREATE TABLE "Settings"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Name" Char(128) NOT NULL UNIQUE, "Value" Text NOT NULL);)",
    R"(CREATE TABLE "Donations"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Date" Integer NOT NULL, "Amount" Integer NOT NULL, "Name" Char(128) NOT NULL, "Mail" Char(128) NOT NULL, "Source" Char(128) NOT NULL, "Comment" Char(512));)",
    R"(CREATE TABLE "sale"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Date" Integer NOT NULL, "Amount" Integer NOT NULL, "Quantity" Integer NOT NULL, "Unit" Char(128) NOT NULL, "Amount_Total" Integer NOT NULL, "Tax" Char(128) NOT NULL, "Product" Char(256) NOT NULL, "NIP" Integer NOT NULL, "Doc_ID" Integer);)",
    R"(CREATE TABLE "sale_limits"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Date_Min" Integer NOT NULL, "Date_Max" Integer NOT NULL, "Amount" Integer NOT NULL, "LimitTime" Integer NOT NULL);)",
    R"(CREATE TABLE "sale_document"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Buyer" Text NOT NULL, "Date" Integer NOT NULL);)",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("DBVER","1"))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Modules_Sale","1"))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Modules_Donation","1"))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Seller",""))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Doc_City",""))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1704067200,1719791999,318150,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1719792000,1735689599,322500,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1735689600,1767225599,349950,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1767225600,1798761599,1081350,3))",
};
}  // namespace

int CreateDatabase() {
  int result = -1;
  QString file;
  try {
    file = DbConnection->DatabaseName();
    if (QFileInfo::exists(file)) return result;
  } catch (...) {
    return 2;
  }
  try {
    DbConnection->Open();
    DbTransaction->StartTransaction();
    for (const char* statement : kSchema) DbConnection->ExecuteDirect(QString::fromUtf8(statement));
    DbTransaction->Commit();
    result = 0;
  } catch (...) {
    // Leave nothing half-built that a later start would take for a finished database.
    try {
      DbConnection->Close();
    } catch (...) {
    }
    if (!file.isEmpty() && QFileInfo::exists(file)) QFile::remove(file);
    result = 1;
  }
  return result;
}

// ---- shared records

QString ReadSetting(const QString& name) {
  DbQuery->SetSQL(QStringLiteral("Select Value from Settings Where Name=:name"));
  DbQuery->BindText(QStringLiteral("name"), name);
  DbQuery->Open();
  QString value;
  while (!DbQuery->Eof()) {
    value = DbQuery->AsText(0);
    DbQuery->Next();
  }
  DbQuery->Close();
  return value;
}

void WriteSetting(const QString& value, const QString& name) {
  DbQuery->SetSQL(QStringLiteral("Update Settings Set Value=:Data WHERE Name=:name"));
  DbQuery->BindText(QStringLiteral("Data"), value);
  DbQuery->BindText(QStringLiteral("name"), name);
  DbQuery->ExecSQL();
  DbTransaction->Commit();
}

int AddSaleDocument(const QString& buyer, qint64 date) {
  DbConnection->Close();
  DbConnection->Open();
  DbTransaction->StartTransaction();
  DbQuery->SetSQL(QStringLiteral("INSERT INTO sale_document (Buyer,Date) VALUES (:Buyer,:Date );"));
  DbQuery->BindText(QStringLiteral("Buyer"), buyer);
  DbQuery->BindInt32(QStringLiteral("Date"), date);
  DbQuery->ExecSQL();
  DbQuery->SetSQL(QStringLiteral("SELECT last_insert_rowid() AS ID"));
  DbQuery->Open();
  const qint64 id = DbQuery->ValueByName(QStringLiteral("ID")).toLongLong();
  DbQuery->Close();
  DbTransaction->Commit();
  if (!enc::FitsInt32(id)) throw DbError(QStringLiteral("Numer dokumentu %1 jest poza zakresem.").arg(id));
  return static_cast<int>(id);
}

void SetSaleDocument(qint64 saleId, qint64 documentId) {
  DbQuery->SetSQL(QStringLiteral("Update sale Set Doc_ID=:Data WHERE ID=:ID"));
  DbQuery->BindInt32(QStringLiteral("Data"), documentId);
  DbQuery->BindInt32(QStringLiteral("ID"), saleId);
  DbQuery->ExecSQL();
  DbTransaction->Commit();
}

// ---- income limits

#include <QStandardItemModel>

void LoadSaleLimits(QStandardItemModel* list) {
  list->removeRows(0, list->rowCount());
  DbQuery->SetSQL(QStringLiteral("Select * FROM sale_limits ORDER BY Date_Min Desc"));
  DbQuery->Open();
  const int cMin = DbQuery->FieldIndex(QStringLiteral("Date_Min"));
  const int cMax = DbQuery->FieldIndex(QStringLiteral("Date_Max"));
  const int cAmount = DbQuery->FieldIndex(QStringLiteral("Amount"));
  const int cTime = DbQuery->FieldIndex(QStringLiteral("LimitTime"));
  auto item = [](const QString& text) {
    auto* i = new QStandardItem(text);
    i->setEditable(false);
    return i;
  };
  while (!DbQuery->Eof()) {
    QList<QStandardItem*> row;
    row << item(enc::SecondsToDateText(DbQuery->AsInt64(cMin)));
    row << item(enc::SecondsToDateText(DbQuery->AsInt64(cMax)));
    row << item(enc::GeneralNumber(static_cast<double>(DbQuery->AsInt64(cAmount)) / 100.0));
    const qint64 period = DbQuery->AsInt64(cTime);
    if (period == 1)
      row << item(QStringLiteral("Miesiąc"));
    else if (period == 3)
      row << item(QStringLiteral("Kwartał"));
    list->appendRow(row);
    DbQuery->Next();
  }
  DbQuery->Close();
}
