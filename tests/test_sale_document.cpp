/*
 * Tests how sale documents are rendered: detail rows and totals are read from the database, a bill
 * or invoice HTML template has its placeholders filled, and the result is passed to an external
 * converter that produces the PDF in the documents folder. Most tests swap the global converter
 * program for a copying script, so the "PDF" holds exactly the filled HTML and can be compared
 * byte for byte. Other tests run the real converter and check the layout with pdftotext. Tests
 * that change the global converter or the template folders put them back in TearDown, so every
 * test starts from the defaults. Two upgrade tests build an older schema step by step and check
 * that documents issued before the step keep their stored details.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <map>

#include "base/encodings.h"
#include "base/money.h"
#include "base/errors.h"
#include "fixtures.h"
#include "store/db_store.h"
#include "store/schema.h"
#include "sale/documents/document_terms.h"
#include "sale/documents/sale_document.h"
#include "store/documents_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {

// The buyer uses CRLF line ends, including after the last line; the expected output turns each
// break into "<br />", so this text ends with one as well.
const QString kBuyer = QStringLiteral("Jan Kowalski\r\nul. Długa 5, Łódź\r\n");

// The three sales of the example document: 10,00 + 2,50 + 0,05.
const QString kThreeRows = QStringLiteral(
    "<tr><td>1</td><td>Śruby &lt;M8&gt;</td><td>Sztuka</td><td>2,500</td><td>4,00</td><td>10,00</td></tr>"
    "<tr><td>2</td><td>R&amp;D</td><td>godz.</td><td>1,000</td><td>2,50</td><td>2,50</td></tr>"
    "<tr><td>3</td><td>Kawa</td><td>Sztuka</td><td>1,000</td><td>0,05</td><td>0,05</td></tr>");

}  // namespace

// Fixture with a fresh database, a seller and city in the settings, and one document holding three
// sales. A fourth sale belongs to no document, so the expected rows must leave it out.
class SaleDocumentTest : public DataFolderTest {
 protected:
  // Each row from AddSale stores its total as given rather than computing it, so the expected row
  // values are exactly the totals passed here.
  void SetUp() override {
    DataFolderTest::SetUp();
    // templates_ is an empty temporary folder; a test fills it and points the template lookup at
    // it when it needs its own templates.
    ASSERT_TRUE(templates_.isValid());
    // pdfConverterProgram is global and tests overwrite it, so it is saved here and restored in
    // TearDown.
    savedConverter_ = pdfConverterProgram;
    CreateFreshDatabase();
    // The quotes and CRLFs in the seller text let the tests check that it is printed as "&quot;"
    // and "<br />".
    WriteSetting(QStringLiteral("Firma \"Ala\" Nowak\r\nul. Krótka 1\r\n00-001 Warszawa\r\n"),
                 QStringLiteral("Seller"));
    WriteSetting(QStringLiteral("Łódź"), QStringLiteral("Doc_City"));
    documentId_ = AddDocument(kBuyer, QDate(2025, 4, 2));
    AddSale(documentId_, "Śruby <M8>", 400, 2500, "Sztuka", 1000);
    // Doc_ID 0 ties this sale to no document; it sits between two sales of the document to show
    // that rows follow the document's sales only and keep their numbering 1, 2, 3.
    AddSale(0, "Herbata", 700, 1000, "Sztuka", 700);
    AddSale(documentId_, "R&D", 250, 1000, "godz.", 250);
    AddSale(documentId_, "Kawa", 5, 1000, "Sztuka", 5);
  }
  void TearDown() override {
    // Resetting the template folders to nullopt brings back the default lookup, which starts at
    // the current directory.
    pdfConverterProgram = savedConverter_;
    setTemplateFolders(std::nullopt);
    DataFolderTest::TearDown();
  }

  // Inserts a document through raw SQL, with no stored issuer or payment terms, and returns its
  // id, taken as the largest id in the table.
  int AddDocument(const QString& buyer, const QDate& date) {
    DbQuery->setSql(QStringLiteral("INSERT INTO sale_document (Buyer, Date) VALUES (:Buyer, :Date)"));
    DbQuery->bindText(QStringLiteral("Buyer"), buyer);
    DbQuery->bindInt64(QStringLiteral("Date"), enc::dateToSeconds(date));
    DbQuery->exec();
    // Commits straight away, so the code under test reads the row through its own queries.
    DbTransaction->commit();
    DbQuery->setSql(QStringLiteral("select max(id) from sale_document"));
    DbQuery->open();
    const int id = static_cast<int>(DbQuery->asInt64(0));
    DbQuery->close();
    return id;
  }
  // Inserts a sale with its stored total passed in: amount in grosz, quantity in thousandths, so
  // 400 and 2500 mean 4,00 × 2,500.
  void AddSale(int documentId, const char* product, qint64 amount, qint64 quantity, const char* unit, qint64 total) {
    DbQuery->setSql(
        QStringLiteral("INSERT INTO sale (Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID) "
                       "VALUES (:Date, :Amount, :Quantity, :Unit, :Total, 'zw', :Product, 5260250274, :Doc)"));
    DbQuery->bindInt64(QStringLiteral("Date"), enc::dateToSeconds(QDate(2025, 3, 31)));
    DbQuery->bindInt64(QStringLiteral("Amount"), amount);
    DbQuery->bindInt64(QStringLiteral("Quantity"), quantity);
    DbQuery->bindText(QStringLiteral("Unit"), QString::fromUtf8(unit));
    DbQuery->bindInt64(QStringLiteral("Total"), total);
    DbQuery->bindText(QStringLiteral("Product"), QString::fromUtf8(product));
    DbQuery->bindInt64(QStringLiteral("Doc"), documentId);
    DbQuery->exec();
    DbTransaction->commit();
  }
  // Lists only files, sorted by name, so tests can require that no HTML or partial PDF is left
  // beside the documents.
  QStringList DocumentFiles() const { return QDir(DocumentsDir()).entryList(QDir::Files, QDir::Name); }

  // Per-test template folder; it is removed when the fixture is destroyed.
  QTemporaryDir templates_;
  QString savedConverter_;
  // Id of the document made in SetUp; it has three sales totalling 1255 grosz.
  int documentId_ = 0;
};

// Detail rows number the lines from 1, escape <, > and & in user text, print quantities with three
// decimals and money with two, and sum the stored totals: 1000 + 250 + 5 = 1255 grosz, shown as
// 12,55.
TEST_F(SaleDocumentTest, DetailRowsAndTotal) {
  const DetailRows three = BuildDetailRows(documentId_);
  EXPECT_EQ(three.rows, kThreeRows);
  EXPECT_EQ(money::fixedText(three.totalGrosz, 2), QStringLiteral("12,55"));

  const int single = AddDocument(QStringLiteral("B\r\n"), QDate(2025, 5, 1));
  // 1999 grosz × 1,500 gives 2998,5, but the row prints the stored total of 2999 as 29,99, so the
  // value column comes from Amount_Total.
  AddSale(single, "Kawa", 1999, 1500, "kg", 2999);
  EXPECT_EQ(BuildDetailRows(single).rows,
            QStringLiteral("<tr><td>1</td><td>Kawa</td><td>kg</td><td>1,500</td><td>19,99</td><td>29,99</td></tr>"));
  // A document id with no sales gives an empty rows string rather than an error.
  EXPECT_EQ(BuildDetailRows(999).rows, QString());

  // The header reads back the buyer text and the date exactly as they were stored.
  const std::optional<store::SaleDocumentHeader> record = ReadSaleDocument(documentId_);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->buyer, kBuyer);
  EXPECT_EQ(record->date, enc::dateToSeconds(QDate(2025, 4, 2)));
  EXPECT_FALSE(ReadSaleDocument(999).has_value());
}

// The copying "converter" hands back exactly the HTML that was written.
TEST_F(SaleDocumentTest, FilledHtmlKeepsBomLineEndsAndEscapesUserText) {
  // The UTF-8 byte order mark is put only in the bill template, to show that it is passed through
  // to the output when present and never added when absent.
  const QByteArray bom("\xEF\xBB\xBF");
  const QByteArray lines[] = {
      "<html><body>",
      "<h1>Rachunek nr {DOCUMENT_ID}</h1>",
      "<p>{city}, {Doc_Date} / {TRANSACTION_DATE}</p>",
      "<div>{SELLER_DATA}</div><div>{BUYER_DATA}</div>",
      "<table>{TRANSACTION_DETAILS_ROW}</table>",
      "<p>{TOTAL_D} | {total_s}</p>",
      "  a line without placeholders & {UNKNOWN} ",
      "</body></html>",
  };
  // Mixed line ends and no break after the last line.
  const QByteArray ends[] = {"\r\n", "\n", "\r", "\r\n", "\n", "\r\n", "\r\n", ""};
  // Joins the lines with mixed CR, LF and CRLF ends; the expected body has CRLF after every line,
  // including the last, which had no break at all.
  QByteArray tpl;
  for (size_t i = 0; i < std::size(lines); ++i) tpl += lines[i] + ends[i];
  // The bill template (r_) starts with the BOM and the invoice template (f_) does not; both have
  // the same body.
  WriteBytes(templates_.filePath("r_template.dat"), bom + tpl);
  WriteBytes(templates_.filePath("f_template.dat"), tpl);
  setTemplateFolders(QStringList{templates_.path()});
  // The copying converter writes the HTML it receives to the PDF path, so the file holds exactly
  // the filled template.
  pdfConverterProgram = copyingConverter(templates_.path());

  // Placeholders match without regard to case ({city}, {Doc_Date}, {total_s}); unknown ones such
  // as {UNKNOWN}, and a bare "&" in the template, are left untouched. The number is the id
  // followed by /2025, and the total in words reads "dwanaście PLN 55/100" for 12,55.
  const QString expectedBody = QStringLiteral(
                                   "<html><body>\r\n"
                                   "<h1>Rachunek nr %1/2025</h1>\r\n"
                                   "<p>Łódź, 2025-04-02 / 2025-03-31</p>\r\n"
                                   "<div>Firma &quot;Ala&quot; Nowak<br />ul. Krótka 1<br />00-001 Warszawa<br /></div>"
                                   "<div>Jan Kowalski<br />ul. Długa 5, Łódź<br /></div>\r\n"
                                   "<table>%2</table>\r\n"
                                   "<p>12,55 | dwanaście PLN 55/100</p>\r\n"
                                   "  a line without placeholders & {UNKNOWN} \r\n"
                                   "</body></html>\r\n")
                                   .arg(documentId_)
                                   .arg(kThreeRows);

  // The second argument is the transaction date printed at {TRANSACTION_DATE}; the document's own
  // date, 2025-04-02, fills {Doc_Date}.
  const QString bill = renderSaleDocument(documentId_, enc::dateToSeconds(QDate(2025, 3, 31)));
  // The function returns the path of the PDF it wrote: r_<id>_2025.pdf for a bill.
  EXPECT_EQ(bill, DocumentsDir() + QStringLiteral("r_%1_2025.pdf").arg(documentId_));
  EXPECT_EQ(ReadBytes(bill), bom + expectedBody.toUtf8());

  // Issued as an invoice, the same document takes the invoice's template and name.
  markInvoice(documentId_);
  // After markInvoice the same id renders from f_template.dat into f_<id>_2025.pdf, and the output
  // has no BOM because that template has none.
  const QString invoice = renderSaleDocument(documentId_, enc::dateToSeconds(QDate(2025, 3, 31)));
  EXPECT_EQ(invoice, DocumentsDir() + QStringLiteral("f_%1_2025.pdf").arg(documentId_));
  EXPECT_EQ(ReadBytes(invoice), expectedBody.toUtf8());

  // Both PDFs remain and nothing else does; sorted by name, the f_ file comes before the r_ file.
  EXPECT_EQ(DocumentFiles(), (QStringList{QFileInfo(invoice).fileName(), QFileInfo(bill).fileName()}));
}

// Uses the default templates and the default converter program, so a real PDF comes out.
TEST_F(SaleDocumentTest, RealConversionWithTheShippedBillTemplate) {
  const QString expectedPdf = DocumentsDir() + QStringLiteral("r_%1_2025.pdf").arg(documentId_);
  // A stale file already sits at the target path; rendering has to replace it, not fail or pick
  // another name.
  WriteBytes(expectedPdf, "left from an earlier rendering");

  // Two passes show that a repeated rendering reuses the same path and leaves only the PDF, with
  // no intermediate HTML.
  for (int pass = 0; pass < 2; ++pass) {
    const QString pdf = renderSaleDocument(documentId_, enc::dateToSeconds(QDate(2025, 3, 31)));
    ASSERT_EQ(pdf, expectedPdf);
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
    EXPECT_EQ(DocumentFiles(), QStringList{QFileInfo(pdf).fileName()}) << "no HTML may be left";
  }

  QProcess pdftotext;
  // The -layout text lets the test look for each printed value; "-" sends the text to standard
  // output.
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), expectedPdf, QStringLiteral("-")});
  // Waits up to 60 000 ms for the process to finish.
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  // User text must come out unescaped in the PDF, for example "<M8>" and "R&D", which shows that
  // the HTML escaping was decoded by the converter rather than printed literally.
  for (const QString& expected :
       {QStringLiteral("Rachunek nr %1/2025").arg(documentId_), QStringLiteral("Jan Kowalski"),
        QStringLiteral("ul. Długa 5, Łódź"), QStringLiteral("Firma \"Ala\" Nowak"), QStringLiteral("Śruby <M8>"),
        QStringLiteral("R&D"), QStringLiteral("12,55"), QStringLiteral("dwanaście PLN 55/100"),
        QStringLiteral("2025-04-02"), QStringLiteral("2025-03-31"), QStringLiteral("do wystawienia rachunku")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

  // Every word lies at least 15 mm (42.5 pt) inside the A4 page's edges.
  QProcess boxes;
  // -bbox prints every word with its box in points; y grows downwards from the top of the page.
  boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), expectedPdf, QStringLiteral("-")});
  ASSERT_TRUE(boxes.waitForFinished(60000));
  const QString xml = QString::fromUtf8(boxes.readAllStandardOutput());
  const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
  const QRegularExpressionMatch size = page.match(xml);
  ASSERT_TRUE(size.hasMatch());
  // An A4 page is about 595 × 842 points; a tolerance of 1 allows for rounding in the output.
  EXPECT_NEAR(size.captured(1).toDouble(), 595.0, 1.0);
  EXPECT_NEAR(size.captured(2).toDouble(), 842.0, 1.0);
  // 15 mm = 15 / 25.4 inch × 72 pt ≈ 42.52 pt.
  const double margin = 15.0 / 25.4 * 72.0;
  // This pattern picks up only the four coordinates; the word text is not needed here.
  const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re");
  int words = 0;
  // The counter advances once per match, so after the loop words equals the number of boxes
  // checked.
  for (auto it = word.globalMatch(xml); it.hasNext(); ++words) {
    const QRegularExpressionMatch m = it.next();
    EXPECT_GE(m.captured(1).toDouble(), margin);
    EXPECT_GE(m.captured(2).toDouble(), margin);
    EXPECT_LE(m.captured(3).toDouble(), 595.0 - margin);
    EXPECT_LE(m.captured(4).toDouble(), 842.0 - margin);
  }
  // More than 20 matches shows that the pattern actually found the words, so the margin checks did
  // not pass on empty output.
  EXPECT_GT(words, 20);
}

// A rendering that fails says so in Polish, leaves neither the HTML nor a partial PDF, and never
// touches the document an earlier rendering made.
TEST_F(SaleDocumentTest, AFailedRenderingKeepsTheEarlierDocumentAndLeavesNothingBehind) {
  // The id is kept as a 64-bit value, the parameter type renderSaleDocument takes, as the
  // out-of-range case at the end also shows.
  const qint64 id = documentId_;
  // An earlier PDF with known bytes; every failure below must leave it present and unchanged.
  const QString earlier = DocumentsDir() + QStringLiteral("r_%1_2025.pdf").arg(documentId_);
  WriteBytes(earlier, "%PDF-1.4 from an earlier rendering");
  // The last two arguments are the HTML and the PDF.
  const QString lastTwo = QStringLiteral(R"(for a; do html="$pdf"; pdf="$a"; done; )");
  // Each case sets a converter and names how the AppError text has to begin.
  struct Case {
    const char* what;
    QString converter;
    const char* message;  // how the error text begins
  } cases[] = {
      {"a converter that is not there", "tallyrook-no-such-converter",
       "Failed to execute tallyrook-no-such-converter : "},
      {"a converter that writes nothing", "true", "Nie udało się utworzyć pliku PDF"},
      {"a converter that writes a little, then fails",
       writeConverterScript(templates_.path(), lastTwo + R"(printf '%%PDF-1.4 half' > "$pdf"; exit 1)", "fails.sh"),
       "Konwerter PDF zakończył pracę z błędem (kod 1)."},
      {"a converter that dies",
       writeConverterScript(templates_.path(), lastTwo + R"(printf '%%PDF-1.4 half' > "$pdf"; kill -SEGV $$)",
                            "dies.sh"),
       "Konwerter PDF przerwał pracę"},
  };
  // The same document is rendered once with each converter; each attempt must throw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The missing program gives the QProcess start-up message; "true" exits 0 and writes nothing;
    // the scripts write half a PDF and then exit with code 1 or kill themselves with SIGSEGV. The
    // error messages tell these apart.
    pdfConverterProgram = c.converter;
    try {
      renderSaleDocument(id, enc::dateToSeconds(QDate(2025, 3, 31)));
      ADD_FAILURE() << "the rendering must fail";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.message))) << e.what();
    }
    // After every failure, only the earlier PDF is left: no HTML and no half-written PDF.
    EXPECT_EQ(DocumentFiles(), QStringList{QFileInfo(earlier).fileName()});
    EXPECT_EQ(ReadBytes(earlier), "%PDF-1.4 from an earlier rendering");
  }

  // At this point the temporary folder holds only the two scripts, so r_template.dat cannot be
  // found there.
  setTemplateFolders(QStringList{templates_.path()});
  try {
    renderSaleDocument(id, enc::dateToSeconds(QDate(2025, 3, 31)));
    ADD_FAILURE() << "a missing template must fail";
  } catch (const AppError& e) {
    // The error names the template file by its bare name.
    EXPECT_TRUE(e.text().startsWith(QStringLiteral("Unable to open file \"r_template.dat\": "))) << e.what();
  }
  setTemplateFolders(std::nullopt);

  // An id with no document throws AppError and writes nothing.
  EXPECT_THROW(renderSaleDocument(999, enc::dateToSeconds(QDate(2025, 3, 31))), AppError);
  // 2147483648 is one past the largest 32-bit int; it has to be rejected with AppError like any
  // other unknown id.
  EXPECT_THROW(renderSaleDocument(2147483648LL, enc::dateToSeconds(QDate(2025, 3, 31))), AppError);
  // Even after all the failures above, the documents folder holds only the earlier PDF.
  EXPECT_EQ(DocumentFiles(), QStringList{QFileInfo(earlier).fileName()});
}

// Runs without the fixture; it sets and resets the template folders itself.
TEST(SaleDocumentTemplate, FindsTheFirstFolderHoldingTheFile) {
  QTemporaryDir first, second;
  // Opening for writing creates an empty file, and an empty file is enough for the lookup to find
  // it.
  QFile(second.filePath("r_template.dat")).open(QIODevice::WriteOnly);
  // The folders are searched in list order; at first only the second one holds the file.
  setTemplateFolders(QStringList{first.path(), second.path()});
  // The result is an absolute path.
  EXPECT_EQ(findTemplateFile(QStringLiteral("r_template.dat")),
            QFileInfo(second.filePath("r_template.dat")).absoluteFilePath());
  // Once the first folder also has the file, it wins.
  QFile(first.filePath("r_template.dat")).open(QIODevice::WriteOnly);
  EXPECT_EQ(findTemplateFile(QStringLiteral("r_template.dat")),
            QFileInfo(first.filePath("r_template.dat")).absoluteFilePath());
  // A file found in no folder gives an empty string.
  EXPECT_EQ(findTemplateFile(QStringLiteral("f_template.dat")), QString());
  setTemplateFolders(std::nullopt);
  // With the folders reset, the first folder searched is the current directory.
  EXPECT_EQ(templateFolders().value(0), QDir::currentPath());
  // The shipped templates are found without any set-up, whatever the current folder.
  EXPECT_FALSE(findTemplateFile(QStringLiteral("r_template.dat")).isEmpty());
  EXPECT_FALSE(findTemplateFile(QStringLiteral("f_template.dat")).isEmpty());
}

// Text a user typed is printed as typed, even where it reads like a placeholder.
TEST_F(SaleDocumentTest, PlaceholdersTypedIntoUserFieldsPrintLiterally) {
  // Every placeholder name is typed into the seller, the city, the buyer, and a sale's product and
  // unit.
  const QStringList placeholders = {"{DOCUMENT_ID}",
                                    "{CITY}",
                                    "{DOC_DATE}",
                                    "{TRANSACTION_DATE}",
                                    "{SELLER_DATA}",
                                    "{BUYER_DATA}",
                                    "{TRANSACTION_DETAILS_ROW}",
                                    "{TOTAL_D}",
                                    "{total_s}"};
  // The names are joined by spaces, so typed is one string holding them all.
  const QString typed = placeholders.join(' ');
  WriteSetting(typed, QStringLiteral("Seller"));
  WriteSetting(typed, QStringLiteral("Doc_City"));
  const int id = AddDocument(typed, QDate(2025, 4, 2));
  // Passing typed as both product and unit puts it in the detail row twice.
  AddSale(id, typed.toUtf8().constData(), 100, 1000, typed.toUtf8().constData(), 100);

  // This template uses only the placeholders whose values are user text, plus the transaction date
  // as a marker at the end.
  WriteBytes(templates_.filePath("r_template.dat"),
             "{CITY}|{SELLER_DATA}|{BUYER_DATA}|{TRANSACTION_DETAILS_ROW}|{TRANSACTION_DATE}\n");
  setTemplateFolders(QStringList{templates_.path()});
  pdfConverterProgram = copyingConverter(templates_.path());
  const QString html = QString::fromUtf8(ReadBytes(renderSaleDocument(id, enc::dateToSeconds(QDate(2025, 3, 31)))));
  // Every typed field carries the typed text once, and nothing else was put in its place.
  EXPECT_EQ(html.count(typed), 5) << html.toStdString();
  // The ending shows that the transaction date was the last thing filled in and that the line end
  // became CRLF.
  EXPECT_TRUE(html.endsWith("|2025-03-31\r\n")) << html.toStdString();
  // {DOC_DATE} inside the typed text was not replaced by the document's date.
  EXPECT_FALSE(html.contains("2025-04-02"));
  EXPECT_FALSE(html.contains("dwa"));
}

// A fraction of a grosz is dropped from every row as the sales list drops it, so the rows add up to
// the total, the total in figures says what the words say, and "Sumuj" over the same sales agrees.
TEST_F(SaleDocumentTest, FiguresWordsRowsAndTheListAgree) {
  // A sale as passed to recordSale, which computes the stored total itself.
  struct Sale {
    qint64 amount, quantity;  // grosz, thousandths
  };
  // Per case, the expected value column, total in figures and total in words.
  struct Case {
    std::vector<Sale> sales;
    const char* rows;  // the value column, row by row
    const char* total;
    const char* words;
  } cases[] = {
      {{{1999, 1500}}, "29,98", "29,98", "dwadzieścia dziewięć PLN 98/100"},
      {{{1999, 1500}, {1999, 1500}, {5, 1000}}, "29,98 29,98 0,05", "60,01", "sześćdziesiąt PLN 1/100"},
      {{{1234, 333}, {1, 500}, {3, 333}}, "4,10 0,00 0,00", "4,10", "cztery PLN 10/100"},
  };
  // The pipes separate rows, total in figures and total in words, so the test can check each one.
  WriteBytes(templates_.filePath("r_template.dat"), "{TRANSACTION_DETAILS_ROW}|{TOTAL_D}|{TOTAL_S}\n");
  setTemplateFolders(QStringList{templates_.path()});
  pdfConverterProgram = copyingConverter(templates_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    const int id = AddDocument(kBuyer, QDate(2025, 4, 2));
    // Sum of the stored totals as the sales list keeps them; it must match the printed total.
    money::GroszSum listed = 0;
    for (const Sale& s : c.sales) {
      // The argument is read as date, amount, quantity, two zero fields, product and unit.
      store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), s.amount, s.quantity, 0, 0, "Kawa", "Sztuka"});
      // This relies on allSales() listing the sale just recorded first.
      SetSaleDocument(store::allSales()[0].id, id);
      listed += store::allSales()[0].totalGrosz;
    }
    const QString html = QString::fromUtf8(ReadBytes(renderSaleDocument(id, enc::dateToSeconds(QDate(2025, 4, 1)))));
    QStringList values;
    // Splitting on "</tr>" gives one piece per row; the text after the last "<td>" in each piece
    // is that row's value cell.
    for (const QString& row : html.split("</tr>", Qt::SkipEmptyParts))
      if (row.contains("<td>")) values << row.section("<td>", -1).remove("</td>");
    EXPECT_EQ(values.join(' '), QString::fromUtf8(c.rows));
    EXPECT_TRUE(html.contains(QString("|%1|%2").arg(QString::fromUtf8(c.total), QString::fromUtf8(c.words))))
        << html.toStdString();
    EXPECT_EQ(money::fixedText(listed, 2), QString::fromUtf8(c.total));
  }
}

// The payment terms print through their own placeholders, with the account in force at issue; a
// template without them renders as before, terms or not.
TEST_F(SaleDocumentTest, PaymentTermsOnTheBill) {
  // Account number in force when the following documents are issued.
  WriteSetting(QStringLiteral("61109010140000071219812874"), QStringLiteral("Bank_Account"));
  // Each case sets a payment method and whether it is paid, and gives the expected text of the
  // three payment placeholders.
  struct Case {
    const char* method;
    bool paid;
    const char* printed;  // {PAYMENT_METHOD}|{PAYMENT_DUE}|{BANK_ACCOUNT}
  } cases[] = {
      {"gotówka", true, "Forma płatności: gotówka<br />Zapłacono gotówką||"},
      {"gotówka", false, "Forma płatności: gotówka||"},
      {"karta", true, "Forma płatności: karta<br />Zapłacono||"},
      {"BLIK", true, "Forma płatności: BLIK<br />Zapłacono||"},
      {"przelew", false,
       "Forma płatności: przelew|Termin płatności: 2025-04-16|Numer rachunku: 61 1090 1014 0000 0712 1981 2874"},
  };
  WriteBytes(templates_.filePath("r_template.dat"), "{PAYMENT_METHOD}|{PAYMENT_DUE}|{BANK_ACCOUNT}");
  // The invoice template has no payment placeholders, so invoices with terms must render only the
  // buyer.
  WriteBytes(templates_.filePath("f_template.dat"), "<p>{BUYER_DATA}</p>");
  setTemplateFolders(QStringList{templates_.path()});
  pdfConverterProgram = copyingConverter(templates_.path());
  // Id of the last bill, which was issued by transfer; it is rendered again after the account
  // setting changes.
  qint64 lastBill = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // A new sale for each case, since a sale is assigned to one document here.
    store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 100, 1000, 0, 0, "Kawa", "Sztuka"});
    const Result<store::PaymentTerms> terms =
        paymentTerms(QString::fromUtf8(c.method), c.paid, QDate(2025, 4, 16), QDate(2025, 4, 2), std::nullopt);
    ASSERT_TRUE(terms.ok());
    // assignSaleDocument stores the terms with the document and returns its new id.
    const store::AssignOutcome issued = store::assignSaleDocument(kBuyer, enc::dateToSeconds(QDate(2025, 4, 2)),
                                                                  {store::allSales()[0].id}, *terms);
    ASSERT_TRUE(issued.documentId.has_value());
    const qint64 id = *issued.documentId;
    // The template has no line break, yet the output ends in CRLF.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(renderSaleDocument(id, enc::dateToSeconds(QDate(2025, 4, 1))))),
              QString::fromUtf8(c.printed) + "\r\n");
    lastBill = id;
    // The same terms on an invoice print through the invoice's template.
    store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 100, 1000, 0, 0, "Kawa", "Sztuka"});
    const store::AssignOutcome invoice = store::assignSaleDocument(
        kBuyer, enc::dateToSeconds(QDate(2025, 4, 2)), {store::allSales()[0].id}, *terms, store::DocumentKind::Invoice);
    ASSERT_TRUE(invoice.documentId.has_value());
    EXPECT_EQ(
        QString::fromUtf8(ReadBytes(renderSaleDocument(*invoice.documentId, enc::dateToSeconds(QDate(2025, 4, 1))))),
        "<p>Jan Kowalski<br />ul. Długa 5, Łódź<br /></p>\r\n");
  }
  // The account a document was issued with stays on it.
  WriteSetting(QStringLiteral("27114020040000300201355387"), QStringLiteral("Bank_Account"));
  // The stored account, not the setting written just before, is printed.
  const QString last =
      QString::fromUtf8(ReadBytes(renderSaleDocument(lastBill, enc::dateToSeconds(QDate(2025, 4, 1)))));
  EXPECT_TRUE(last.contains("61 1090 1014 0000 0712 1981 2874")) << last.toStdString();
  // A document issued without terms prints none.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(renderSaleDocument(documentId_, enc::dateToSeconds(QDate(2025, 3, 31))))),
            "||\r\n");
}

// The shipped bill prints the terms where a reader looks for them, below the total.
TEST_F(SaleDocumentTest, RealConversionPrintsTheTransferTerms) {
  // The account number has to show in the PDF, grouped as on the bill.
  WriteSetting(QStringLiteral("61109010140000071219812874"), QStringLiteral("Bank_Account"));
  // 12345 grosz × 1,000 gives a total of 123,45, spelled "sto dwadzieścia trzy PLN 45/100".
  store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 12345, 1000, 0, 0, "Kawa", "Sztuka"});
  const Result<store::PaymentTerms> terms =
      paymentTerms(QStringLiteral("przelew"), false, QDate(2025, 4, 16), QDate(2025, 4, 2), std::nullopt);
  ASSERT_TRUE(terms.ok());
  const store::AssignOutcome issued =
      store::assignSaleDocument(kBuyer, enc::dateToSeconds(QDate(2025, 4, 2)), {store::allSales()[0].id}, *terms);
  ASSERT_TRUE(issued.documentId.has_value());
  const QString pdf = renderSaleDocument(*issued.documentId, enc::dateToSeconds(QDate(2025, 4, 1)));
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  // The positions in the layout text show the order on the page: the payment method must come
  // after the total in words.
  const qsizetype total = text.indexOf(QStringLiteral("sto dwadzieścia trzy PLN 45/100"));
  const qsizetype method = text.indexOf(QStringLiteral("Forma płatności: przelew"));
  EXPECT_GE(total, 0) << text.toStdString();
  EXPECT_GT(method, total) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Termin płatności: 2025-04-16"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Numer rachunku: 61 1090 1014 0000 0712 1981 2874"))) << text.toStdString();
  // An unpaid transfer prints no paid line.
  EXPECT_FALSE(text.contains(QStringLiteral("Zapłacono")));
}

// The note under the total prints where the template asks for it, as typed, and nothing at all
// when there is none; each document keeps the note in force when it was issued, its duplicate too,
// whatever the setting says later. A template without the place renders without the note.
TEST_F(SaleDocumentTest, EachDocumentPrintsTheNoteItWasIssuedWith) {
  // The bill template shows the total, the note and the duplicate mark; the invoice template has
  // no note placeholder.
  WriteBytes(templates_.filePath("r_template.dat"), "{TOTAL_D}|{DOCUMENT_NOTE}|{DUPLICATE_MARK}");
  WriteBytes(templates_.filePath("f_template.dat"), "<p>{TOTAL_D}</p>");
  setTemplateFolders(QStringList{templates_.path()});
  pdfConverterProgram = copyingConverter(templates_.path());
  // Each sale in this test is worth 100 grosz, so every document's total is 1,00.
  const qint64 saleDay = enc::dateToSeconds(QDate(2025, 4, 1));
  const struct {
    const char* note;
    const char* printed;  // at {DOCUMENT_NOTE}
  } cases[] = {
      {"", ""},
      {"  \r\n ", ""},
      {"Sprzedawca zwolniony z VAT na podstawie art. 113 ust. 1 ustawy o VAT.",
       "<div class=\"note\">Sprzedawca zwolniony z VAT na podstawie art. 113 ust. 1 ustawy o VAT.</div>"},
      {"Uwaga <b> & {TOTAL_D}\r\ndruga linia", "<div class=\"note\">Uwaga &lt;b&gt; &amp; {TOTAL_D}<br />druga linia</div>"},
  };
  // Ids of the bills and of the invoices, one of each per case, in case order.
  std::vector<qint64> issued, invoices;
  for (const auto& c : cases) {
    // The note setting is written before each pair is issued, so each document stores the note in
    // force at that moment.
    WriteSetting(QString::fromUtf8(c.note), QStringLiteral("Document_Note"));
    for (const store::DocumentKind kind : {store::DocumentKind::Bill, store::DocumentKind::Invoice}) {
      store::recordSale({saleDay, 100, 1000, 0, 0, "Kawa", "Sztuka"});
      const store::AssignOutcome outcome = store::assignSaleDocument(kBuyer, enc::dateToSeconds(QDate(2025, 4, 2)),
                                                                     {store::allSales()[0].id}, std::nullopt, kind);
      ASSERT_TRUE(outcome.documentId.has_value());
      (kind == store::DocumentKind::Bill ? issued : invoices).push_back(*outcome.documentId);
    }
  }
  // A later note must not reach documents issued before it.
  WriteSetting(QStringLiteral("Uwaga wpisana później"), QStringLiteral("Document_Note"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].note);
    const QString printed = QString::fromUtf8(cases[i].printed);
    // A plain rendering leaves {DUPLICATE_MARK} empty.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(renderSaleDocument(issued[i], saleDay))), "1,00|" + printed + "|\r\n");
    // A third argument makes a duplicate: the note stays the one stored at issue, and the mark is
    // filled with a div of class "duplicate".
    const QString duplicate = QString::fromUtf8(ReadBytes(renderSaleDocument(issued[i], saleDay, QDate(2026, 12, 14))));
    EXPECT_TRUE(duplicate.startsWith("1,00|" + printed + "|<div class=\"duplicate\">")) << duplicate.toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadBytes(renderSaleDocument(invoices[i], saleDay))), "<p>1,00</p>\r\n");
  }
  // A document made outside the program, without the issuer stored, shows today's details.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(renderSaleDocument(documentId_, saleDay))),
            "12,55|<div class=\"note\">Uwaga wpisana później</div>|\r\n");
}

// The shipped bill and invoice through the real converter: the note stands under the total and
// above the payment lines, inside the margins; a duplicate's mark is as large as the title.
TEST_F(SaleDocumentTest, RealConversionPrintsTheNoteUnderTheTotalAndALargeDuplicateMark) {
  // The account and a long note are set so the shipped templates print both the note and the
  // transfer lines.
  WriteSetting(QStringLiteral("61109010140000071219812874"), QStringLiteral("Bank_Account"));
  WriteSetting(QStringLiteral("Sprzedaż w ramach działalności nierejestrowanej (art. 5 ust. 1 ustawy Prawo "
                              "przedsiębiorców)."),
               QStringLiteral("Document_Note"));
  const Result<store::PaymentTerms> terms =
      paymentTerms(QStringLiteral("przelew"), false, QDate(2025, 4, 16), QDate(2025, 4, 2), std::nullopt);
  ASSERT_TRUE(terms.ok());
  // The same 15 mm margin in points as above, about 42.52.
  const double margin = 15.0 / 25.4 * 72.0;
  // The same checks run on the bill and on the invoice, each rendered as a duplicate.
  for (const bool invoice : {false, true}) {
    const QString title = invoice ? QStringLiteral("Faktura") : QStringLiteral("Rachunek");
    SCOPED_TRACE(title.toStdString());
    store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 12345, 1000, 0, 0, "Kawa", "Sztuka"});
    const store::AssignOutcome issued =
        store::assignSaleDocument(kBuyer, enc::dateToSeconds(QDate(2025, 4, 2)), {store::allSales()[0].id}, *terms,
                                  invoice ? store::DocumentKind::Invoice : store::DocumentKind::Bill);
    ASSERT_TRUE(issued.documentId.has_value());
    const QString pdf =
        renderSaleDocument(*issued.documentId, enc::dateToSeconds(QDate(2025, 4, 1)), QDate(2026, 12, 14));
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(boxes.waitForFinished(60000));
    const QString xml = QString::fromUtf8(boxes.readAllStandardOutput());
    // Everything, including the note and the payment lines, has to fit on one page.
    EXPECT_EQ(xml.count(QStringLiteral("<page ")), 1);
    struct Box {
      double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
      double height() const { return yMax - yMin; }
    };
    // emplace keeps the first box found for each word, so later repeats of a word are ignored.
    std::map<QString, Box> first;  // the first box of each word
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(xml); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const Box box{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble()};
      first.emplace(m.captured(5), box);
      // Only the horizontal margins are checked here.
      EXPECT_GE(box.xMin, margin);
      EXPECT_LE(box.xMax, 595.0 - margin);
    }
    // ASSERT rather than EXPECT, because the comparisons below index the map and would otherwise
    // read default boxes.
    for (const char* expected : {"DUPLIKAT", "Słownie:", "nierejestrowanej", "przedsiębiorców).", "Forma"})
      ASSERT_TRUE(first.count(QString::fromUtf8(expected))) << expected << "\n" << xml.toStdString();
    ASSERT_TRUE(first.count(title));
    // The same font size gives the same box height.
    EXPECT_NEAR(first["DUPLIKAT"].height(), first[title].height(), 0.5);
    // The mark must be clearly larger than body text, more than 1.5 times the height of "Forma".
    EXPECT_GT(first["DUPLIKAT"].height(), 1.5 * first["Forma"].height());
    // y grows downwards, so the note's first word has to start below the "Słownie:" line and its
    // last word end above the payment lines.
    EXPECT_GT(first["nierejestrowanej"].yMin, first["Słownie:"].yMax);
    EXPECT_LT(first["przedsiębiorców)."].yMax, first["Forma"].yMin);
  }
}

// The step to version 4 on a file of version 3: documents issued before keep an empty note, the
// setting's row is there (empty) to be written, and the next document stores the note in force.
class DocumentNoteUpgradeTest : public DataFolderTest {};

// No issuer is stored for the document made by raw SQL in this test's fixture, so the upgrade test
// builds its own rows in the version 3 shape.
TEST_F(DocumentNoteUpgradeTest, AFileOfVersionThreeGetsTheNoteWithEarlierDocumentsWithout) {
  // The database is created without the schema steps applied, so the test can apply only some of
  // them.
  CreateFreshDatabase(false);
  std::vector<store::UpgradeStep> toVersion3;
  for (const store::UpgradeStep& step : store::upgradeSteps())
    if (step.version <= 3) toVersion3.push_back(step);
  // upgradeDatabase returns the version it reached, 3 here.
  ASSERT_EQ(store::upgradeDatabase(toVersion3), 3);
  WriteSetting(QStringLiteral("Firma Nowak\r\n"), QStringLiteral("Seller"));
  {
    WriteTransaction transaction;
    DbQuery->setSql(QStringLiteral("INSERT INTO sale_document (Buyer, Date) VALUES ('Jan', 0)"));
    DbQuery->exec();
    // The version 3 issuer table has no Note column, so the row lists only the document, seller
    // and city.
    DbQuery->setSql(QStringLiteral("INSERT INTO sale_document_issuer (Doc_ID, Seller, City) VALUES (1, 'Firma Nowak', 'Łódź')"));
    DbQuery->exec();
    transaction.commit();
  }
  // Before the step, reading the note setting gives an empty string.
  EXPECT_EQ(ReadSetting(QStringLiteral("Document_Note")), QString());

  // Without an argument, every remaining step runs up to the current version.
  EXPECT_EQ(store::upgradeDatabase(), store::currentSchemaVersion());
  EXPECT_GE(store::currentSchemaVersion(), 4);
  EXPECT_EQ(store::checkDatabaseFile().state, store::FileState::Ready);
  const std::optional<store::DocumentIssuer> earlier = store::documentIssuer(1);
  ASSERT_TRUE(earlier.has_value());
  EXPECT_EQ(earlier->seller, QStringLiteral("Firma Nowak"));
  EXPECT_EQ(earlier->city, QStringLiteral("Łódź"));
  // The document from before the step gets an empty note.
  EXPECT_EQ(earlier->note, QString());

  // The row exists, so the setting is stored, and the next document keeps it.
  WriteSetting(QStringLiteral("Sprzedawca zwolniony z VAT."), QStringLiteral("Document_Note"));
  // The write now sticks, since the step added the setting's row.
  EXPECT_EQ(ReadSetting(QStringLiteral("Document_Note")), QStringLiteral("Sprzedawca zwolniony z VAT."));
  const qint64 sale = store::recordSale({0, 100, 1000, 0, 0, "Kawa", "Sztuka"});
  const store::AssignOutcome next = store::assignSaleDocument(QStringLiteral("Jan"), 0, {sale});
  ASSERT_TRUE(next.documentId.has_value());
  // The new document stores the note in force, and the old one keeps its empty note.
  EXPECT_EQ(store::documentIssuer(*next.documentId)->note, QStringLiteral("Sprzedawca zwolniony z VAT."));
  EXPECT_EQ(store::documentIssuer(1)->note, QString());
}

// The invoice prints the seller's NIP it was issued with and the NIP of its sales, as the program
// shows NIPs; where there is none, nothing.
TEST_F(SaleDocumentTest, TheInvoicePrintsTheSellersNipAsIssuedAndTheBuyersFromItsSales) {
  // The invoice template prints only the seller's NIP and the buyer's NIP.
  WriteBytes(templates_.filePath("f_template.dat"), "{SELLER_NIP}|{BUYER_NIP}");
  setTemplateFolders(QStringList{templates_.path()});
  pdfConverterProgram = copyingConverter(templates_.path());
  // An empty seller NIP and a sale with buyer NIP 0 each print nothing in their field.
  const struct {
    const char* sellerNip;
    qint64 buyerNip;
    const char* printed;
  } cases[] = {
      {"5260250274", 7740001454, "5260250274|7740001454"},
      {"", 7740001454, "|7740001454"},
      {"5260250274", 0, "5260250274|"},
  };
  std::vector<qint64> issued;
  for (const auto& c : cases) {
    // The seller NIP setting is written before each invoice, so each stores its own value.
    WriteSetting(QString::fromUtf8(c.sellerNip), QStringLiteral("Seller_NIP"));
    const qint64 sale =
        store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 100, 1000, 0, c.buyerNip, "Kawa", "kg"});
    const store::AssignOutcome outcome = store::assignSaleDocument(kBuyer, enc::dateToSeconds(QDate(2025, 4, 2)),
                                                                   {sale}, std::nullopt, store::DocumentKind::Invoice);
    ASSERT_TRUE(outcome.documentId.has_value());
    issued.push_back(*outcome.documentId);
  }
  // A later NIP in the settings changes no invoice issued before.
  WriteSetting(QStringLiteral("9512345675"), QStringLiteral("Seller_NIP"));
  // The NIP stored at issue is printed, not the later setting.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].printed);
    EXPECT_EQ(QString::fromUtf8(ReadBytes(renderSaleDocument(issued[i], enc::dateToSeconds(QDate(2025, 4, 1))))),
              QString::fromUtf8(cases[i].printed) + "\r\n");
  }
}

// The step to version 6 on a file of version 5: documents issued before stay bills, issued without
// a seller's NIP; the NIP's row is there (empty) to be written, and the next document keeps its kind
// and the NIP in force.
class InvoiceKindUpgradeTest : public DataFolderTest {};

// Moves the schema to version 5, adds a document, then runs the step to version 6.
TEST_F(InvoiceKindUpgradeTest, AFileOfVersionFiveKeepsItsDocumentsAsBillsAndGetsTheSellersNip) {
  // The database is created without the schema steps applied, so the test can apply only some of
  // them.
  CreateFreshDatabase(false);
  std::vector<store::UpgradeStep> toVersion5;
  for (const store::UpgradeStep& step : store::upgradeSteps())
    if (step.version <= 5) toVersion5.push_back(step);
  // upgradeDatabase returns 5, the version of the last step passed in.
  ASSERT_EQ(store::upgradeDatabase(toVersion5), 5);
  {
    WriteTransaction transaction;
    DbQuery->setSql(QStringLiteral("INSERT INTO sale_document (Buyer, Date) VALUES ('Jan', 0)"));
    DbQuery->exec();
    DbQuery->setSql(QStringLiteral(
        "INSERT INTO sale_document_issuer (Doc_ID, Seller, City, Note) VALUES (1, 'Firma Nowak', 'Łódź', '')"));
    DbQuery->exec();
    transaction.commit();
  }
  WriteSetting(QStringLiteral("5260250274"), QStringLiteral("Seller_NIP"));
  // The setting write only updates an existing row, so before the step nothing is stored.
  EXPECT_EQ(ReadSetting(QStringLiteral("Seller_NIP")), QString()) << "no row to write before the step";

  EXPECT_EQ(store::upgradeDatabase(), store::currentSchemaVersion());
  EXPECT_GE(store::currentSchemaVersion(), 6);
  EXPECT_EQ(store::checkDatabaseFile().state, store::FileState::Ready);
  ASSERT_TRUE(store::saleDocument(1).has_value());
  // A document issued before the step is read back as a bill.
  EXPECT_EQ(store::saleDocument(1)->kind, store::DocumentKind::Bill);
  EXPECT_EQ(store::allDocuments().at(0).kind, store::DocumentKind::Bill);
  // An issuer without a stored NIP reads back as 0.
  EXPECT_EQ(store::documentIssuer(1)->sellerNip, 0);

  WriteSetting(QStringLiteral("5260250274"), QStringLiteral("Seller_NIP"));
  // After the step the setting's row exists, so the write is kept.
  EXPECT_EQ(ReadSetting(QStringLiteral("Seller_NIP")), QStringLiteral("5260250274"));
  const qint64 sale = store::recordSale({0, 100, 1000, 0, 0, "Kawa", "Sztuka"});
  const store::AssignOutcome next =
      store::assignSaleDocument(QStringLiteral("Jan"), 0, {sale}, std::nullopt, store::DocumentKind::Invoice);
  ASSERT_TRUE(next.documentId.has_value());
  EXPECT_EQ(store::saleDocument(*next.documentId)->kind, store::DocumentKind::Invoice);
  EXPECT_EQ(store::documentIssuer(*next.documentId)->sellerNip, 5260250274);
  EXPECT_EQ(store::documentIssuer(1)->sellerNip, 0);
  // allDocuments() lists the new invoice first, ahead of the older bill.
  EXPECT_EQ(store::allDocuments().at(0).kind, store::DocumentKind::Invoice);
}
