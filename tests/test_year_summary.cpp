#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "base/app_paths.h"
#include "base/encodings.h"
#include "base/html_render.h"
#include "costs/year_summary.h"
#include "fixtures.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/documents/document_checks.h"
#include "sale/limits/income_limits.h"
#include "store/costs_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {

const QString kNbsp(QChar(0x00A0));

class YearSummaryTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
  }
  // Records a sale as "Dodaj" does: the stored total keeps a fraction of a grosz.
  static qint64 AddSale(const QDate& day, qint64 price, qint64 thousandths, const QString& product = "Towar") {
    return store::recordSale({enc::dateToSeconds(day), price, thousandths, 0, 0, product, "szt."});
  }
  static qint64 AddCost(const QDate& day, qint64 amount, const QString& category, const QString& description = "Zakup",
                        const QString& document = QString(), const QString& seller = "Sklep", qint64 nip = 0) {
    return store::recordCost(
        {enc::dateToSeconds(day), document, seller, nip, description, amount, category, QString()});
  }
  QStringList DocumentFiles() const { return QDir(DocumentsDir()).entryList(QDir::Files, QDir::Name); }
};

// The figures compared as plain grosz, so a failure prints them.
struct Expected {
  qint64 revenue, costs, income, loss;
};
void ExpectFigures(const summary::Figures& f, const Expected& e) {
  EXPECT_EQ(static_cast<qint64>(f.revenue), e.revenue);
  EXPECT_EQ(static_cast<qint64>(f.costs), e.costs);
  EXPECT_EQ(static_cast<qint64>(f.income()), e.income);
  EXPECT_EQ(static_cast<qint64>(f.loss()), e.loss);
}

}  // namespace

// Revenue per quarter as the limits count it: a correction in the quarter of its own date, a sale
// with a fraction of a grosz at its whole grosz, the quarters' first and last days included and the
// days around the year left out. The year's income is its revenue less its costs, so a quarter's
// loss lowers it; the quarters' incomes would add up to more.
TEST_F(YearSummaryTest, QuartersAndTheYearFromSalesCorrectionsAndCosts) {
  AddSale({2025, 12, 31}, 99900, 1000, "Poprzedni rok");
  AddSale({2027, 1, 1}, 99900, 1000, "Następny rok");
  AddCost({2025, 12, 31}, 99900, "Poza rokiem");
  AddCost({2027, 1, 1}, 99900, "Poza rokiem");

  // I: 1000,00 + 250,00 + 0,33 × 1,5 (0,495 stored, 0,49 counted); costs 300,00 + 200,00.
  AddSale({2026, 1, 1}, 100000, 1000);
  const qint64 onDocument = AddSale({2026, 2, 10}, 2500, 10000, "Kawa");
  ASSERT_TRUE(assignSaleDocument({"Firma\r\n", {onDocument}}, QDate(2026, 2, 10)).ok());
  AddSale({2026, 3, 31}, 33, 1500, "Guziki");
  AddCost({2026, 1, 1}, 30000, "Opakowania");
  AddCost({2026, 3, 31}, 20000, "Wysyłka");
  // II: 50,00 + 200,00 and the correction of 4 of the 10 coffees (-100,00); costs 300,00: a loss.
  AddSale({2026, 4, 1}, 5000, 1000);
  AddSale({2026, 6, 30}, 20000, 1000);
  const Result<qint64> correction = correctSale(onDocument, QDate(2026, 5, 5), 4000, "zwrot");
  ASSERT_TRUE(correction.ok()) << correction.messages().join('\n').toStdString();
  AddCost({2026, 4, 1}, 30000, "Opakowania");
  // III: nothing. IV: 19,99 × 2; costs 10,00.
  AddSale({2026, 12, 31}, 1999, 2000);
  AddCost({2026, 10, 1}, 1000, "");

  const summary::YearSummary s = summary::yearSummary(2026);
  EXPECT_EQ(s.year, 2026);
  const Expected quarters[] = {
      {125049, 50000, 75049, 0},
      {15000, 30000, 0, 15000},
      {0, 0, 0, 0},
      {3998, 1000, 2998, 0},
  };
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(summary::quarterText(q + 1).toStdString());
    ExpectFigures(s.quarters[q], quarters[q]);
  }
  ExpectFigures(s.wholeYear, {144047, 81000, 63047, 0});
  EXPECT_EQ(summary::lossText(s.quarters[1]), "Strata 150,00");
  EXPECT_EQ(summary::lossText(s.wholeYear), "");

  // The limits' quarters of 2026 count the same revenue.
  int compared = 0;
  for (const limits::PeriodIncome& p : limits::incomeByPeriod(QDate(2026, 12, 31))) {
    if (p.first.year() != 2026) continue;
    ASSERT_EQ(p.limitTime, 3) << p.label().toStdString();
    const int q = (p.first.month() - 1) / 3;
    EXPECT_EQ(p.income, s.quarters[q].revenue) << p.label().toStdString();
    ++compared;
  }
  EXPECT_EQ(compared, 4);
}

TEST(YearSummaryTexts, PeriodsAndLoss) {
  EXPECT_EQ(summary::quarterText(1), "I kwartał");
  EXPECT_EQ(summary::quarterText(2), "II kwartał");
  EXPECT_EQ(summary::quarterText(3), "III kwartał");
  EXPECT_EQ(summary::quarterText(4), "IV kwartał");
  EXPECT_EQ(summary::yearText(2026), "Rok 2026");
  const struct {
    qint64 revenue, costs;
    const char* text;
  } cases[] = {
      {0, 0, ""},
      {25000, 10000, ""},
      {10000, 10000, ""},
      {100, 250, "Strata 1,50"},
      {0, 123456789, "Strata 1234567,89"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(summary::lossText({c.revenue, c.costs}), QString::fromUtf8(c.text)) << c.revenue << " " << c.costs;
  EXPECT_TRUE(summary::taxReturnText().contains(
      "PIT-36, przychody z innych źródeł: przychód, koszty uzyskania przychodu, dochód"));
}

// Categories in Polish order, which code order would get wrong (lower case, Ć, Ł, ł, Ż), the costs
// without a category last, each group's costs by date then id however they were recorded, and only
// the year's.
TEST_F(YearSummaryTest, CostsByCategoryInPolishOrder) {
  const qint64 zywnosc2 = AddCost({2026, 5, 2}, 300, "Żywność");
  const qint64 zywnosc1 = AddCost({2026, 1, 2}, 200, "Żywność");
  const qint64 zywnosc3 = AddCost({2026, 5, 2}, 100, "Żywność");
  const qint64 oplaty = AddCost({2026, 2, 1}, 1000, "Opłaty i prowizje");
  const qint64 opakowania = AddCost({2026, 12, 31}, 2000, "Opakowania");
  const qint64 wysylka = AddCost({2026, 1, 1}, 3000, "Wysyłka");
  const qint64 lacznosc = AddCost({2026, 3, 3}, 4000, "Łączność");
  const qint64 media = AddCost({2026, 3, 3}, 5000, "Media");
  const qint64 czesci = AddCost({2026, 7, 7}, 6000, "Części");
  const qint64 biuro = AddCost({2026, 8, 8}, 7000, "biuro");
  const qint64 none2 = AddCost({2026, 9, 9}, 800, "");
  const qint64 none1 = AddCost({2026, 4, 4}, 900, "");
  AddCost({2025, 12, 31}, 111, "Żywność");
  AddCost({2027, 1, 1}, 222, "Archiwum");

  const struct {
    const char* category;
    std::vector<qint64> ids;
    qint64 sum;
  } expected[] = {
      {"biuro", {biuro}, 7000},
      {"Części", {czesci}, 6000},
      {"Łączność", {lacznosc}, 4000},
      {"Media", {media}, 5000},
      {"Opakowania", {opakowania}, 2000},
      {"Opłaty i prowizje", {oplaty}, 1000},
      {"Wysyłka", {wysylka}, 3000},
      {"Żywność", {zywnosc1, zywnosc2, zywnosc3}, 600},
      {"(bez kategorii)", {none1, none2}, 1700},
  };
  const std::vector<summary::CategoryCosts> groups = summary::costsByCategory(2026);
  ASSERT_EQ(groups.size(), std::size(expected));
  for (size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(groups[i].category, QString::fromUtf8(expected[i].category));
    std::vector<qint64> ids;
    for (const store::CostRow& row : groups[i].costs) ids.push_back(row.id);
    EXPECT_EQ(ids, expected[i].ids);
    EXPECT_EQ(static_cast<qint64>(groups[i].sum), expected[i].sum);
  }
  EXPECT_TRUE(summary::costsByCategory(2024).empty());
}

// The file as a Polish spreadsheet reads it, byte for byte: the byte-order mark, the quarters and
// the year with decimal commas (a loss year), an empty line, then every cost by date across the
// categories, quoted only where a field needs it, CR LF throughout.
TEST_F(YearSummaryTest, CsvBytes) {
  AddSale({2025, 2, 3}, 12345, 1000);
  AddCost({2025, 2, 10}, 5000, "Biuro", "Papier; \"A4\"", "FV 1/2025", "Sklep", 5260250274);
  AddCost({2025, 5, 6}, 20000, "", "Wysyłka zwrotu", QString(), "Kurier");
  AddCost({2025, 1, 20}, 1050, "Żywność", "Chleb", "P 7", "Piekarnia");

  const QString path = summary::writeCsv(2025);
  EXPECT_EQ(path, DocumentsDir() + "podsumowanie_2025.csv");
  const QByteArray expected =
      "\xEF\xBB\xBF"
      "Okres;Przychód;Koszty;Dochód;Strata\r\n"
      "I kwartał;123,45;60,50;62,95;0,00\r\n"
      "II kwartał;0,00;200,00;0,00;200,00\r\n"
      "III kwartał;0,00;0,00;0,00;0,00\r\n"
      "IV kwartał;0,00;0,00;0,00;0,00\r\n"
      "Rok 2025;123,45;260,50;0,00;137,05\r\n"
      "\r\n"
      "Lp.;Data;Dowód;Sprzedawca;NIP;Opis;Kategoria;Kwota\r\n"
      "1;2025-01-20;P 7;Piekarnia;;Chleb;Żywność;10,50\r\n"
      "2;2025-02-10;FV 1/2025;Sklep;5260250274;\"Papier; \"\"A4\"\"\";Biuro;50,00\r\n"
      "3;2025-05-06;;Kurier;;Wysyłka zwrotu;;200,00\r\n";
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_EQ(DocumentFiles(), QStringList{"podsumowanie_2025.csv"});
}

// The shipped template filled in: user text escaped, and a year without costs says so.
TEST_F(YearSummaryTest, TemplateEscapesUserTextAndSaysWhenThereAreNoCosts) {
  AddCost({2026, 3, 1}, 1234, "<Biuro>", "R&D \"x\"");
  const auto html = [](int year) {
    return summary::summaryHtml(summary::yearSummary(year), summary::costsByCategory(year),
                                "Anna <Nowak>\r\nul. Krótka 1")
        .lines.join('\n');
  };
  const QString withCosts = html(2026);
  for (const char* expected : {"Podsumowanie roku 2026", "Anna &lt;Nowak&gt;<br />ul. Krótka 1", "&lt;Biuro&gt;",
                               "R&amp;D &quot;x&quot;", "Razem koszty", "12,34"})
    EXPECT_TRUE(withCosts.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_FALSE(withCosts.contains("Brak kosztów"));
  EXPECT_FALSE(withCosts.contains(QRegularExpression("\\{[A-Z_]+\\}"))) << "a placeholder left unfilled";

  const QString without = html(2027);
  EXPECT_TRUE(without.contains("Brak kosztów w tym roku."));
  EXPECT_FALSE(without.contains("Razem koszty"));
}

// The shipped template through the real converter: the PDF's text holds the quarters, the year's
// loss, the text for the return and the categories in their order.
TEST_F(YearSummaryTest, RealConversionHoldsTheFiguresTheLossAndTheCategories) {
  for (const char* program : {"wkhtmltopdf", "pdftotext"})
    if (QStandardPaths::findExecutable(program).isEmpty()) GTEST_SKIP() << program << " is not installed";
  WriteSetting("Anna Nowak\r\nul. Krótka 1\r\n00-001 Warszawa", "Seller");
  AddSale({2026, 2, 2}, 10000, 1000);
  AddCost({2026, 2, 3}, 3000, "Wysyłka", "Kurier", "FV 7/2026", "Poczta");
  AddCost({2026, 5, 3}, 15000, "Opakowania", "Kartony <R&D>", "FV 9/2026", "Hurtownia");
  AddCost({2026, 11, 3}, 2000, "", "Drobne", "P 1", "Kiosk");

  const QString pdf = summary::renderPdf(2026);
  EXPECT_EQ(pdf, DocumentsDir() + "podsumowanie_2026.pdf");
  EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
  EXPECT_EQ(DocumentFiles(), QStringList{"podsumowanie_2026.pdf"}) << "no HTML may be left";

  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(kNbsp, " ");
  for (const char* expected :
       {"Podsumowanie roku 2026", "Działalność nierejestrowana — przychód, koszty i dochód", "Anna Nowak",
        "00-001 Warszawa", "I kwartał", "IV kwartał", "Rok 2026", "Strata 100,00 zł", "PIT-36", "Kartony <R&D>",
        "FV 9/2026", "Razem koszty", "200,00", "150,00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // The quarters' rows: revenue, costs, income and the loss of the second.
  const QString flat = text.simplified();
  for (const char* row : {"I kwartał 100,00 30,00 70,00", "II kwartał 0,00 150,00 0,00 150,00",
                          "IV kwartał 0,00 20,00 0,00 20,00", "Rok 2026 100,00 200,00 0,00 100,00"})
    EXPECT_TRUE(flat.contains(QString::fromUtf8(row))) << row << "\n" << flat.toStdString();
  const qsizetype opakowania = flat.indexOf("Opakowania 150,00");
  const qsizetype wysylka = flat.indexOf("Wysyłka 30,00");
  const qsizetype none = flat.indexOf("(bez kategorii) 20,00");
  EXPECT_GE(opakowania, 0);
  EXPECT_LT(opakowania, wysylka);
  EXPECT_LT(wysylka, none);
}

// A year of costs longer than a page: every cost is printed once, none lost or doubled at a page
// break, and the total follows the last.
TEST_F(YearSummaryTest, RealConversionOfALongYearPrintsEveryCostOnce) {
  for (const char* program : {"wkhtmltopdf", "pdftotext"})
    if (QStandardPaths::findExecutable(program).isEmpty()) GTEST_SKIP() << program << " is not installed";
  const int count = 90;
  for (int i = 0; i < count; ++i)
    AddCost(QDate(2026, 1, 1).addDays(i * 4), 1000 + i, i % 3 ? "Wysyłka" : "Materiały",
            i % 4 ? "Krótki opis" : "Długi opis kosztu, który w kolumnie opisu zajmuje co najmniej dwie linie tekstu",
            QStringLiteral("K%1").arg(i + 1, 3, 10, QLatin1Char('0')));

  const QString pdf = summary::renderPdf(2026);
  EXPECT_GE(pdfPageCount(pdf), 2);
  QProcess pdftotext;
  pdftotext.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  for (int i = 0; i < count; ++i) {
    const QString tag = QStringLiteral("K%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(text.count(QRegularExpression("\\b" + tag + "\\b")), 1) << tag.toStdString();
  }
  // 90 × 10,00 zł and 0 + 1 + … + 89 grosz.
  EXPECT_TRUE(text.contains("Razem koszty")) << text.toStdString();
  EXPECT_TRUE(text.contains("940,05")) << text.toStdString();
  EXPECT_GT(text.lastIndexOf("Razem koszty"), text.lastIndexOf("K090"));
}
