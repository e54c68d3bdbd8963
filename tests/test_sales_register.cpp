#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "base/money.h"
#include "fixtures.h"
#include "sale/documents/amount_words.h"
#include "sale/documents/sale_document.h"
#include "sale/register/sales_register.h"
#include "store/db_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

using ledger::Kind;
using ledger::Period;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QString kNbsp(QChar(0x00A0));

// The records of a text as RFC 4180 defines them, with ';' between fields: a quoted field may hold
// the separator, line breaks and doubled quotes; a record ends with CR LF.
QList<QStringList> ReadRfc4180(const QString& text) {
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool inQuotes = false, afterQuotes = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inQuotes) {
      if (c != u'"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == u'"') {
        field += c;
        ++i;
      } else {
        inQuotes = false;
        afterQuotes = true;
      }
      continue;
    }
    if (c == u';') {
      record << field;
      field.clear();
      afterQuotes = false;
    } else if (c == u'\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << "a record ends with CR LF, at " << i;
      record << field;
      records << record;
      field.clear();
      record.clear();
      afterQuotes = false;
      ++i;
    } else if (afterQuotes) {
      ADD_FAILURE() << "text after a closing quote at " << i;
    } else if (c == u'"') {
      EXPECT_TRUE(field.isEmpty()) << "a quote inside an unquoted field at " << i;
      inQuotes = true;
    } else {
      EXPECT_NE(c, u'\n') << "a line break outside quotes at " << i;
      field += c;
    }
  }
  EXPECT_FALSE(inQuotes) << "an unclosed quote";
  EXPECT_TRUE(field.isEmpty() && record.isEmpty()) << "the last record lacks its CR LF";
  return records;
}

// A PDF's pages as pdftotext -bbox reads them: each page's size and its words with their boxes.
struct PdfWord {
  double xMin, yMin, xMax, yMax;
  QString text;
};
struct PdfPage {
  double width = 0, height = 0;
  std::vector<PdfWord> words;
  QString text() const {
    QStringList all;
    for (const PdfWord& w : words) all << w.text;
    return all.join(u' ');
  }
  bool has(const QString& word) const {
    return std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == word; });
  }
};
std::vector<PdfPage> PdfPages(const QString& pdf) {
  QProcess boxes;
  boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(boxes.waitForFinished(60000));
  const QString xml = QString::fromUtf8(boxes.readAllStandardOutput());
  static const QRegularExpression item(
      R"re(<page width="([\d.]+)" height="([\d.]+)"|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<PdfPage> pages;
  for (auto it = item.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
      continue;
    }
    if (pages.empty()) continue;
    QString text = m.captured(7);
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    pages.back().words.push_back(
        {m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toDouble(), m.captured(6).toDouble(), text});
  }
  return pages;
}

store::RegisterSale Sale(const QDate& day, qint64 totalGrosz, qint64 secondsIntoDay = 0) {
  store::RegisterSale s;
  s.date = enc::dateToSeconds(day) + secondsIntoDay;
  s.totalGrosz = totalGrosz;
  return s;
}

}  // namespace

TEST(SalesRegisterPeriod, BoundsFileLabelsAndTexts) {
  const struct {
    Period period;
    QDate first, last;
    const char* label;
    const char* text;
  } cases[] = {
      {{Kind::Month, 2026, 12}, {2026, 12, 1}, {2026, 12, 31}, "2026_12", "grudzień 2026 (2026-12-01 – 2026-12-31)"},
      {{Kind::Month, 2024, 2}, {2024, 2, 1}, {2024, 2, 29}, "2024_02", "luty 2024 (2024-02-01 – 2024-02-29)"},
      {{Kind::Month, 2025, 2}, {2025, 2, 1}, {2025, 2, 28}, "2025_02", "luty 2025 (2025-02-01 – 2025-02-28)"},
      {{Kind::Quarter, 2026, 4}, {2026, 10, 1}, {2026, 12, 31}, "2026_Q4", "IV kwartał 2026 (2026-10-01 – 2026-12-31)"},
      {{Kind::Quarter, 2025, 1}, {2025, 1, 1}, {2025, 3, 31}, "2025_Q1", "I kwartał 2025 (2025-01-01 – 2025-03-31)"},
      {{Kind::Quarter, 2025, 2}, {2025, 4, 1}, {2025, 6, 30}, "2025_Q2", "II kwartał 2025 (2025-04-01 – 2025-06-30)"},
      {{Kind::Year, 2026, 1}, {2026, 1, 1}, {2026, 12, 31}, "2026", "rok 2026 (2026-01-01 – 2026-12-31)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.period.first(), c.first);
    EXPECT_EQ(c.period.last(), c.last);
    EXPECT_EQ(c.period.fileLabel(), QString::fromUtf8(c.label));
    EXPECT_EQ(c.period.text(), QString::fromUtf8(c.text));
  }

  const struct {
    QDate day;
    int quarter;
  } quarters[] = {{{2026, 1, 1}, 1}, {{2026, 3, 31}, 1}, {{2026, 4, 1}, 2}, {{2026, 9, 30}, 3}, {{2026, 12, 31}, 4}};
  for (const auto& q : quarters) {
    const Period p = ledger::quarterOf(q.day);
    EXPECT_EQ(p.kind, Kind::Quarter);
    EXPECT_EQ(p.year, 2026);
    EXPECT_EQ(p.part, q.quarter) << q.day.toString(Qt::ISODate).toStdString();
  }
}

// Several sales on one day make one sum; days without sales make none and the running total goes
// on across them; a correction takes from its day; a sale stored at another second than midnight
// still joins its day.
TEST(SalesRegisterDays, EachDayWithSalesHasItsSumAndTheRunningTotalFromTheFirstDay) {
  const std::vector<store::RegisterSale> sales = {
      Sale({2026, 10, 1}, 100), Sale({2026, 10, 1}, 250),         Sale({2026, 10, 1}, -50),
      Sale({2026, 10, 4}, 999), Sale({2026, 10, 4}, 1, 3600 * 5), Sale({2026, 10, 31}, 5),
  };
  const struct {
    QDate date;
    size_t lastRow;
    qint64 sum, running;
  } expected[] = {{{2026, 10, 1}, 2, 300, 300}, {{2026, 10, 4}, 4, 1000, 1300}, {{2026, 10, 31}, 5, 5, 1305}};

  const std::vector<ledger::Day> days = ledger::daySums(sales);
  ASSERT_EQ(days.size(), std::size(expected));
  for (size_t i = 0; i < days.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(days[i].date, expected[i].date);
    EXPECT_EQ(days[i].lastRow, expected[i].lastRow);
    EXPECT_TRUE(days[i].sum == expected[i].sum);
    EXPECT_TRUE(days[i].runningTotal == expected[i].running);
  }
  EXPECT_TRUE(ledger::daySums({}).empty());
}

class SalesRegisterTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    ASSERT_TRUE(templates_.isValid());
    savedConverter_ = pdfConverterProgram;
    CreateFreshDatabase();
  }
  void TearDown() override {
    pdfConverterProgram = savedConverter_;
    setTemplateFolders(std::nullopt);
    DataFolderTest::TearDown();
  }
  // Records a sale as "Dodaj" does: the total keeps a fraction of a grosz.
  static qint64 AddSale(const QDate& day, qint64 amount, qint64 quantity, const QString& product,
                        const QString& unit = QStringLiteral("szt."), qint64 nip = 0) {
    return store::recordSale({enc::dateToSeconds(day), amount, quantity, 0, nip, product, unit});
  }
  // A template of the given text in a folder of the test's own, and a converter that hands back the
  // HTML it was given.
  void UseTemplate(const QByteArray& text) {
    WriteBytes(templates_.filePath("e_template.dat"), text);
    setTemplateFolders(QStringList{templates_.path()});
    pdfConverterProgram = copyingConverter(templates_.path());
  }
  QStringList DocumentFiles() const { return QDir(DocumentsDir()).entryList(QDir::Files, QDir::Name); }

  // Sales whose products and units need quoting, a NIP and a correction; the rows the CSV must hold.
  QList<QStringList> AddCsvSales() {
    AddSale({2026, 11, 2}, 1999, 1500, "Kawa; mielona", "kg", 5260250274);
    AddSale({2026, 10, 5}, 400, 2500, "Śruby \"M8\"", "szt. \"x\"");
    AddSale({2026, 10, 5}, 12345, 1000, "Dwie\r\nlinie\nopisu", "usł.");
    AddSale({2026, 11, 2}, 400, -1000, "Korekta do rachunku 1/2026: Śruby");
    AddSale({2027, 1, 1}, 100, 1000, "Poza okresem");
    return {
        {"Lp.", "Data", "Produkt", "Ilość", "Jednostka", "Cena jednostkowa", "Wartość", "NIP"},
        {"1", "2026-10-05", "Śruby \"M8\"", "2,500", "szt. \"x\"", "4,00", "10,00", ""},
        {"2", "2026-10-05", "Dwie\r\nlinie\nopisu", "1,000", "usł.", "123,45", "123,45", ""},
        {"3", "2026-11-02", "Kawa; mielona", "1,500", "kg", "19,99", "29,98", "5260250274"},
        {"4", "2026-11-02", "Korekta do rachunku 1/2026: Śruby", "-1,000", "szt.", "4,00", "-4,00", ""},
    };
  }

  QTemporaryDir templates_;
  QString savedConverter_;
};

// Each period takes its first and its last day and nothing of the days around it, in date order and
// by id within a day, whatever order the sales were recorded in.
TEST_F(SalesRegisterTest, APeriodHoldsItsFirstAndLastDayAndNothingAround) {
  for (const QDate& day :
       {QDate(2026, 12, 31), QDate(2026, 10, 1), QDate(2027, 1, 1), QDate(2026, 9, 30), QDate(2026, 3, 1),
        QDate(2026, 2, 28), QDate(2026, 1, 1), QDate(2025, 12, 31), QDate(2026, 10, 1)})
    AddSale(day, 100, 1000, day.toString(Qt::ISODate));
  const struct {
    Period period;
    QStringList products;
  } cases[] = {
      {{Kind::Quarter, 2026, 4}, {"2026-10-01", "2026-10-01", "2026-12-31"}},
      {{Kind::Quarter, 2026, 3}, {"2026-09-30"}},
      {{Kind::Quarter, 2026, 1}, {"2026-01-01", "2026-02-28", "2026-03-01"}},
      {{Kind::Month, 2026, 2}, {"2026-02-28"}},
      {{Kind::Month, 2026, 3}, {"2026-03-01"}},
      {{Kind::Month, 2026, 12}, {"2026-12-31"}},
      {{Kind::Year, 2026, 1},
       {"2026-01-01", "2026-02-28", "2026-03-01", "2026-09-30", "2026-10-01", "2026-10-01", "2026-12-31"}},
      {{Kind::Year, 2025, 1}, {"2025-12-31"}},
      {{Kind::Year, 2027, 1}, {"2027-01-01"}},
      // Its end lies past the last day a stored date can hold.
      {{Kind::Year, 2038, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period.fileLabel().toStdString());
    const ledger::Register reg = ledger::readRegister(c.period);
    QStringList products;
    for (const store::RegisterSale& s : reg.sales) products << s.product;
    EXPECT_EQ(products, c.products);
    for (size_t i = 1; i < reg.sales.size(); ++i) {
      if (reg.sales[i].date == reg.sales[i - 1].date) {
        EXPECT_LT(reg.sales[i - 1].id, reg.sales[i].id);
      }
    }
    EXPECT_TRUE(reg.total() == 100 * c.products.size());
  }
}

// Every sale counts with its whole grosz, a fraction dropped toward zero, so over many rows the
// register's total, its day sums, its CSV and "Sumuj" over the same dates agree to the grosz.
TEST_F(SalesRegisterTest, TotalsAreExactInWholeGroszOverTenThousandRows) {
  constexpr int kRows = 10000;
  money::GroszSum expected = 0;
  {
    WriteTransaction transaction;
    for (int i = 0; i < kRows; ++i) {
      const qint64 amount = 1 + (i * 7919LL) % 500000;
      const qint64 quantity = (i % 100 == 0 ? -1 : 1) * (1 + (i * 104729LL) % 99999);
      AddSale(QDate(2026, 1, 1).addDays(i % 90), amount, quantity, QStringLiteral("Towar %1").arg(i));
      expected += amount * quantity / 1000;  // C++ division drops the fraction toward zero
    }
    transaction.commit();
  }
  AddSale({2025, 12, 31}, 99999, 1000, "Dzień przed okresem");
  AddSale({2026, 4, 1}, 99999, 1000, "Dzień po okresie");

  const Period q1{Kind::Quarter, 2026, 1};
  const ledger::Register reg = ledger::readRegister(q1);
  ASSERT_EQ(reg.sales.size(), static_cast<size_t>(kRows));
  EXPECT_EQ(money::fixedText(reg.total(), 2), money::fixedText(expected, 2));
  money::GroszSum days = 0;
  for (const ledger::Day& d : reg.days) days += d.sum;
  EXPECT_TRUE(days == expected);

  // What "Sumuj" adds after "Szukaj" over the same dates.
  const store::SaleList listed =
      store::findSales({enc::dateToSeconds(q1.first()), enc::dateToSeconds(q1.last()) + enc::kSecondsPerDay - 1,
                        enc::kInt32Min, enc::kInt32Max, 0, QString()});
  money::GroszSum sumuj = 0;
  for (size_t i = 0; i < listed.size(); ++i) sumuj += listed[i].totalGrosz;
  EXPECT_TRUE(sumuj == expected);

  // The CSV's values, read as whole grosz, add up to the same.
  const QList<QStringList> csv = ReadRfc4180(QString::fromUtf8(ledger::csvBytes(reg).mid(kBom.size())));
  ASSERT_EQ(csv.size(), kRows + 1);
  money::GroszSum csvSum = 0;
  for (qsizetype r = 1; r < csv.size(); ++r) csvSum += QString(csv[r][6]).remove(u',').toLongLong();
  EXPECT_TRUE(csvSum == expected);

  UseTemplate("{TOTAL_D}|{TOTAL_S}");
  const QString html = QString::fromUtf8(ReadBytes(ledger::renderPdf(q1)));
  EXPECT_EQ(html, money::fixedText(expected, 2) + u'|' + ledger::zlotyWords(expected) + QStringLiteral("\r\n"));
}

// The rows as the template gets them: a table for each day, every text escaped (a placeholder typed
// in prints as typed), the day's sum and running total after its last sale, figures in whole grosz;
// and the rendering leaves only the named PDF behind.
TEST_F(SalesRegisterTest, HtmlEscapesEveryTextAndClosesEachDayWithItsSums) {
  WriteSetting(QStringLiteral("Firma <Ala> & \"Syn\"\r\nul. Krótka 1"), QStringLiteral("Seller"));
  AddSale({2026, 10, 1}, 400, 2500, "Śruby <M8> & {TOTAL_D}");
  AddSale({2026, 10, 1}, 1999, 1500, "R&D\nkonsultacja", "godz.");
  AddSale({2026, 10, 3}, 400, -1000, "Korekta", "<szt>");
  UseTemplate("\xEF\xBB\xBF{PERIOD}|{SELLER_DATA}\n{REGISTER_ROWS}\n{TOTAL_D}|{TOTAL_S}");

  const QString pdf = ledger::renderPdf({Kind::Quarter, 2026, 4});
  EXPECT_EQ(pdf, DocumentsDir() + QStringLiteral("ewidencja_2026_Q4.pdf"));
  const QString rows = QStringLiteral(
      "<table class=\"register\">"
      "<tr><td>1</td><td>2026-10-01</td><td>Śruby &lt;M8&gt; &amp; {TOTAL_D}</td><td>2,500</td><td>szt.</td>"
      "<td>4,00</td><td>10,00</td><td></td></tr>"
      "<tr><td>2</td><td>2026-10-01</td><td>R&amp;D<br />konsultacja</td><td>1,500</td><td>godz.</td>"
      "<td>19,99</td><td>29,98</td><td></td></tr>"
      "<tr class=\"sum\"><td colspan=\"6\">Razem 2026-10-01</td><td>39,98</td><td>39,98</td></tr></table>"
      "<table class=\"register\">"
      "<tr><td>3</td><td>2026-10-03</td><td>Korekta</td><td>-1,000</td><td>&lt;szt&gt;</td>"
      "<td>4,00</td><td>-4,00</td><td></td></tr>"
      "<tr class=\"sum\"><td colspan=\"6\">Razem 2026-10-03</td><td>-4,00</td><td>35,98</td></tr></table>");
  // One page: its number and the column captions come first.
  const QString captions = QStringLiteral(
      "<table class=\"register columns\"><tr><th>Lp.</th><th>Data sprzedaży</th><th>Nazwa towaru lub usługi</th>"
      "<th>Ilość</th><th>J.m.</th><th>Cena jedn. [zł]</th><th>Wartość [zł]</th>"
      "<th>Narastająco od początku okresu [zł]</th></tr></table>");
  const QString onePage = QStringLiteral("<div class=\"page-head\">strona 1 z 1</div>") + captions;
  // The template's byte-order mark is kept; the words name the złoty as the figures do.
  EXPECT_EQ(ReadBytes(pdf), kBom + (QStringLiteral("IV kwartał 2026 (2026-10-01 – 2026-12-31)|"
                                                   "Firma &lt;Ala&gt; &amp; &quot;Syn&quot;<br />ul. Krótka 1\r\n") +
                                    onePage + rows + QStringLiteral("\r\n35,98|trzydzieści pięć zł 98/100\r\n"))
                                       .toUtf8());
  EXPECT_EQ(ledger::registerRows(ledger::readRegister({Kind::Quarter, 2026, 4})), rows);
  EXPECT_EQ(DocumentFiles(), QStringList{"ewidencja_2026_Q4.pdf"});

  // A period without sales gives a register that says so.
  const QString empty = QString::fromUtf8(ReadBytes(ledger::renderPdf({Kind::Month, 2027, 1})));
  EXPECT_TRUE(empty.contains("\r\n" + onePage +
                             "<table class=\"register\"><tr class=\"empty\"><td colspan=\"8\">Brak sprzedaży w tym "
                             "okresie.</td></tr></table>\r\n0,00|zero zł 0/100"))
      << empty.toStdString();
}

// Each limit period the register's period touches, with that limit period's whole income.
TEST_F(SalesRegisterTest, LimitInfoGivesEveryTouchedLimitPeriodWithItsWholeIncome) {
  AddSale({2026, 10, 2}, 100000, 1000, "A");
  AddSale({2026, 11, 15}, 500000, 1000, "B");
  AddSale({2026, 12, 31}, 10000, 1000, "C");
  AddSale({2024, 8, 31}, 322500, 1000, "D");
  // Thousands are set apart by a no-break space.
  const auto line = [](const QString& label, QString income, QString limit, int percent) {
    return QStringLiteral("%1: %2 zł z %3 zł (%4 %)")
        .arg(label, income.replace(u' ', kNbsp), limit.replace(u' ', kNbsp))
        .arg(percent);
  };
  QStringList year2025;
  for (int m = 1; m <= 12; ++m)
    year2025 << line(QStringLiteral("2025-%1").arg(m, 2, 10, QLatin1Char('0')), "0,00", "3 499,50", 0);
  const struct {
    Period period;
    QStringList lines;
  } cases[] = {
      // A month of a quarterly limit shows the whole quarter.
      {{Kind::Month, 2026, 12}, {line("2026 Q4", "6 100,00", "10 813,50", 56)}},
      {{Kind::Quarter, 2024, 3},
       {line("2024-07", "0,00", "3 225,00", 0), line("2024-08", "3 225,00", "3 225,00", 100),
        line("2024-09", "0,00", "3 225,00", 0)}},
      {{Kind::Year, 2025, 1}, year2025},
      {{Kind::Year, 2023, 1}, {"Brak limitu przychodu dla tego okresu."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period.fileLabel().toStdString());
    EXPECT_EQ(ledger::limitInfo(c.period), c.lines.join("<br />"));
  }
}

TEST_F(SalesRegisterTest, CsvReadBackByAnRfc4180ReaderEqualsTheRows) {
  const QList<QStringList> expected = AddCsvSales();
  const QString path = ledger::writeCsv({Kind::Quarter, 2026, 4});
  EXPECT_EQ(path, DocumentsDir() + QStringLiteral("ewidencja_2026_Q4.csv"));
  const QByteArray bytes = ReadBytes(path);
  ASSERT_TRUE(bytes.startsWith(kBom + "Lp.;Data;Produkt;Ilość;Jednostka;Cena jednostkowa;Wartość;NIP\r\n"));
  EXPECT_EQ(ReadRfc4180(QString::fromUtf8(bytes.mid(kBom.size()))), expected);
  // Quoted where a field needs it, and only there.
  EXPECT_TRUE(bytes.contains("\r\n3;2026-11-02;\"Kawa; mielona\";1,500;kg;19,99;29,98;5260250274\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n1;2026-10-05;\"Śruby \"\"M8\"\"\";2,500;\"szt. \"\"x\"\"\";4,00;10,00;\r\n"));

  // A period without sales gives the header alone.
  EXPECT_EQ(ReadBytes(ledger::writeCsv({Kind::Month, 2026, 9})), bytes.left(bytes.indexOf("\r\n") + 2));
  EXPECT_EQ(DocumentFiles(), (QStringList{"ewidencja_2026_09.csv", "ewidencja_2026_Q4.csv"}));
}

// The same file through Python's csv module, as a spreadsheet's importer would read it.
TEST_F(SalesRegisterTest, CsvReadBackByPythonsCsvModuleEqualsTheRows) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QList<QStringList> expected = AddCsvSales();
  const QString path = ledger::writeCsv({Kind::Quarter, 2026, 4});
  QProcess process;
  process.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import csv, json, sys\n"
                                        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                        "    print(json.dumps(list(csv.reader(f, delimiter=';', strict=True))))\n"),
                         path});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QList<QStringList> rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
    QStringList fields;
    for (const QJsonValue& field : row.toArray()) fields << field.toString();
    rows << fields;
  }
  EXPECT_EQ(rows, expected);
}

// The shipped template through the real converter: the PDF's text holds the register.
TEST_F(SalesRegisterTest, RealConversionHoldsTheRowsTheTotalsAndTheWords) {
  WriteSetting(QStringLiteral("Anna Nowak\r\nul. Krótka 1\r\n00-001 Warszawa"), QStringLiteral("Seller"));
  AddSale({2026, 10, 1}, 400, 2500, "Śruby <M8>");
  AddSale({2026, 10, 1}, 1999, 1500, "R&D", "godz.");
  AddSale({2026, 10, 3}, 400, -1000, "Korekta do rachunku 1/2026: Śruby <M8>");
  AddSale({2027, 1, 4}, 100, 1000, "Poza okresem");

  const QString pdf = ledger::renderPdf({Kind::Quarter, 2026, 4});
  EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
  EXPECT_EQ(DocumentFiles(), QStringList{"ewidencja_2026_Q4.pdf"}) << "no HTML may be left";

  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  // The converter may set a no-break space as a plain one.
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(kNbsp, QStringLiteral(" "));
  for (const QString& expected :
       {QStringLiteral("Ewidencja sprzedaży"), QStringLiteral("IV kwartał 2026 (2026-10-01 – 2026-12-31)"),
        QStringLiteral("Anna Nowak"), QStringLiteral("00-001 Warszawa"), QStringLiteral("Śruby <M8>"),
        QStringLiteral("R&D"), QStringLiteral("Razem 2026-10-01"), QStringLiteral("39,98"),
        QStringLiteral("Razem 2026-10-03"), QStringLiteral("-4,00"), QStringLiteral("35,98 zł"),
        QStringLiteral("trzydzieści pięć zł 98/100"), QStringLiteral("2026 Q4: 35,98 zł z 10 813,50 zł (0 %)"),
        QStringLiteral("strona 1 z 1")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Poza okresem")));
  // One currency notation, the columns' "[zł]", throughout.
  EXPECT_FALSE(text.contains(QStringLiteral("PLN"))) << text.toStdString();
}

// The shipped template through the real converter, over registers long enough for several pages:
// every page opens with its number and the column captions, every sale is printed once, no word
// runs past the 15 mm margins, and the signature ends the page that holds the totals and the last
// rows. Sales are tagged "S001"… so each can be found; names of one to four lines, days of one
// sale and days longer than a page.
TEST_F(SalesRegisterTest, RealConversionOfLongRegistersNumbersEveryPageAndRepeatsTheCaptions) {
  WriteSetting(QStringLiteral("Anna Nowak\r\nul. Krótka 1\r\n00-001 Warszawa"), QStringLiteral("Seller"));
  const QStringList names = {
      "Śruby M8",
      "Naprawa roweru górskiego z wymianą łańcucha, kasety i przerzutki tylnej oraz regulacją hamulców",
      "Kawa mielona 250 g",
      "Usługa projektowa: strona internetowa dla klienta indywidualnego wraz z hostingiem na rok, domeną, "
      "certyfikatem i szkoleniem z obsługi panelu administracyjnego",
      "Koszyk",
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
  };
  const struct {
    const char* what;
    Period period;
    int sales;
    int days;  // the sales spread evenly over this many days from the period's first
  } cases[] = {
      {"a quarter of 34 sales", {Kind::Quarter, 2026, 4}, 34, 90},
      {"a quarter of 120 sales", {Kind::Quarter, 2026, 1}, 120, 90},
      {"a month of 90 sales on three days", {Kind::Month, 2025, 5}, 90, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.sales; ++i) {
      const QDate day = c.period.first().addDays(i * c.days / c.sales);
      const QString product = QStringLiteral("S%1 ").arg(i + 1, 3, 10, QLatin1Char('0')) + names[i % names.size()];
      AddSale(day, 1000 + 37 * i, i % 17 == 16 ? -1000 : 1000 + (i % 3) * 500, product,
              i % 5 == 4 ? QStringLiteral("opakowanie") : QStringLiteral("szt."));
    }
    const std::vector<PdfPage> pages = PdfPages(ledger::renderPdf(c.period));
    ASSERT_GE(pages.size(), 2u);
    const double margin = 15.0 / 25.4 * 72.0;
    std::map<QString, int> printed;
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE(p + 1);
      const PdfPage& page = pages[p];
      EXPECT_NEAR(page.width, 595.0, 1.0);
      EXPECT_NEAR(page.height, 842.0, 1.0);
      const QString text = page.text();
      EXPECT_TRUE(text.contains(QStringLiteral("strona %1 z %2").arg(p + 1).arg(pages.size()))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("Lp. Data sprzedaży"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("Narastająco od początku okresu [zł]"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("PLN"))) << text.toStdString();
      for (const PdfWord& w : page.words) {
        EXPECT_GE(w.xMin, margin - 0.5) << w.text.toStdString();
        EXPECT_LE(w.xMax, page.width - margin + 0.5) << w.text.toStdString();
        EXPECT_GE(w.yMin, margin - 0.5) << w.text.toStdString();
        EXPECT_LE(w.yMax, page.height - margin + 0.5) << w.text.toStdString();
        if (w.text.size() == 4 && w.text.startsWith(u'S') && w.text.mid(1).toInt() > 0) ++printed[w.text];
      }
      // The signature ends the page of the totals, which also holds the last rows.
      const bool signature = text.contains(QStringLiteral("Podpis prowadzącego ewidencję"));
      EXPECT_EQ(signature, p + 1 == pages.size());
      if (signature) {
        EXPECT_TRUE(text.contains(QStringLiteral("Przychód w okresie:"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Razem ") + c.period.first().addDays((c.sales - 1) * c.days / c.sales)
                                                                 .toString(Qt::ISODate)))
            << text.toStdString();
        EXPECT_TRUE(page.has(QStringLiteral("S%1").arg(c.sales, 3, 10, QLatin1Char('0')))) << text.toStdString();
      }
    }
    EXPECT_EQ(printed.size(), static_cast<size_t>(c.sales));
    for (const auto& [tag, count] : printed) EXPECT_EQ(count, 1) << tag.toStdString();
  }
}
