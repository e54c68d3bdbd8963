#include "store/limits_store.h"

#include "base/encodings.h"
#include "store/db_store.h"

namespace store {

std::vector<LimitRow> allLimits() {
  std::vector<LimitRow> rows;
  DbQuery->setSql(
      QStringLiteral("SELECT id, Date_Min, Date_Max, Amount, LimitTime FROM sale_limits ORDER BY Date_Min"));
  DbQuery->open();
  for (; !DbQuery->eof(); DbQuery->next()) {
    LimitRow r;
    r.id = DbQuery->asInt64(0);
    r.first = enc::secondsToDate(DbQuery->asInt64(1));
    r.last = enc::secondsToDate(DbQuery->asInt64(2));
    r.amount = DbQuery->asInt64(3);
    r.limitTime = static_cast<int>(DbQuery->asInt64(4));
    rows.push_back(r);
  }
  DbQuery->close();
  return rows;
}

void insertLimit(qint64 dateMin, qint64 dateMax, qint64 amount, int limitTime) {
  WriteTransaction transaction;
  DbQuery->setSql(
      QStringLiteral("INSERT INTO sale_limits (Date_Min, Date_Max, Amount, LimitTime) VALUES (:Date_Min, :Date_Max, "
                     ":Amount, :LimitTime)"));
  DbQuery->bindInt32(QStringLiteral("Date_Min"), dateMin);
  DbQuery->bindInt32(QStringLiteral("Date_Max"), dateMax);
  DbQuery->bindInt32(QStringLiteral("Amount"), amount);
  DbQuery->bindInt32(QStringLiteral("LimitTime"), limitTime);
  DbQuery->exec();
  transaction.commit();
}

}  // namespace store
