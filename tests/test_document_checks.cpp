/*
 * Tests checkSaleDocument, which checks ticked sales, a document date and the buyer's memo lines
 * before a sale document is made, and assignSaleDocument, which stores one document and links the
 * sales to it. A failed check lists short messages for each failing row in row order, then the
 * memo message, then one text of sentences naming the sale numbers of each kind of failure; a
 * Result without messages is ok and carries the buyer text and the ids. The memo helpers convert
 * between edit text and stored CRLF text. DocumentAssignTest inserts sales through DbQuery and
 * reads values back with Scalar.
 */
#include <gtest/gtest.h>

#include "base/encodings.h"
#include "base/errors.h"
#include "base/memo_text.h"
#include "fixtures.h"
#include "sale/documents/document_checks.h"

namespace {

// A ticked sale of the list: its id, day, NIP (0: none) and document (0: none).
TickedSale Row(qint64 id, const char* date, qint64 nip, qint64 document, bool correction = false) {
  store::SaleRecord sale;
  sale.id = id;
  // The ISO date string becomes the day's start in seconds; hasDoc follows from a nonzero document
  // id, so passing 0 gives a free sale.
  sale.date = enc::dateToSeconds(QDate::fromString(QString::fromLatin1(date), Qt::ISODate));
  sale.nip = nip;
  sale.hasDoc = document != 0;
  sale.docId = document;
  return {sale, correction};
}

// The document's day: a sale on 2025-04-02 passes, one on 2025-04-03 is after the document.
const QDate kDocDate(2025, 4, 2);
// Two memo lines with a nonempty first line, which the buyer check accepts; stored, each line ends
// with CRLF.
const QStringList kBuyer{QStringLiteral("Jan Kowalski"), QStringLiteral("ul. Długa 5, Łódź")};

}  // namespace

TEST(DocumentChecks, EachCheckAndTheirOrder) {
  struct Case {
    const char* name;
    std::vector<TickedSale> rows;
    QStringList memo;
    QStringList expected;
  };
  // Each case gives the rows in list order and the exact messages expected. For example, rows 12,
  // 14 and 16 all dated after the document give three short messages and one sentence "Sprzedaż nr
  // 12, 14 i 16: …", numbers joined by commas and "i" before the last. Differing dates and NIPs
  // are named against the first row, sale 3 or sale 2 in these cases.
  const Case cases[] = {
      {"nothing ticked, empty memo", {}, {}, {kMsgNoneTicked, kMsgNoBuyer}},
      {"sale one day after the document",
       {Row(1, "2025-04-03", 0, 0)},
       kBuyer,
       {kMsgSaleAfterDocument, "Sprzedaż nr 1: data późniejsza niż data dokumentu."}},
      {"sale on the document's day", {Row(1, "2025-04-02", 0, 0)}, kBuyer, {}},
      {"a day stored past its midnight is still that day",
       {Row(2, "2025-04-02", 0, 0),
        {[] {
           store::SaleRecord s;
           s.id = 1;
           // One hour past midnight of the document's day: the check compares days, so this sale
           // is neither after the document nor on a different day from sale 2.
           s.date = enc::dateToSeconds(QDate(2025, 4, 2)) + 3600;
           return s;
         }(),
         false}},
       kBuyer,
       {}},
      {"sale already assigned",
       {Row(1, "2025-04-01", 0, 7)},
       kBuyer,
       {kMsgAlreadyAssigned, "Sprzedaż nr 1: ma już dokument sprzedaży."}},
      {"a correction",
       {Row(1, "2025-04-01", 0, 0, true)},
       kBuyer,
       {kMsgCorrectionOnDocument, "Sprzedaż nr 1: korekty nie można przypisać do dokumentu."}},
      {"dates A, A, B",
       {Row(3, "2025-04-01", 0, 0), Row(2, "2025-04-01", 0, 0), Row(1, "2025-03-31", 0, 0)},
       kBuyer,
       {kMsgDatesDiffer, "Sprzedaż nr 1: data inna niż w sprzedaży nr 3."}},
      {"dates A, B, A: the sentence names only the one unlike the first",
       {Row(3, "2025-04-01", 0, 0), Row(2, "2025-03-31", 0, 0), Row(1, "2025-04-01", 0, 0)},
       kBuyer,
       {kMsgDatesDiffer, kMsgDatesDiffer, "Sprzedaż nr 2: data inna niż w sprzedaży nr 3."}},
      {"three sales after the document",
       {Row(12, "2025-04-03", 0, 0), Row(14, "2025-04-03", 0, 0), Row(16, "2025-04-03", 0, 0)},
       kBuyer,
       {kMsgSaleAfterDocument, kMsgSaleAfterDocument, kMsgSaleAfterDocument,
        "Sprzedaż nr 12, 14 i 16: data późniejsza niż data dokumentu."}},
      {"one NIP, one without",
       {Row(2, "2025-04-01", 5260250274, 0), Row(1, "2025-04-01", 0, 0)},
       kBuyer,
       {kMsgNipsDiffer, "Sprzedaż nr 1: NIP inny niż w sprzedaży nr 2."}},
      {"first memo line empty", {Row(1, "2025-04-01", 0, 0)}, {"", "Jan Kowalski"}, {kMsgNoBuyer}},
      {"every failure of a row, in order, then the memo",
       {Row(2, "2025-04-01", 123, 0), Row(1, "2025-04-03", 0, 4, true)},
       {},
       {kMsgSaleAfterDocument, kMsgAlreadyAssigned, kMsgCorrectionOnDocument, kMsgDatesDiffer, kMsgNipsDiffer,
        kMsgNoBuyer,
        "Sprzedaż nr 1: data późniejsza niż data dokumentu. Sprzedaż nr 1: ma już dokument sprzedaży. Sprzedaż nr 1: "
        "korekty nie można przypisać do dokumentu. Sprzedaż nr 1: data inna niż w sprzedaży nr 2. Sprzedaż nr 1: NIP "
        "inny niż w sprzedaży nr 2."}},
      {"one message per failing row",
       {Row(2, "2025-04-05", 0, 1), Row(1, "2025-04-05", 0, 1)},
       kBuyer,
       {kMsgSaleAfterDocument, kMsgAlreadyAssigned, kMsgSaleAfterDocument, kMsgAlreadyAssigned,
        "Sprzedaż nr 2 i 1: data późniejsza niż data dokumentu. Sprzedaż nr 2 i 1: ma już dokument sprzedaży."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows, an optional document date and the memo lines are all the check reads.
    const Result<DocumentToAssign> result = checkSaleDocument(c.rows, kDocDate, c.memo);
    EXPECT_EQ(result.messages(), c.expected);
    // ok() must agree with the messages: a Result is ok exactly when it has none.
    EXPECT_EQ(result.ok(), c.expected.isEmpty());
  }
}

TEST(DocumentChecks, PassingChoiceGivesBuyerTextAndTickedIds) {
  // Both rows share a day and NIP 42, so nothing fails.
  const std::vector<TickedSale> rows = {Row(12, "2025-04-01", 42, 0), Row(10, "2025-04-01", 42, 0)};
  const Result<DocumentToAssign> result = checkSaleDocument(rows, kDocDate, kBuyer);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.messages().isEmpty());
  // The buyer text is the memo lines each ended with CRLF, the stored form memo::storedText gives.
  EXPECT_EQ(result->buyer, QStringLiteral("Jan Kowalski\r\nul. Długa 5, Łódź\r\n"));
  // Ids keep the order of the ticked rows, 12 before 10, without sorting.
  EXPECT_EQ(result->saleIds, (std::vector<qint64>{12, 10}));
}

TEST(DocumentChecks, EmptiedDatePickerIsRefusedNotGuessed) {
  // A missing date is refused, not replaced by a default day, and gives only kMsgNoDocumentDate
  // with no row checks; an invalid QDate() fails the same way.
  const Result<DocumentToAssign> result = checkSaleDocument({Row(1, "2025-04-01", 0, 0)}, std::nullopt, kBuyer);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.messages(), QStringList{kMsgNoDocumentDate});
  EXPECT_FALSE(checkSaleDocument({Row(1, "2025-04-01", 0, 0)}, QDate(), kBuyer).ok());
  // A day the database cannot hold is refused in the words every stored date uses.
  EXPECT_EQ(checkSaleDocument({Row(1, "2025-04-01", 0, 0)}, QDate(2039, 1, 1), kBuyer).messages(),
            QStringList{"Data w polu „Data” musi mieścić się w zakresie od 1901-12-14 do 2038-01-19."});
}

TEST(MemoText, LinesFollowTheEditsLinesAndStoreWithCrLf) {
  // An empty text has no lines at all, not one empty line.
  EXPECT_EQ(memo::lines(QString()), QStringList());
  EXPECT_EQ(memo::lines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
  // Breaks may be \n, \r\n or \r; one trailing break adds no line, while "a\n\n" keeps one empty
  // line and "\nb" starts with one.
  EXPECT_EQ(memo::lines(QStringLiteral("a\r\nb\r\n")), (QStringList{"a", "b"}));
  EXPECT_EQ(memo::lines(QStringLiteral("a\rb")), (QStringList{"a", "b"}));
  EXPECT_EQ(memo::lines(QStringLiteral("\nb")), (QStringList{"", "b"}));
  EXPECT_EQ(memo::lines(QStringLiteral("a\n\n")), (QStringList{"a", ""}));
  // Stored and shown again, a text keeps its lines, an empty last line included.
  for (const char* text : {"", "a", "a\nb", "a\n", "\n\nc"}) {
    const QString edit = QString::fromLatin1(text);
    // Showing a stored text again gives its lines joined by \n: "a\n" has lines {"a"}, is stored
    // as "a\r\n" and shows as "a"; "\n\nc" keeps its two empty lines.
    EXPECT_EQ(memo::editText(memo::storedText(edit)), memo::lines(edit).join('\n')) << text;
  }
  // Every line, the last included, ends with CRLF; an empty text stores as empty, not as one CRLF.
  EXPECT_EQ(memo::storedText(QStringLiteral("a\nb")), QStringLiteral("a\r\nb\r\n"));
  EXPECT_EQ(memo::storedText(QString()), QString());
}

class DocumentAssignTest : public DataFolderTest {
 protected:
  qint64 AddSale(const QDate& date) {
    // Inserts one sale on the given day with fixed amounts and NIP 0, commits, and returns
    // max(id), which is the new row's id while this is the only insert.
    DbQuery->setSql(
        QStringLiteral("INSERT INTO sale (Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP) "
                       "VALUES (:Date, 1000, 1000, 'Sztuka', 1000, 'zw', 'Kawa', 0)"));
    DbQuery->bindInt64(QStringLiteral("Date"), enc::dateToSeconds(date));
    DbQuery->exec();
    DbTransaction->commit();
    return Scalar(QStringLiteral("select max(id) from sale"));
  }
  qint64 Scalar(const QString& sql) {
    DbQuery->setSql(sql);
    DbQuery->open();
    // NULL reads as -1, so an unlinked Doc_ID or the max of an empty table is told apart from 0.
    const qint64 value = DbQuery->isNull(0) ? -1 : DbQuery->asInt64(0);
    DbQuery->close();
    return value;
  }
  // Keeps only the ticked ids, dated 2025-04-01 with no NIP or document; ticks must be at least as
  // long as ids.
  std::vector<TickedSale> ListRows(const std::vector<qint64>& ids, const std::vector<bool>& ticks) {
    std::vector<TickedSale> rows;
    for (size_t i = 0; i < ids.size(); ++i)
      if (ticks[i]) rows.push_back(Row(ids[i], "2025-04-01", 0, 0));
    return rows;
  }
};

TEST_F(DocumentAssignTest, TickedSalesGetOneNewDocument) {
  CreateFreshDatabase();
  std::vector<qint64> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(AddSale(QDate(2025, 4, 1)));
  const Result<DocumentToAssign> checked =
      checkSaleDocument(ListRows(ids, {true, false, true, true}), kDocDate, kBuyer);
  ASSERT_TRUE(checked.ok());
  // value() gives the new document's id.
  const int id = assignSaleDocument(*checked, kDocDate).value();
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale_document")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("select Date from sale_document")), enc::dateToSeconds(kDocDate));
  DbQuery->setSql(QStringLiteral("select Buyer from sale_document"));
  DbQuery->open();
  EXPECT_EQ(DbQuery->asText(0), QStringLiteral("Jan Kowalski\r\nul. Długa 5, Łódź\r\n"));
  DbQuery->close();
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale where Doc_ID = %1").arg(id)), 3);
  // The unticked sale keeps a NULL Doc_ID, read as -1.
  EXPECT_EQ(Scalar(QStringLiteral("select Doc_ID from sale where id = %1").arg(ids[1])), -1);
}

TEST_F(DocumentAssignTest, AFailedLinkStoresNeitherTheDocumentNorAnyLink) {
  CreateFreshDatabase();
  const std::vector<qint64> ids{AddSale(QDate(2025, 4, 1)), AddSale(QDate(2025, 4, 1))};
  // The second id does not fit the 32-bit parameter: the error comes after the first link.
  DocumentToAssign document{QStringLiteral("Jan\r\n"), {ids[0], 2147483648LL}};
  // This failure throws DbError rather than returning a failed Result, and the counts after it
  // show that neither the document row nor the first link remains.
  EXPECT_THROW(assignSaleDocument(document, kDocDate), DbError);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale_document")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale where Doc_ID is not null")), 0);
  // The failure left no transaction behind: the next assignment is stored as usual.
  document.saleIds = {ids[1]};
  const int id = assignSaleDocument(document, kDocDate).value();
  EXPECT_EQ(Scalar(QStringLiteral("select Doc_ID from sale where id = %1").arg(ids[1])), id);
}

// Two copies of the program assign the same sale: the second finds it taken and stores nothing.
TEST_F(DocumentAssignTest, ASaleAssignedMeanwhileFailsTheWholeAssignment) {
  CreateFreshDatabase();
  const std::vector<qint64> ids{AddSale(QDate(2025, 4, 1)), AddSale(QDate(2025, 4, 1))};
  // Both lists were read while the sales were free; the other copy assigns the second one first.
  const Result<DocumentToAssign> mine = checkSaleDocument(ListRows(ids, {true, true}), kDocDate, kBuyer);
  ASSERT_TRUE(mine.ok());
  // The other copy's assignment is stored first as document 1, taking ids[1].
  ASSERT_TRUE(assignSaleDocument({QStringLiteral("Inny\r\n"), {ids[1]}}, kDocDate).ok());

  // Finding a taken sale returns a failed Result with kMsgAlreadyAssigned instead of throwing; no
  // second document and no link for ids[0] are left.
  const Result<int> second = assignSaleDocument(*mine, kDocDate);
  EXPECT_FALSE(second.ok());
  EXPECT_EQ(second.messages(), QStringList{kMsgAlreadyAssigned});
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale_document")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("select Doc_ID from sale where id = %1").arg(ids[0])), -1);
  // ids[1] still points at the other copy's document, id 1.
  EXPECT_EQ(Scalar(QStringLiteral("select Doc_ID from sale where id = %1").arg(ids[1])), 1);
}
