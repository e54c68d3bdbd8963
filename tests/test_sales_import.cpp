#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>

#include "base/errors.h"
#include "fixtures.h"
#include "sale/limits/income_limits.h"
#include "sale/import/sales_import.h"
#include "sale/register/sales_register.h"
#include "store/sales_store.h"

using csvimport::DateFormat;
using csvimport::DecimalSign;
using csvimport::Encoding;

namespace {

class SalesImportTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
  }
  void TearDown() override {
    limits::setClock(nullptr);
    DataFolderTest::TearDown();
  }
  // The file read with everything detected; a refusal fails the test.
  static csvimport::LoadedFile Load(const QByteArray& bytes) {
    const Result<csvimport::LoadedFile> loaded = csvimport::readFile(bytes);
    EXPECT_TRUE(loaded.ok()) << loaded.messages().join(u'\n').toStdString();
    return loaded.ok() ? *loaded : csvimport::LoadedFile{};
  }
  static std::vector<csvimport::Row> Preview(const QByteArray& bytes) {
    const csvimport::LoadedFile loaded = Load(bytes);
    return csvimport::previewRows(loaded.table, loaded.format);
  }
  static QStringList States(const std::vector<csvimport::Row>& rows) {
    QStringList states;
    for (const csvimport::Row& row : rows) states << row.stateText();
    return states;
  }
  // Every stored sale's columns as one text each, in the order they were stored.
  static QStringList StoredRows() {
    QSqlQuery q(DbConnection->database());
    EXPECT_TRUE(
        q.exec("SELECT Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID FROM sale "
               "ORDER BY id"));
    QStringList rows;
    while (q.next()) {
      QStringList fields;
      for (int c = 0; c < 9; ++c)
        fields << QStringLiteral("%1:%2").arg(q.value(c).metaType().name(), q.value(c).toString());
      rows << fields.join(u'|');
    }
    return rows;
  }
  static int SaleCount() { return static_cast<int>(store::allSales().size()); }
};

// One expected row as it would be stored.
struct Expected {
  QDate date;
  const char* product;
  qint64 price;     // grosz
  qint64 quantity;  // thousandths
  qint64 nip;
  const char* unit;
  const char* state;
};

}  // namespace

// The files people really have: each encoding, separator, decimal sign and date format detected,
// quoting as RFC 4180 has it, headers in Polish and English, columns in any order, and files that
// give only the total.
TEST_F(SalesImportTest, FilesOfEveryShapeReadAsTheSalesTheyHold) {
  const struct {
    const char* name;
    QByteArray bytes;
    Encoding encoding;
    QChar separator;
    DecimalSign decimal;
    DateFormat dateFormat;
    std::vector<Expected> rows;
  } files[] = {
      {"UTF-8 with a byte-order mark, semicolons, decimal commas, ISO dates, Polish header",
       "\xEF\xBB\xBF"
       "Data;Produkt;Ilość;Cena;Wartość;Jednostka;NIP\r\n"
       "2026-12-14;Kawa ziarnista;2;12,50;25,00;kg;526-025-02-74\r\n"
       "2026-12-15; Żółta herbata ;1,5;3,33;4,99;;\r\n",
       Encoding::Utf8,
       u';',
       DecimalSign::Comma,
       DateFormat::YearMonthDay,
       {{{2026, 12, 14}, "Kawa ziarnista", 1250, 2000, 5260250274, "kg", "OK"},
        {{2026, 12, 15}, "Żółta herbata", 333, 1500, 0, "Sztuka", "OK"}}},
      {"UTF-8 without a mark, commas, decimal dots, dotted dates, English header",
       "Date,Product,Quantity,Unit price,Total,Unit\n"
       "14.12.2026,Coffee,3,1.99,5.97,pcs\n"
       "1.2.2027 10:30,Tea,1,\"1,234.50\",\"1,234.50\",\n",
       Encoding::Utf8,
       u',',
       DecimalSign::Dot,
       DateFormat::DayMonthYearDots,
       {{{2026, 12, 14}, "Coffee", 199, 3000, 0, "pcs", "OK"}, {{2027, 2, 1}, "Tea", 123450, 1000, 0, "Sztuka", "OK"}}},
      {"Windows-1250 with Polish letters, tabs, dashed dates, \"Data sprzedaży\", \"Nazwa\", \"Kwota\"",
       "Data sprzeda\xBFy\tNazwa\tIlo\x9C\xE6\tKwota\tJednostka\r\n"
       "14-12-2026\tZa\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\t2,5\t12,40\tMetr\r\n"
       "15-12-2026\t\x84\xA3\xF3"
       "d\x9F\x94 \x8C\xC6\x8F\t1\t5,00\t\r\n",
       Encoding::Windows1250,
       u'\t',
       DecimalSign::Comma,
       DateFormat::DayMonthYearDashes,
       {{{2026, 12, 14}, "Zażółć gęślą jaźń", 1240, 2500, 0, "Metr", "OK"},
        {{2026, 12, 15}, "„Łódź” ŚĆŹ", 500, 1000, 0, "Sztuka", "OK"}}},
      {"quoted fields holding separators, doubled quotes and line breaks",
       "Data;Produkt;Cena\r\n"
       "2026-12-14;\"Kawa; \"\"Arabica\"\"\r\nmielona\";10,00\r\n"
       "2026-12-14;\"Herbata\nczarna\";\"7,50\"\r\n",
       Encoding::Utf8,
       u';',
       DecimalSign::Comma,
       DateFormat::YearMonthDay,
       {{{2026, 12, 14}, "Kawa; \"Arabica\" mielona", 1000, 1000, 0, "Sztuka", "OK"},
        {{2026, 12, 14}, "Herbata czarna", 750, 1000, 0, "Sztuka", "OK"}}},
      {"records ending with a bare CR, a title line above the table",
       "Eksport zamówień\rData;Produkt;Cena\r2026-12-14;Kawa;10\r2026-12-15;Herbata;1 234,5\r",
       Encoding::Utf8,
       u';',
       DecimalSign::Comma,
       DateFormat::YearMonthDay,
       {{{2026, 12, 14}, "Kawa", 1000, 1000, 0, "Sztuka", "OK"},
        {{2026, 12, 15}, "Herbata", 123450, 1000, 0, "Sztuka", "OK"}}},
      {"columns in another order, no quantity column",
       "NIP;Wartość;Produkt;Cena;Data\n5260250274;20,00;Kawa;20,00;2026-12-14\n;1.500,00;Rower;1.500,00;2026-12-14\n",
       Encoding::Utf8,
       u';',
       DecimalSign::Comma,
       DateFormat::YearMonthDay,
       {{{2026, 12, 14}, "Kawa", 2000, 1000, 5260250274, "Sztuka", "OK"},
        {{2026, 12, 14}, "Rower", 150000, 1000, 0, "Sztuka", "OK"}}},
      {"only totals: price = total ÷ quantity, rounded to the grosz",
       "Data;Produkt;Ilość;Razem\n2026-12-14;Kawa;4;10,00\n2026-12-14;Herbata;;7,50\n2026-12-14;Cukier;3;10,00\n",
       Encoding::Utf8,
       u';',
       DecimalSign::Comma,
       DateFormat::YearMonthDay,
       {{{2026, 12, 14}, "Kawa", 250, 4000, 0, "Sztuka", "OK"},
        {{2026, 12, 14}, "Herbata", 750, 1000, 0, "Sztuka", "OK"},
        {{2026, 12, 14}, "Cukier", 333, 3000, 0, "Sztuka", "OK"}}},
      {"a grouping comma before three digits does not make the decimal sign a comma",
       "Date\tProduct\tQuantity\tPrice\n2026-12-14\tKawa\t1,000\t12.50\n",
       Encoding::Utf8,
       u'\t',
       DecimalSign::Dot,
       DateFormat::YearMonthDay,
       {{{2026, 12, 14}, "Kawa", 1250, 1000000, 0, "Sztuka", "OK"}}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const csvimport::LoadedFile loaded = Load(f.bytes);
    EXPECT_EQ(loaded.format.encoding, f.encoding);
    EXPECT_EQ(loaded.format.separator, f.separator);
    EXPECT_EQ(loaded.format.decimal, f.decimal);
    EXPECT_EQ(loaded.format.dateFormat, f.dateFormat);
    EXPECT_TRUE(loaded.table.hasHeader);
    const std::vector<csvimport::Row> rows = csvimport::previewRows(loaded.table, loaded.format);
    ASSERT_EQ(rows.size(), f.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      const Expected& e = f.rows[i];
      EXPECT_EQ(rows[i].stateText(), QString::fromUtf8(e.state));
      EXPECT_EQ(rows[i].sale.date, enc::dateToSeconds(e.date));
      EXPECT_EQ(rows[i].sale.product, QString::fromUtf8(e.product));
      EXPECT_EQ(rows[i].sale.amount, e.price);
      EXPECT_EQ(rows[i].sale.quantity, e.quantity);
      EXPECT_EQ(rows[i].sale.nip, e.nip);
      EXPECT_EQ(rows[i].sale.unit, QString::fromUtf8(e.unit));
      EXPECT_EQ(rows[i].sale.tax, 0);
    }
  }
}

// Numbers in the file's decimal sign: the other sign only groups thousands; currency and blanks
// are ignored; anything else is no number.
TEST_F(SalesImportTest, NumbersAndDatesReadOnlyInTheChosenFormat) {
  const struct {
    const char* text;
    DecimalSign decimal;
    std::optional<qint64> grosz;
  } numbers[] = {
      {"12,50", DecimalSign::Comma, 1250},
      {"1 234,56", DecimalSign::Comma, 123456},
      {"1.234,56", DecimalSign::Comma, 123456},
      {"1.234.567", DecimalSign::Comma, 123456700},
      {"1,234", DecimalSign::Comma, 123},
      {"1,234", DecimalSign::Dot, 123400},
      {"1,234.56", DecimalSign::Dot, 123456},
      {"12,50 zł", DecimalSign::Comma, 1250},
      {"PLN 12.50", DecimalSign::Dot, 1250},
      {"-5,00", DecimalSign::Comma, -500},
      {"1,005", DecimalSign::Comma, 101},  // rounded on the digits, as the fields round
      {"1.005", DecimalSign::Comma, 100500},
      {"12.50", DecimalSign::Comma, {}},
      {"1.234,56", DecimalSign::Dot, {}},
      {"12,5,0", DecimalSign::Comma, {}},
      {"12a", DecimalSign::Comma, {}},
      {"", DecimalSign::Comma, {}},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.text);
    EXPECT_EQ(csvimport::parseNumber(QString::fromUtf8(n.text), n.decimal, 2), n.grosz);
  }

  const struct {
    const char* text;
    DateFormat format;
    QDate day;  // invalid: no date
  } dates[] = {
      {"2026-12-14", DateFormat::YearMonthDay, {2026, 12, 14}},
      {"2026-12-14 10:30:00", DateFormat::YearMonthDay, {2026, 12, 14}},
      {"2026-12-14T10:30", DateFormat::YearMonthDay, {2026, 12, 14}},
      {"4.1.2026", DateFormat::DayMonthYearDots, {2026, 1, 4}},
      {"14-12-2026", DateFormat::DayMonthYearDashes, {2026, 12, 14}},
      {"2026-02-30", DateFormat::YearMonthDay, {}},
      {"14.12.26", DateFormat::DayMonthYearDots, {}},
      {"14.12.2026", DateFormat::YearMonthDay, {}},
      {"2026-12-14", DateFormat::DayMonthYearDashes, {}},
      {"14-12-2026", DateFormat::DayMonthYearDots, {}},
  };
  for (const auto& d : dates) {
    SCOPED_TRACE(d.text);
    EXPECT_EQ(csvimport::parseDate(QString::fromUtf8(d.text), d.format),
              d.day.isValid() ? std::optional<QDate>(d.day) : std::nullopt);
  }
}

// Windows-1250 through the program's own table: every Polish letter, the typographic quotes and the
// euro, and the bytes the code page leaves out.
TEST_F(SalesImportTest, Windows1250TableGivesPolishLetters) {
  EXPECT_EQ(csvimport::fromWindows1250("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"),
            QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż"));
  EXPECT_EQ(csvimport::fromWindows1250("\x84x\x94 \x80 \x96"), QStringLiteral("„x” € –"));
  EXPECT_EQ(csvimport::fromWindows1250("a\x81\x98z"), QStringLiteral("a\uFFFD\uFFFDz"));
  // Valid UTF-8 stays UTF-8 even without its mark; a lone Windows-1250 letter is not UTF-8.
  EXPECT_EQ(csvimport::detectEncoding("Ilość"), Encoding::Utf8);
  EXPECT_EQ(csvimport::detectEncoding("Ilo\x9C\xE6"), Encoding::Windows1250);
  EXPECT_EQ(csvimport::decodeText("\xEF\xBB\xBF"
                                  "Data",
                                  Encoding::Utf8),
            QStringLiteral("Data"));
}

// RFC 4180 at its edges: empty fields, text after a closing quote, quotes holding line breaks, and
// quotes left open: never closed, or closed only by another quote lines below that text follows.
// A quote left open is plain text to the end of its line; the first one is named by its line.
TEST_F(SalesImportTest, RecordsFollowRfc4180AtTheEdges) {
  const struct {
    const char* text;
    std::vector<QStringList> records;
    int openLine;  // 0: no quote left open
    int firstLine = 0, lastLine = 0;
    qsizetype openRecord = 0;
  } cases[] = {
      {"a;;c;\r\n;\n", {{"a", "", "c", ""}, {"", ""}}, 0},
      {"\"\";\"\"\"\"", {{"", "\""}}, 0},
      {"\"ab\"cd;e", {{"abcd", "e"}}, 0},
      {"a\r\rb", {{"a"}, {""}, {"b"}}, 0},
      {"a;\"b\r\nc\";d\ne", {{"a", "b\r\nc", "d"}, {"e"}}, 0},
      {"a;\"b \"\"x\"\"\nc\"\n", {{"a", "b \"x\"\nc"}}, 0},
      {"a;\"b\nc;d", {{"a", "\"b"}, {"c", "d"}}, 1, 1, 2, 0},
      {"x\r\ny\r\na;\"b;c\r\nd;e\r\n\r\n", {{"x"}, {"y"}, {"a", "\"b", "c"}, {"d", "e"}, {""}}, 3, 3, 4, 2},
      {"x\ry\ra;\"b;c\rd;e", {{"x"}, {"y"}, {"a", "\"b", "c"}, {"d", "e"}}, 3, 3, 4, 2},
      // Closed by a doubled quote only: still open.
      {"a;\"b\"\"", {{"a", "\"b\"\""}}, 1, 1, 1, 0},
      // Its partner opens a field lines below: open where it began, the field below read as it is.
      {"a;\"b;c\nd;e\nf;\"g\nh\";i\n", {{"a", "\"b", "c"}, {"d", "e"}, {"f", "g\nh", "i"}}, 1, 1, 4, 0},
      // A field of many lines before it in the same record: the quote's own line is named.
      {"a;\"b\nc\";\"d;e\nf;g", {{"a", "b\nc", "\"d", "e"}, {"f", "g"}}, 2, 1, 3, 0},
      // Text after a closing quote on the quote's own line is kept, as before.
      {"\"a\"b;\"c\" d\n", {{"ab", "c d"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const csvimport::Records read = csvimport::readCsv(QString::fromUtf8(c.text), u';');
    EXPECT_EQ(read.records, c.records);
    EXPECT_EQ(csvimport::readRecords(QString::fromUtf8(c.text), u';'), c.records);
    ASSERT_EQ(read.openQuote.has_value(), c.openLine != 0);
    if (!read.openQuote) continue;
    EXPECT_EQ(read.openQuote->line, c.openLine);
    EXPECT_EQ(read.openQuote->firstLine, c.firstLine);
    EXPECT_EQ(read.openQuote->lastLine, c.lastLine);
    EXPECT_EQ(read.openQuote->record, c.openRecord);
  }
  EXPECT_EQ(csvimport::openQuoteText({2, 3, 3, 5}), "Niezamknięty cudzysłów w wierszu 3. Nie odczytano wierszy 3–5.");
  EXPECT_EQ(csvimport::openQuoteText({0, 4, 3, 5}), "Niezamknięty cudzysłów w wierszu 4. Nie odczytano wierszy 3–5.");
  EXPECT_EQ(csvimport::openQuoteText({0, 5, 5, 5}), "Niezamknięty cudzysłów w wierszu 5. Nie odczytano wiersza 5.");
}

// One quote left open no longer makes the whole file "not a CSV": the rows above it are read as
// usual and the rest of the file is one row in error that names the quote's line, never imported.
TEST_F(SalesImportTest, QuoteLeftOpenEndsTheTableAtItsLine) {
  // Line 3 of 5, in a file without a header; read as one field to the end, the old way, it made
  // the commas of the prices look like the separator.
  const QByteArray file =
      "2026-12-14;Kawa;10,00\n"
      "2026-12-15;Herbata;5,00\n"
      "2026-12-16;\"Cukier;3,00\n"
      "2026-12-17;Mleko;4,00\n"
      "2026-12-18;Miód;20,00\n";
  const csvimport::LoadedFile loaded = Load(file);
  EXPECT_EQ(loaded.format.separator, u';');
  EXPECT_FALSE(loaded.table.hasHeader);
  EXPECT_EQ(loaded.table.captions, (QStringList{"Kolumna 1", "Kolumna 2", "Kolumna 3"}));
  EXPECT_EQ(loaded.table.rows.size(), 2u);
  ASSERT_TRUE(loaded.table.openQuote.has_value());
  EXPECT_EQ(loaded.table.openQuote->line, 3);
  // Without a header the columns are the user's to choose.
  csvimport::Format format = loaded.format;
  format.columns[csvimport::FieldDate] = 0;
  format.columns[csvimport::FieldProduct] = 1;
  format.columns[csvimport::FieldPrice] = 2;
  std::vector<csvimport::Row> rows = csvimport::previewRows(loaded.table, format);
  const QString open = "Błąd: Niezamknięty cudzysłów w wierszu 3. Nie odczytano wierszy 3–5.";
  EXPECT_EQ(States(rows), (QStringList{"OK", "OK", open}));
  // The rest shows what its first line holds, the quote left open in sight.
  EXPECT_EQ(rows[2].cells[csvimport::FieldDate], "2026-12-16");
  EXPECT_EQ(rows[2].cells[csvimport::FieldProduct], "\"Cukier");
  EXPECT_EQ(rows[2].cells[csvimport::FieldPrice], "3,00");
  std::vector<bool> ticked(rows.size(), true);  // a ticked error is never stored
  csvimport::ImportOutcome outcome = csvimport::importRows(rows, ticked);
  EXPECT_EQ(csvimport::outcomeText(outcome), "Zaimportowano 2 sprzedaży, pominięto 1.");
  EXPECT_EQ(SaleCount(), 2);
  EXPECT_EQ(States(csvimport::previewRows(loaded.table, format)), (QStringList{"Duplikat", "Duplikat", open}));

  const struct {
    const char* name;
    QByteArray bytes;
    QStringList states;
  } files[] = {
      {"after a field of many lines, with CR LF",
       "Data;Produkt;Cena\r\n2026-12-14;\"Kawa\r\nmielona\";10,00\r\n2026-12-15;\"Herbata;5,00\r\n"
       "2026-12-16;Cukier;3,00\r\n",
       {"OK", "Błąd: Niezamknięty cudzysłów w wierszu 4. Nie odczytano wierszy 4–5."}},
      {"its partner lines below opens a field, right under the header",
       "Data;Produkt;Cena\n2026-12-14;\"Kawa;10,00\n2026-12-15;Herbata;5,00\n"
       "2026-12-16;\"Cukier \"\"biały\"\"\";3,00\n",
       {"Błąd: Niezamknięty cudzysłów w wierszu 2. Nie odczytano wierszy 2–4."}},
      {"on the last line, decimal dots, commas",
       "Date,Product,Price\n2026-12-14,Coffee,1.50\n2026-12-15,\"Tea,2.00\n",
       {"OK", "Błąd: Niezamknięty cudzysłów w wierszu 3. Nie odczytano wiersza 3."}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(States(Preview(f.bytes)), f.states);
  }

  // Nothing above it to read: refused, naming the quote; a refusal for another reason names it too.
  EXPECT_EQ(csvimport::readFile("\"Data;Produkt;Cena\n2026-12-14;Kawa;10,00\n").messages(),
            QStringList{"Niezamknięty cudzysłów w wierszu 1. Nie odczytano wierszy 1–2."});
  EXPECT_EQ(csvimport::readFile("Eksport\n\n2026-12-14;\"Kawa;10,00\n").messages(),
            (QStringList{"To nie jest plik CSV ze sprzedażą: nie ma w nim nagłówka z nazwami kolumn ani kolumny z "
                         "datami.",
                         "Niezamknięty cudzysłów w wierszu 3. Nie odczytano wiersza 3."}));
}

// The headings of common shop and marketplace exports, besides the program's own, in any letter
// case and with or without Polish marks.
TEST_F(SalesImportTest, HeadingsOfShopExportsNameTheirColumns) {
  using csvimport::Field;
  const struct {
    const char* heading;
    Field field;
  } headings[] = {
      {"Data", csvimport::FieldDate},
      {"Data sprzedaży", csvimport::FieldDate},
      {"Data zamówienia", csvimport::FieldDate},
      {"DATA ZAMOWIENIA", csvimport::FieldDate},
      {"Data transakcji", csvimport::FieldDate},
      {"Date", csvimport::FieldDate},
      {"Produkt", csvimport::FieldProduct},
      {"Nazwa", csvimport::FieldProduct},
      {"Nazwa produktu", csvimport::FieldProduct},
      {"Tytuł", csvimport::FieldProduct},
      {"tytul", csvimport::FieldProduct},
      {"Product", csvimport::FieldProduct},
      {"Ilość", csvimport::FieldQuantity},
      {"Liczba sztuk", csvimport::FieldQuantity},
      {"Quantity", csvimport::FieldQuantity},
      {"Cena", csvimport::FieldPrice},
      {"Cena brutto", csvimport::FieldPrice},
      {"Cena jednostkowa", csvimport::FieldPrice},
      {"Kwota", csvimport::FieldPrice},
      {"Price", csvimport::FieldPrice},
      {"Unit price", csvimport::FieldPrice},
      {"Wartość", csvimport::FieldTotal},
      {"Wartość brutto", csvimport::FieldTotal},
      {"  wartosc   BRUTTO ", csvimport::FieldTotal},
      {"Razem", csvimport::FieldTotal},
      {"Total", csvimport::FieldTotal},
      {"Jednostka", csvimport::FieldUnit},
      {"Unit", csvimport::FieldUnit},
      {"NIP", csvimport::FieldNip},
      {"NIP kupującego", csvimport::FieldNip},
      {"nip kupujacego", csvimport::FieldNip},
      {"NIP nabywcy", csvimport::FieldNip},
  };
  for (const auto& h : headings) {
    SCOPED_TRACE(h.heading);
    const csvimport::Columns columns = csvimport::guessColumns({"Numer", QString::fromUtf8(h.heading)});
    for (int f = 0; f < csvimport::FieldCount; ++f)
      EXPECT_EQ(columns[f], f == h.field ? 1 : csvimport::kNoColumn) << "field " << f;
  }
  // Names that only resemble them name nothing.
  for (const char* other : {"Data płatności", "Nazwa kupującego", "Cena netto", "Wartość netto", "Numer NIP"})
    EXPECT_EQ(csvimport::guessColumns({QString::fromUtf8(other)}), (csvimport::Columns{-1, -1, -1, -1, -1, -1, -1}))
        << other;

  // A marketplace export reads whole, its other columns left alone.
  const std::vector<csvimport::Row> rows = Preview(
      "Numer zamówienia;Data zamówienia;Tytuł;Liczba sztuk;Cena brutto;Wartość brutto;NIP kupującego\n"
      "A-17;2026-12-14 10:31;Kubek;2;12,50;25,00;526-025-02-74\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].stateText(), "OK");
  EXPECT_EQ(rows[0].sale.product, "Kubek");
  EXPECT_EQ(rows[0].sale.amount, 1250);
  EXPECT_EQ(rows[0].sale.quantity, 2000);
  EXPECT_EQ(rows[0].sale.nip, 5260250274);
}

// A line break in a cell is one space, with the blanks around it, so the register keeps one line a
// sale; the register's earlier sales of many lines are still found as duplicates.
TEST_F(SalesImportTest, ProductOfManyLinesIsStoredOnOneLine) {
  EXPECT_EQ(csvimport::oneLine("Kawa\nmielona"), "Kawa mielona");
  EXPECT_EQ(csvimport::oneLine("Kawa \t\r\n\r\n  mielona"), "Kawa mielona");
  EXPECT_EQ(csvimport::oneLine("Kawa\rmielona\n"), "Kawa mielona ");
  EXPECT_EQ(csvimport::oneLine("Kawa  mielona"), "Kawa  mielona");  // blanks without a break stay

  const QByteArray file =
      "Data;Produkt;Jednostka;Cena\r\n"
      "2026-12-14;\"Kubek \r\n  biały\r\n\";\"Sztuka\r\n\";12,50\r\n"
      "2026-12-14;\"Talerz\n\ngłęboki\";;8,00\r\n";
  std::vector<csvimport::Row> rows = Preview(file);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(States(rows), (QStringList{"OK", "OK"}));
  EXPECT_EQ(rows[0].cells[csvimport::FieldProduct], "Kubek biały");
  EXPECT_EQ(rows[0].sale.product, "Kubek biały");
  EXPECT_EQ(rows[0].sale.unit, "Sztuka");
  EXPECT_EQ(rows[1].sale.product, "Talerz głęboki");
  EXPECT_EQ(csvimport::importRows(rows, {}).imported, 2);
  const QStringList stored = StoredRows();
  ASSERT_EQ(stored.size(), 2);
  EXPECT_TRUE(stored[0].contains("QString:Kubek biały|")) << stored[0].toStdString();
  EXPECT_TRUE(stored[1].contains("QString:Talerz głęboki|")) << stored[1].toStdString();
  EXPECT_EQ(States(Preview(file)), (QStringList{"Duplikat", "Duplikat"}));

  // Stored on many lines by an earlier import: the same sale.
  QSqlQuery(DbConnection->database()).exec("DELETE FROM sale");
  store::recordSale({enc::dateToSeconds({2026, 12, 14}), 1250, 1000, 0, 0, "Kubek \r\n  biały\r\n", "Sztuka"});
  EXPECT_EQ(States(Preview(file)), (QStringList{"Duplikat", "OK"}));
}

// A header of the shop's own names is still a header: its names are offered for the columns, no
// row is taken from it, and once the columns are chosen the rows read. A file without a header
// starts at its first record.
TEST_F(SalesImportTest, OwnColumnNamesAndFilesWithoutHeaderTakeChosenColumns) {
  const csvimport::LoadedFile named = Load("Zamówienie;Kiedy;Towar;Do zapłaty\nA-17;14.12.2026;Kawa;12,50\n");
  EXPECT_TRUE(named.table.hasHeader);
  EXPECT_EQ(named.table.captions, (QStringList{"Zamówienie", "Kiedy", "Towar", "Do zapłaty"}));
  EXPECT_EQ(named.format.dateFormat, DateFormat::DayMonthYearDots);
  ASSERT_EQ(named.table.rows.size(), 1u);
  csvimport::Format format = named.format;
  EXPECT_EQ(States(csvimport::convertRows(named.table, format)),
            QStringList{"Błąd: Nie wskazano kolumny z datą. Nie wskazano kolumny z nazwą produktu. Nie wskazano "
                        "kolumny z ceną ani z wartością."});
  format.columns[csvimport::FieldDate] = 1;
  format.columns[csvimport::FieldProduct] = 2;
  format.columns[csvimport::FieldTotal] = 3;
  const std::vector<csvimport::Row> rows = csvimport::convertRows(named.table, format);
  EXPECT_EQ(States(rows), QStringList{"OK"});
  EXPECT_EQ(rows[0].sale.amount, 1250);

  const csvimport::LoadedFile bare = Load("2026-12-14;Kawa;10,00\n2026-12-15;Herbata;5,00\n");
  EXPECT_FALSE(bare.table.hasHeader);
  EXPECT_EQ(bare.table.captions, (QStringList{"Kolumna 1", "Kolumna 2", "Kolumna 3"}));
  EXPECT_EQ(bare.table.rows.size(), 2u);
}

// Each value "Dodaj" would refuse makes its row an error that says why; a total that is neither the
// stored total with its fraction of a grosz dropped nor rounded is an error; a ten-digit NIP with a
// wrong check digit asks for a tick.
TEST_F(SalesImportTest, RowsThatDodajWouldRefuseSayWhy) {
  const struct {
    const char* line;
    const char* state;  // the whole state, or its beginning when it ends with "…"
  } rows[] = {
      {"2026-02-30;Kawa;1;10,00;;", "Błąd: „2026-02-30” nie jest datą w formacie RRRR-MM-DD."},
      {";Kawa;1;10,00;;", "Błąd: Brak daty."},
      {"2040-01-01;Kawa;1;10,00;;", "Błąd: Data w polu „Data” musi mieścić się w zakresie…"},
      {"2026-12-14; ;1;10,00;;", "Błąd: Nazwa produktu nie może być pusta."},
      {"2026-12-14;Kawa;1;12,5x;;", "Błąd: „12,5x” w polu „Kwota” nie jest liczbą."},
      {"2026-12-14;Kawa;0;10,00;;", "Błąd: Ilość w polu „Ilość” musi być większa od zera."},
      {"2026-12-14;Kawa;1;-3,00;;", "Błąd: Kwota w polu „Kwota” musi być większa od zera."},
      {"2026-12-14;Kawa;1;30000000,00;;", "Błąd: Kwota w polu „Kwota” musi mieścić się w zakresie…"},
      {"2026-12-14;Kawa;3000000;1,00;;", "Błąd: Ilość w polu „Ilość” musi mieścić się w zakresie…"},
      {"2026-12-14;Kawa;1;;-4,00;", "Błąd: Kwota w polu „Kwota” musi być większa od zera."},
      {"2026-12-14;Kawa;1;;abc;", "Błąd: „abc” w polu „Razem” nie jest liczbą."},
      {"2026-12-14;Kawa;1;10,00;;52A0250274", "Błąd: NIP musi być liczbą całkowitą złożoną z samych cyfr."},
      {"2026-12-14;Kawa;1;10,00;;52602502740", "Błąd: NIP musi być liczbą całkowitą złożoną z samych cyfr."},
      {"2026-12-14;Kawa;3;10,00;31,00;", "Błąd: Wartość w pliku (31,00) różni się od kwoty × ilości (30,00)."},
      {"2026-12-14;Kawa;;10,00;9,99;", "Błąd: Wartość w pliku (9,99) różni się od kwoty × ilości (10,00)."},
      {"2026-12-14;Kawa;1,5;3,33;4,98;", "Błąd: Wartość w pliku (4,98) różni się od kwoty × ilości (4,99)."},
      {"2026-12-14;Kawa;1,5;3,33;4,99;", "OK"},  // 4,995 with the fraction dropped, as stored
      {"2026-12-14;Kawa;1,5;3,33;5,00;", "OK"},  // and as a shop rounds it
      {"2026-12-14;Herbata;1;10,00;;5260250275", "Uwaga: NIP"},
      {"2026-12-14;Cukier;1;10,00;;526-025-02-74", "OK"},
      {"2026-12-14;Mleko;1;10,00;;123", "OK"},  // no check digit to check
      {";;abc;;;",
       "Błąd: Brak daty. Nazwa produktu nie może być pusta. „abc” w polu „Ilość” nie jest liczbą. "
       "Brak ceny i wartości."},
  };
  QByteArray file = "Data;Produkt;Ilość;Cena;Wartość;NIP\n";
  for (const auto& r : rows) file += QByteArray(r.line) + '\n';
  const std::vector<csvimport::Row> preview = Preview(file);
  ASSERT_EQ(preview.size(), std::size(rows));
  for (size_t i = 0; i < preview.size(); ++i) {
    SCOPED_TRACE(rows[i].line);
    QString expected = QString::fromUtf8(rows[i].state);
    if (expected.endsWith(u'…')) {
      expected.chop(1);
      EXPECT_TRUE(preview[i].stateText().startsWith(expected)) << preview[i].stateText().toStdString();
    } else {
      EXPECT_EQ(preview[i].stateText(), expected);
    }
  }

  // Only the OK rows are stored, a ticked error never; the NIP to check only once it is ticked.
  const size_t nipToCheck = 18;
  std::vector<bool> ticked(preview.size(), true);
  ticked[nipToCheck] = false;
  csvimport::ImportOutcome outcome = csvimport::importRows(preview, ticked);
  EXPECT_EQ(outcome.imported, 4);
  EXPECT_EQ(outcome.skipped, static_cast<int>(preview.size()) - 4);
  EXPECT_EQ(SaleCount(), 4);
  std::vector<bool> nipTicked(preview.size(), false);
  nipTicked[nipToCheck] = true;
  outcome = csvimport::importRows(Preview(file), nipTicked);
  EXPECT_EQ(csvimport::outcomeText(outcome),
            QStringLiteral("Zaimportowano 1 sprzedaży, pominięto %1.").arg(preview.size() - 1));
  EXPECT_EQ(SaleCount(), 5);
}

// The n-th equal row of a file is a duplicate only when the register holds n such sales: the
// same day, product and stored total. Two equal sales of one file are both imported, and found
// again on a second import.
TEST_F(SalesImportTest, DuplicatesCountEqualSalesOfTheRegister) {
  const QByteArray file =
      "Data;Produkt;Ilość;Cena;Wartość\n"
      "2026-12-14;Kawa;1;10,00;10,00\n"
      "2026-12-14;Kawa;1;10,00;10,00\n"
      "2026-12-14;Herbata;1;10,00;10,00\n"
      "2026-12-15;Kawa;1,5;3,33;5,00\n";
  EXPECT_EQ(States(Preview(file)), (QStringList{"OK", "OK", "OK", "OK"}));

  // A sale typed on "Dodaj" with the same stored total is the same sale, whatever the file's total.
  store::recordSale({enc::dateToSeconds({2026, 12, 15}), 333, 1500, 0, 0, "Kawa", "Sztuka"});
  store::recordSale({enc::dateToSeconds({2026, 12, 14}), 1001, 1000, 0, 0, "Kawa", "Sztuka"});  // another total
  store::recordSale({enc::dateToSeconds({2026, 12, 13}), 1000, 1000, 0, 0, "Kawa", "Sztuka"});  // another day
  store::recordSale({enc::dateToSeconds({2026, 12, 14}), 1000, 1000, 0, 0, "kawa", "Sztuka"});  // another name
  EXPECT_EQ(States(Preview(file)), (QStringList{"OK", "OK", "OK", "Duplikat"}));

  store::recordSale({enc::dateToSeconds({2026, 12, 14}), 1000, 1000, 0, 0, "Kawa", "Sztuka"});
  std::vector<csvimport::Row> rows = Preview(file);
  EXPECT_EQ(States(rows), (QStringList{"Duplikat", "OK", "OK", "Duplikat"}));

  csvimport::ImportOutcome outcome = csvimport::importRows(rows, {});
  EXPECT_EQ(outcome.imported, 2);
  EXPECT_EQ(outcome.skipped, 2);
  EXPECT_EQ(SaleCount(), 7);

  // Importing the same file again finds every row and stores nothing new.
  rows = Preview(file);
  EXPECT_EQ(States(rows), (QStringList{"Duplikat", "Duplikat", "Duplikat", "Duplikat"}));
  outcome = csvimport::importRows(rows, {});
  EXPECT_EQ(outcome.imported, 0);
  EXPECT_EQ(outcome.skipped, 4);
  EXPECT_EQ(SaleCount(), 7);

  // A ticked duplicate is stored all the same.
  outcome = csvimport::importRows(rows, {false, true, false, false});
  EXPECT_EQ(outcome.imported, 1);
  EXPECT_EQ(SaleCount(), 8);
  EXPECT_EQ(States(Preview(file)), (QStringList{"Duplikat", "Duplikat", "Duplikat", "Duplikat"}));
}

// The register's own CSV reads back as the sales it lists, stored exactly as "Dodaj" stored them:
// quoting, fractions of a grosz in the total, NIPs and units included; a product of many lines is
// found as the same sale and stored again on one line.
TEST_F(SalesImportTest, RegistersOwnCsvImportsUnchanged) {
  const store::NewSale sales[] = {
      {enc::dateToSeconds({2026, 11, 3}), 1999, 1500, 0, 5260250274, "Kawa; ziarnista", "kg"},
      {enc::dateToSeconds({2026, 11, 3}), 333, 3333, 0, 0, "Śruby \"M8\"\r\nocynk", "Sztuka"},
      {enc::dateToSeconds({2026, 12, 31}), 1234, 333, 0, 123, "Herbata", "Litr"},
      {enc::dateToSeconds({2026, 12, 31}), 100, 1000000, 0, 0, "Gwoździe", "Sztuka"},
  };
  for (const store::NewSale& s : sales) store::recordSale(s);
  const QStringList typed = StoredRows();
  const QByteArray csv = ledger::csvBytes(ledger::readRegister({ledger::Kind::Quarter, 2026, 4}));

  const csvimport::LoadedFile loaded = Load(csv);
  EXPECT_EQ(loaded.format.encoding, Encoding::Utf8);
  EXPECT_EQ(loaded.format.separator, u';');
  EXPECT_EQ(loaded.format.decimal, DecimalSign::Comma);
  EXPECT_EQ(loaded.format.dateFormat, DateFormat::YearMonthDay);
  EXPECT_EQ(States(csvimport::previewRows(loaded.table, loaded.format)),
            (QStringList{"Duplikat", "Duplikat", "Duplikat", "Duplikat"}));

  QSqlQuery(DbConnection->database()).exec("DELETE FROM sale");
  ASSERT_EQ(SaleCount(), 0);
  const std::vector<csvimport::Row> rows = csvimport::previewRows(loaded.table, loaded.format);
  EXPECT_EQ(States(rows), (QStringList{"OK", "OK", "OK", "OK"}));
  EXPECT_EQ(csvimport::importRows(rows, {}).imported, 4);
  // Stored as typed, but for the product's line break: one line a sale.
  QStringList expected = typed;
  expected[1].replace("Śruby \"M8\"\r\nocynk", "Śruby \"M8\" ocynk");
  ASSERT_NE(expected, typed);
  EXPECT_EQ(StoredRows(), expected);
}

// The import is one transaction: a row the database refuses leaves none of the others stored.
TEST_F(SalesImportTest, ImportIsAllOrNothing) {
  std::vector<csvimport::Row> rows(3);
  for (csvimport::Row& row : rows) row.sale = {enc::dateToSeconds({2026, 12, 14}), 1000, 1000, 0, 0, "Kawa", "Sztuka"};
  rows[2].sale.amount = 3'000'000'000LL;  // more than the column's parameter carries
  EXPECT_THROW(csvimport::importRows(rows, {}), DbError);
  EXPECT_EQ(SaleCount(), 0);
}

// The outcome names each limit period the import took over its limit; one already over is not
// named again.
TEST_F(SalesImportTest, OutcomeNamesThePeriodsTakenOverTheirLimit) {
  limits::setClock([] { return QDate(2027, 12, 20); });
  ASSERT_TRUE(limits::addSaleLimit(QDate(2027, 10, 1), QDate(2027, 12, 31), 10000, 1).ok());
  store::recordSale({enc::dateToSeconds({2027, 10, 5}), 15000, 1000, 0, 0, "Rower", "Sztuka"});  // October over

  std::vector<csvimport::Row> rows = Preview(
      "Data;Produkt;Cena\n2027-10-06;Kawa;10,00\n2027-11-02;Kawa;60,00\n2027-11-03;Kawa;40,01\n"
      "2027-12-01;Herbata;100,01\n");
  csvimport::ImportOutcome outcome = csvimport::importRows(rows, {});
  EXPECT_EQ(outcome.periodsOverLimit, (QStringList{"2027-11", "2027-12"}));
  EXPECT_EQ(csvimport::outcomeText(outcome),
            "Zaimportowano 4 sprzedaży, pominięto 0. Przekroczono limit w okresie 2027-11. Przekroczono limit w "
            "okresie 2027-12.");

  outcome = csvimport::importRows(Preview("Data;Produkt;Cena\n2027-11-20;Cukier;5,00\n"), {});
  EXPECT_EQ(csvimport::outcomeText(outcome), "Zaimportowano 1 sprzedaży, pominięto 0.");
}

// What is not a CSV export of sales is refused with a message saying what it is instead.
TEST_F(SalesImportTest, FileThatIsNotCsvIsRefusedWithAClearMessage) {
  const QString noSeparators =
      "To nie jest plik CSV: w pliku nie ma pól rozdzielonych średnikiem, przecinkiem ani tabulatorem.";
  const struct {
    const char* name;
    QByteArray bytes;
    QString message;
  } files[] = {
      {"empty", " \r\n", "Plik jest pusty."},
      {"picture", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       "To nie jest plik CSV: plik nie zawiera tekstu, tylko dane binarne."},
      {"spreadsheet", QByteArray("PK\x03\x04\x14\0\x06\0", 8),
       "To nie jest plik CSV, tylko archiwum ZIP (na przykład arkusz XLSX lub ODS). Zapisz go w arkuszu jako CSV i "
       "wczytaj ten plik."},
      {"old spreadsheet", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",
       "To nie jest plik CSV, tylko arkusz w starym formacie Excela (XLS). Zapisz go w arkuszu jako CSV i wczytaj "
       "ten plik."},
      {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n",
       "To nie jest plik CSV, tylko dokument PDF. Pobierz ze sklepu lub banku eksport CSV."},
      {"UTF-16",
       QByteArray("\xFF\xFE"
                  "D\0a\0",
                  6),
       "Plik jest zapisany w UTF-16. Zapisz go jako CSV w UTF-8 lub Windows-1250."},
      {"text without separators", "Lista zakupów\nkawa\nherbata\n", noSeparators},
      {"a letter with commas", "Dzień dobry, przesyłam zestawienie.\nPozdrawiam, Jan Kowalski\n",
       "To nie jest plik CSV ze sprzedażą: nie ma w nim nagłówka z nazwami kolumn ani kolumny z datami."},
      {"header alone", "Data;Produkt;Cena\r\n", "Plik nie zawiera żadnego wiersza ze sprzedażą."},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const Result<csvimport::LoadedFile> loaded = csvimport::readFile(f.bytes);
    EXPECT_EQ(loaded.messages(), QStringList{f.message});
  }
}
