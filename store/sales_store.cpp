/*
 * Reads and writes the sale table and its companion tables sale_correction and sale_log. Bulk
 * reads go through DirectStatement into SaleList, a compact container of fixed records with packed
 * product bytes and deduplicated tax texts. Single-row reads and writes use Query, and each write
 * runs in its own WriteTransaction. bindSaleValues writes Amount_Total as a double, and every
 * reader truncates it through wholeGroszAt, so totals are compared and summed in whole grosz.
 */
#include "store/sales_store.h"

#include <limits>

#include "base/encodings.h"
#include "base/errors.h"
#include "base/money.h"
#include "store/db_store.h"

namespace store {

// A product's bytes run from its offset to the next record's offset, or to the end of the packed
// array for the last record. This holds only because append adds offsets in increasing order and
// nothing removes records.
QString SaleList::product(size_t i) const {
  const qsizetype begin = records_[i].productOffset;
  const qsizetype end = i + 1 < records_.size() ? records_[i + 1].productOffset : products_.size();
  return QString::fromUtf8(products_.constData() + begin, end - begin);
}

// Returns the index of an equal tax text, adding the text when it is new. The comparison is byte
// for byte.
quint16 SaleList::taxIndex(std::string_view taxUtf8) {
  // Nearly every sale has the same tax text: the last one found is tried first.
  if (!records_.empty()) {
    // The previous record's tax came from an earlier call here, so it is a valid index into
    // taxBytes_.
    const quint16 last = records_.back().tax;
    if (std::string_view(taxBytes_[last].constData(), taxBytes_[last].size()) == taxUtf8) return last;
  }
  for (size_t t = 0; t < taxBytes_.size(); ++t)
    if (std::string_view(taxBytes_[t].constData(), taxBytes_[t].size()) == taxUtf8) return static_cast<quint16>(t);
  // With 65536 texts stored, a new one would need index 65536, which a quint16 cannot hold, so the
  // list throws instead.
  if (taxBytes_.size() > std::numeric_limits<quint16>::max())
    throw AppError(QStringLiteral("Zbyt wiele różnych wartości w kolumnie Vat."));
  taxBytes_.emplace_back(taxUtf8.data(), static_cast<qsizetype>(taxUtf8.size()));
  // taxes_ and taxBytes_ grow together, so one index finds both the bytes used for comparison and
  // the QString returned by tax().
  taxes_.push_back(QString::fromUtf8(taxBytes_.back()));
  return static_cast<quint16>(taxBytes_.size() - 1);
}

void SaleList::append(SaleRecord record, std::string_view productUtf8, std::string_view taxUtf8) {
  // Offsets are quint32, so the packed product text is capped at 4294967295 bytes.
  if (products_.size() + static_cast<qsizetype>(productUtf8.size()) > std::numeric_limits<quint32>::max())
    throw AppError(QStringLiteral("Lista sprzedaży jest zbyt duża."));
  // The offset is taken before the bytes are appended, so it points at this product's first byte.
  record.productOffset = static_cast<quint32>(products_.size());
  // Runs before records_.push_back, so taxIndex's fast path still compares against the previous
  // record's tax.
  record.tax = taxIndex(taxUtf8);
  products_.append(productUtf8.data(), static_cast<qsizetype>(productUtf8.size()));
  records_.push_back(record);
}

void SaleList::append(SaleRecord record, const QString& product, const QString& tax) {
  // The UTF-8 copies live until the inner append has copied their bytes into the list.
  const QByteArray p = product.toUtf8();
  const QByteArray t = tax.toUtf8();
  append(record, std::string_view(p.constData(), p.size()), std::string_view(t.constData(), t.size()));
}

namespace {
// A total written as a floating-point value may keep a fraction of a grosz; every reader drops it.
qint64 wholeGroszAt(const DirectStatement& statement, int column) {
  // An integer column is read as it is. A real one is truncated toward zero, so 1234.7 becomes
  // 1234.
  return statement.isReal(column) ? enc::wholeGrosz(statement.real(column)) : statement.int64(column);
}

// At most this many rows come back: the records get their room once, instead of being copied
// into ever larger blocks, each of which the system must first hand out page by page.
size_t saleCount() {
  DirectStatement statement("SELECT count(*) FROM sale");
  // An empty result gives 0. The count is only a capacity hint: readSales still reads every row
  // the main statement returns, whatever their number.
  return statement.step() ? static_cast<size_t>(statement.int64(0)) : 0;
}

// Reads every row of a "select * from Sale" statement; column names are resolved once.
SaleList readSales(DirectStatement& statement, size_t expectedRows) {
  SaleList list;
  // The first step happens before the reserve and the column lookups, so an empty result skips
  // both.
  if (!statement.step()) return list;
  list.reserve(expectedRows);
  // Columns are found by name once per statement, not once per row.
  const int cId = statement.column("id"), cDate = statement.column("Date"), cAmount = statement.column("Amount"),
            cQuantity = statement.column("Quantity"), cTotal = statement.column("Amount_Total"),
            cTax = statement.column("Tax"), cProduct = statement.column("Product"), cNip = statement.column("NIP"),
            cDoc = statement.column("Doc_ID");
  do {
    SaleRecord r;
    r.id = statement.int64(cId);
    r.date = statement.int64(cDate);
    r.amount = statement.int64(cAmount);
    r.quantity = statement.int64(cQuantity);
    r.totalGrosz = wholeGroszAt(statement, cTotal);
    r.nip = statement.int64(cNip);
    // hasDoc tells a null Doc_ID apart from id 0; docId stays 0 when the column is null.
    r.hasDoc = !statement.isNull(cDoc);
    if (r.hasDoc) r.docId = statement.int64(cDoc);
    list.append(r, statement.text(cProduct), statement.text(cTax));
  } while (statement.step());
  return list;
}
}  // namespace

SaleList allSales() {
  const size_t rows = saleCount();
  DirectStatement statement("select * from Sale ORDER BY ID Desc;");
  return readSales(statement, rows);
}

SaleList findSales(const SaleFilter& filter) {
  const size_t rows = saleCount();
  const QString product = filter.product.isEmpty() ? QStringLiteral("%") : filter.product;
  // A NIP of 0 means any, so the NIP condition is left out of the SQL entirely, and :Nip is bound
  // only when the statement contains it.
  const bool byNip = filter.nip != 0;
  DirectStatement statement(
      byNip ? "select * from Sale WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN :AmountFrom AND "
              ":AmountTo AND Product like :Product AND Nip like  :Nip ;"
            : "select * from Sale WHERE Date BETWEEN :DateFrom AND :DateTo AND Amount BETWEEN :AmountFrom AND "
              ":AmountTo AND Product like :Product ;");
  if (byNip) statement.bindInt64(":Nip", filter.nip);
  statement.bindInt32(":DateFrom", filter.dateFrom);
  statement.bindInt32(":DateTo", filter.dateTo);
  statement.bindInt32(":AmountFrom", filter.amountFrom);
  statement.bindInt32(":AmountTo", filter.amountTo);
  statement.bindText(":Product", product);
  return readSales(statement, rows);
}

namespace {
// The values of a new or changed sale, bound as the insert binds them.
void bindSaleValues(Query& q, const NewSale& sale) {
  q.bindInt32(QStringLiteral("Date"), sale.date);
  q.bindInt32(QStringLiteral("Amount"), sale.amount);
  q.bindInt32(QStringLiteral("Quantity"), sale.quantity);
  // Not rounded: the column keeps a fraction of a grosz, the readers drop it.
  q.bindDouble(QStringLiteral("Amount_Total"), money::storedLineTotal(money::Money(sale.amount), sale.quantity));
  q.bindInt32(QStringLiteral("Tax"), sale.tax);
  q.bindText(QStringLiteral("Product"), sale.product);
  q.bindInt64(QStringLiteral("NIP"), sale.nip);
  q.bindText(QStringLiteral("Unit"), sale.unit);
}

// Builds a JSON array such as "[3,17,42]" for json_each; an empty vector gives "[]", which matches
// no row.
QString idsJson(const std::vector<qint64>& ids) {
  QStringList texts;
  for (qint64 id : ids) texts << QString::number(id);
  return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// One sale as "Dodaj" stores it; the import stores many the same way.
const QString kInsertSaleSql = QStringLiteral(
    "INSERT INTO sale (Date,Amount,Quantity,Amount_Total, Tax,Product,NIP, Unit) VALUES "
    "(:Date,:Amount,:Quantity,:Amount_Total, :Tax,:Product,:NIP, :Unit );");
}  // namespace

qint64 recordSale(const NewSale& sale) {
  WriteTransaction transaction;
  Query q(kInsertSaleSql);
  bindSaleValues(q, sale);
  q.exec();
  // Read before the commit, inside the same transaction, so the id is this insert's.
  const qint64 id = lastInsertedId();
  transaction.commit();
  return id;
}

std::optional<StoredSale> storedSale(qint64 id) {
  // The LEFT JOINs keep a sale that has no document or correction link; those columns come back
  // null and their optionals stay empty.
  Query q(QStringLiteral(
      "SELECT s.Date, s.Amount, s.Quantity, s.Tax, s.NIP, s.Product, s.Unit, s.Doc_ID, d.Date, c.Corrects_ID, "
      "d.Invoice "
      "FROM sale s LEFT JOIN sale_document d ON d.id = s.Doc_ID LEFT JOIN sale_correction c ON c.Sale_ID = s.id "
      "WHERE s.id = :ID"));
  q.bindInt64(QStringLiteral("ID"), id);
  q.open();
  std::optional<StoredSale> sale;
  if (!q.eof()) {
    StoredSale s;
    s.id = id;
    // Positional initialisation follows NewSale's field order (date, amount, quantity, tax, nip,
    // product, unit), so the SELECT's columns must stay in that order.
    s.values = {q.asInt64(0), q.asInt64(1), q.asInt64(2), q.asInt64(3), q.asInt64(4), q.asText(5), q.asText(6)};
    if (!q.isNull(7)) s.docId = q.asInt64(7);
    if (!q.isNull(8)) s.docDate = q.asInt64(8);
    if (!q.isNull(9)) s.corrects = q.asInt64(9);
    // A null Invoice column, which means no document, counts as a bill, as does 0.
    s.docInvoice = !q.isNull(10) && q.asInt64(10) != 0;
    sale = s;
  }
  q.close();
  return sale;
}

void updateSale(qint64 id, const NewSale& sale) {
  WriteTransaction transaction;
  Query q(
      QStringLiteral("UPDATE sale SET Date=:Date, Amount=:Amount, Quantity=:Quantity, Amount_Total=:Amount_Total, "
                     "Tax=:Tax, Product=:Product, NIP=:NIP, Unit=:Unit WHERE id=:ID"));
  // Amount_Total is recomputed from the new amount and quantity, exactly as at insert.
  bindSaleValues(q, sale);
  q.bindInt64(QStringLiteral("ID"), id);
  q.exec();
  transaction.commit();
}

void deleteSale(qint64 id) {
  WriteTransaction transaction;
  // Both deletes share one transaction. Links in which this sale is the corrected one
  // (Corrects_ID) are left in place.
  Query q(QStringLiteral("DELETE FROM sale WHERE id=:ID"));
  q.bindInt64(QStringLiteral("ID"), id);
  q.exec();
  // A correction that goes takes its link with it.
  q.setSql(QStringLiteral("DELETE FROM sale_correction WHERE Sale_ID=:ID"));
  q.bindInt64(QStringLiteral("ID"), id);
  q.exec();
  transaction.commit();
}

void linkCorrection(qint64 correctionId, qint64 correctsId) {
  WriteTransaction transaction;
  Query q(QStringLiteral("INSERT INTO sale_correction (Sale_ID, Corrects_ID) VALUES (:Sale, :Corrects)"));
  q.bindInt64(QStringLiteral("Sale"), correctionId);
  q.bindInt64(QStringLiteral("Corrects"), correctsId);
  q.exec();
  transaction.commit();
}

qint64 correctedThousandths(qint64 saleId) {
  // COALESCE makes a sale without corrections give 0 rather than null. Only the quantities of
  // sales joined through sale_correction as correcting this one are summed.
  Query q(
      QStringLiteral("SELECT COALESCE(SUM(s.Quantity), 0) FROM sale_correction c JOIN sale s ON s.id = c.Sale_ID "
                     "WHERE c.Corrects_ID = :ID"));
  q.bindInt64(QStringLiteral("ID"), saleId);
  q.open();
  // An aggregate without GROUP BY always yields exactly one row, so the value is read without
  // checking eof.
  const qint64 sum = q.asInt64(0);
  q.close();
  return sum;
}

std::vector<qint64> correctionsAmong(const std::vector<qint64>& saleIds) {
  std::vector<qint64> corrections;
  // One statement serves any number of ids: the list goes in as a single JSON text that json_each
  // unpacks.
  Query q(QStringLiteral("SELECT Sale_ID FROM sale_correction WHERE Sale_ID IN (SELECT value FROM json_each(:Ids))"));
  q.bindText(QStringLiteral("Ids"), idsJson(saleIds));
  for (q.open(); !q.eof(); q.next()) corrections.push_back(q.asInt64(0));
  q.close();
  return corrections;
}

void logSaleChange(const SaleLogRow& row) {
  WriteTransaction transaction;
  Query q(
      QStringLiteral("INSERT INTO sale_log (\"When\", Action, Sale_ID, Before, After) VALUES (:When, :Action, :Sale, "
                     ":Before, :After)"));
  q.bindInt64(QStringLiteral("When"), row.when);
  q.bindText(QStringLiteral("Action"), row.action);
  q.bindInt64(QStringLiteral("Sale"), row.saleId);
  q.bindText(QStringLiteral("Before"), row.before);
  q.bindText(QStringLiteral("After"), row.after);
  q.exec();
  transaction.commit();
}

std::vector<SaleLogRow> saleLog() {
  std::vector<SaleLogRow> rows;
  Query q(
      QStringLiteral("SELECT \"When\", Action, Sale_ID, Before, After FROM sale_log ORDER BY \"When\" DESC, id DESC"));
  for (q.open(); !q.eof(); q.next())
    rows.push_back({q.asInt64(0), q.asText(1), q.asInt64(2), q.asText(3), q.asText(4)});
  q.close();
  return rows;
}

QStringList saleUnits() {
  QStringList units;
  // Among units used equally often, the one whose first sale has the smallest id comes first.
  DirectStatement statement("SELECT Unit FROM sale GROUP BY Unit ORDER BY count(*) DESC, min(id)");
  while (statement.step()) {
    const std::string_view unit = statement.text(0);
    units << QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size()));
  }
  return units;
}

std::vector<RegisterSale> salesBetween(qint64 dateFrom, qint64 dateTo) {
  std::vector<RegisterSale> sales;
  DirectStatement statement(
      "SELECT id, Date, Amount, Quantity, Amount_Total, NIP, Product, Unit FROM sale "
      "WHERE Date BETWEEN :DateFrom AND :DateTo ORDER BY Date, id");
  // Bounds, not stored values: the end of a period may lie past the last day a date column holds.
  statement.bindInt64(":DateFrom", dateFrom);
  statement.bindInt64(":DateTo", dateTo);
  while (statement.step()) {
    const std::string_view product = statement.text(6), unit = statement.text(7);
    // Positional initialisation follows RegisterSale's field order, which matches the SELECT's
    // columns apart from the two texts decoded last.
    sales.push_back({statement.int64(0), statement.int64(1), statement.int64(2), statement.int64(3),
                     wholeGroszAt(statement, 4), statement.int64(5),
                     QString::fromUtf8(product.data(), static_cast<qsizetype>(product.size())),
                     QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size()))});
  }
  return sales;
}

std::map<qint64, money::GroszSum> incomeByDay() {
  // Summed here, not by SQL: SUM overflows on totals the column can hold, and each sale counts
  // with its whole grosz, as the list shows it.
  std::map<qint64, money::GroszSum> byDay;
  // Each row is truncated before it is added: two sales stored as 10.6 grosz add up to 20, not 21.
  // A day's first sale creates its entry at zero.
  DirectStatement statement("SELECT Date, Amount_Total FROM sale");
  while (statement.step()) byDay[statement.int64(0)] += wholeGroszAt(statement, 1);
  return byDay;
}

money::GroszSum incomeBetween(qint64 dateFrom, qint64 dateTo) {
  // Starts at zero, so a range without sales gives 0.
  money::GroszSum sum = 0;
  DirectStatement statement("SELECT Amount_Total FROM sale WHERE Date BETWEEN :DateFrom AND :DateTo");
  statement.bindInt64(":DateFrom", dateFrom);
  statement.bindInt64(":DateTo", dateTo);
  while (statement.step()) sum += wholeGroszAt(statement, 0);
  return sum;
}

void recordSales(const std::vector<NewSale>& sales) {
  // One transaction covers every insert, with a fresh Query for each sale; unlike recordSale, no
  // ids come back.
  WriteTransaction transaction;
  for (const NewSale& sale : sales) {
    Query q(kInsertSaleSql);
    bindSaleValues(q, sale);
    q.exec();
  }
  transaction.commit();
}

SaleCounts saleCountsBetween(qint64 dateFrom, qint64 dateTo) {
  SaleCounts counts;
  // Sales that share a key are counted rather than dropped, so an import can compare how many of
  // each it already holds. Totals are truncated here exactly as the list truncates them.
  DirectStatement statement("SELECT Date, Product, Amount_Total FROM sale WHERE Date BETWEEN :DateFrom AND :DateTo");
  statement.bindInt64(":DateFrom", dateFrom);
  statement.bindInt64(":DateTo", dateTo);
  while (statement.step()) {
    const std::string_view product = statement.text(1);
    // QHash's operator[] inserts 0 for a new key, so the first sale of a key counts as 1.
    ++counts[{statement.int64(0), QString::fromUtf8(product.data(), static_cast<qsizetype>(product.size())),
              wholeGroszAt(statement, 2)}];
  }
  return counts;
}

}  // namespace store
