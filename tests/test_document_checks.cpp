#include <gtest/gtest.h>

#include "app/errors.h"
#include "fixtures.h"
#include "sale/document_checks.h"
#include "store/encodings.h"

namespace {

SaleRowText Row(const char* id, const char* date, const char* nip, const char* document, bool ticked) {
  return {QString::fromUtf8(id), QString::fromUtf8(date), QString::fromUtf8(nip), QString::fromUtf8(document), ticked};
}

const QDate kDocDate(2025, 4, 2);
const QStringList kBuyer{QStringLiteral("Jan Kowalski"), QStringLiteral("ul. Długa 5, Łódź")};

}  // namespace

TEST(DocumentChecks, EachCheckAndTheirOrder) {
  struct Case {
    const char* name;
    std::vector<SaleRowText> rows;
    QStringList memo;
    QStringList expected;
  };
  const Case cases[] = {
      {"nothing ticked, empty memo", {Row("1", "2025-04-01", "", "", false)}, {}, {kMsgNoneTicked, kMsgNoBuyer}},
      {"empty list", {}, kBuyer, {kMsgNoneTicked}},
      {"sale one day after the document", {Row("1", "2025-04-03", "", "", true)}, kBuyer, {kMsgSaleAfterDocument}},
      {"sale on the document's day", {Row("1", "2025-04-02", "", "", true)}, kBuyer, {}},
      {"sale already assigned", {Row("1", "2025-04-01", "", "7", true)}, kBuyer, {kMsgAlreadyAssigned}},
      {"dates A, A, B",
       {Row("3", "2025-04-01", "", "", true), Row("2", "2025-04-01", "", "", true),
        Row("1", "2025-03-31", "", "", true)},
       kBuyer,
       {kMsgDatesDiffer}},
      {"one NIP, one without",
       {Row("2", "2025-04-01", "5260250274", "", true), Row("1", "2025-04-01", "", "", true)},
       kBuyer,
       {kMsgNipsDiffer}},
      {"ticked rows compared only with each other",
       {Row("4", "2025-03-01", "1", "", false), Row("3", "2025-04-01", "", "", true),
        Row("2", "2025-03-02", "9", "5", false), Row("1", "2025-04-01", "", "", true)},
       kBuyer,
       {}},
      {"first memo line empty", {Row("1", "2025-04-01", "", "", true)}, {"", "Jan Kowalski"}, {kMsgNoBuyer}},
      {"every failure of a row, in order, then the memo",
       {Row("2", "2025-04-01", "123", "", true), Row("1", "2025-04-03", "", "4", true)},
       {},
       {kMsgSaleAfterDocument, kMsgAlreadyAssigned, kMsgDatesDiffer, kMsgNipsDiffer, kMsgNoBuyer}},
      {"one message per failing row",
       {Row("2", "2025-04-05", "", "1", true), Row("1", "2025-04-05", "", "1", true)},
       kBuyer,
       {kMsgSaleAfterDocument, kMsgAlreadyAssigned, kMsgSaleAfterDocument, kMsgAlreadyAssigned}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentCheckResult result = CheckSaleDocument(c.rows, kDocDate, c.memo);
    EXPECT_EQ(result.messages, c.expected);
    EXPECT_EQ(result.ok, c.expected.isEmpty());
    if (!result.ok) {
      EXPECT_TRUE(result.saleIds.empty());
    }
  }
}

TEST(DocumentChecks, PassingChoiceGivesBuyerTextAndTickedIds) {
  const std::vector<SaleRowText> rows = {Row("12", "2025-04-01", "42", "", true),
                                         Row("11", "2025-04-01", "", "", false),
                                         Row("10", "2025-04-01", "42", "", true)};
  const DocumentCheckResult result = CheckSaleDocument(rows, kDocDate, kBuyer);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.messages.isEmpty());
  EXPECT_EQ(result.buyer, QStringLiteral("Jan Kowalski\r\nul. Długa 5, Łódź\r\n"));
  EXPECT_EQ(result.saleIds, (std::vector<qint64>{12, 10}));
}

TEST(DocumentChecks, EmptiedDatePickerIsRefusedNotGuessed) {
  const DocumentCheckResult result = CheckSaleDocument({Row("1", "2025-04-01", "", "", true)}, std::nullopt, kBuyer);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.messages, QStringList{kMsgNoDocumentDate});
  EXPECT_FALSE(CheckSaleDocument({Row("1", "2025-04-01", "", "", true)}, QDate(), kBuyer).ok);
}

TEST(DocumentChecks, UnreadableIdIsAnErrorNotALink) {
  EXPECT_THROW(CheckSaleDocument({Row("x1", "2025-04-01", "", "", true)}, kDocDate, kBuyer), AppError);
  EXPECT_THROW(CheckSaleDocument({Row("1", "01.04.2025", "", "", true)}, kDocDate, kBuyer), AppError);
}

TEST(DocumentChecks, MemoLinesFollowTheEditsLines) {
  EXPECT_EQ(MemoLines(QString()), QStringList());
  EXPECT_EQ(MemoLines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
  EXPECT_EQ(MemoLines(QStringLiteral("a\r\nb\r\n")), (QStringList{"a", "b"}));
  EXPECT_EQ(MemoLines(QStringLiteral("\nb")), (QStringList{"", "b"}));
  EXPECT_EQ(MemoLines(QStringLiteral("a\n\n")), (QStringList{"a", ""}));
}

class DocumentAssignTest : public DataFolderTest {
 protected:
  qint64 AddSale(const QDate& date) {
    DbQuery->SetSQL(
        QStringLiteral("INSERT INTO sale (Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP) "
                       "VALUES (:Date, 1000, 1000, 'Sztuka', 1000, 'zw', 'Kawa', 0)"));
    DbQuery->BindInt64(QStringLiteral("Date"), enc::DateToSeconds(date));
    DbQuery->ExecSQL();
    DbTransaction->Commit();
    return Scalar(QStringLiteral("select max(id) from sale"));
  }
  qint64 Scalar(const QString& sql) {
    DbQuery->SetSQL(sql);
    DbQuery->Open();
    const qint64 value = DbQuery->IsNull(0) ? -1 : DbQuery->AsInt64(0);
    DbQuery->Close();
    return value;
  }
  std::vector<SaleRowText> ListRows(const std::vector<qint64>& ids, const std::vector<bool>& ticks) {
    std::vector<SaleRowText> rows;
    for (size_t i = 0; i < ids.size(); ++i)
      rows.push_back({QString::number(ids[i]), QStringLiteral("2025-04-01"), {}, {}, ticks[i]});
    return rows;
  }
};

TEST_F(DocumentAssignTest, ThreeTickedSalesGetOneNewDocument) {
  CreateFreshDatabase();
  std::vector<qint64> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(AddSale(QDate(2025, 4, 1)));
  const std::optional<int> id = ConfirmCheckAndAssign(ListRows(ids, {true, false, true, true}), kDocDate, kBuyer);
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(recorder_.questions, QStringList{kAssignQuestion});
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale_document")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("select Date from sale_document")), enc::DateToSeconds(kDocDate));
  DbQuery->SetSQL(QStringLiteral("select Buyer from sale_document"));
  DbQuery->Open();
  EXPECT_EQ(DbQuery->AsText(0), QStringLiteral("Jan Kowalski\r\nul. Długa 5, Łódź\r\n"));
  DbQuery->Close();
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale where Doc_ID = %1").arg(*id)), 3);
  EXPECT_EQ(Scalar(QStringLiteral("select Doc_ID from sale where id = %1").arg(ids[1])), -1);
}

TEST_F(DocumentAssignTest, NoAnswerOrFailedCheckStoresNothing) {
  CreateFreshDatabase();
  const std::vector<qint64> ids{AddSale(QDate(2025, 4, 1))};
  recorder_.answers = {false};
  EXPECT_FALSE(ConfirmCheckAndAssign(ListRows(ids, {true}), kDocDate, kBuyer).has_value());
  EXPECT_TRUE(recorder_.messages.isEmpty());

  EXPECT_FALSE(ConfirmCheckAndAssign(ListRows(ids, {false}), kDocDate, {}).has_value());
  EXPECT_EQ(recorder_.messages, (QStringList{kMsgNoneTicked, kMsgNoBuyer}));
  EXPECT_EQ(recorder_.questions.size(), 2);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale_document")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sale where Doc_ID is not null")), 0);
}
