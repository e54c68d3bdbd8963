/*
 * Checks the FA(3) e-invoice XML the application builds for invoices and correcting invoices. Each
 * test issues sales into a fresh database and asks for the XML. Where the schema files are
 * present, it validates that XML against the Ministry's FA(3) schema and reads it back by element
 * paths. The figures in the XML are compared with the cells of the HTML table the document prints.
 * Fa3Schema is a lazily built singleton that also swaps libxml2's entity loader, so REQUIRE_SCHEMA
 * must run before any validation. Tests that only compare bytes or refusal messages run even
 * without the schema.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <string>

#include "base/app_paths.h"
#include "base/errors.h"
#include "base/file_write.h"
#include "base/money.h"
#include "buildinfo.h"
#include "fixtures.h"
#include "sale/corrections/correction_document.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/documents/document_terms.h"
#include "sale/documents/fa3_invoice.h"
#include "sale/documents/sale_document.h"
#include "sale/ksef/ksef_invoices.h"
#include "store/correction_documents_store.h"
#include "store/documents_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

// The FA(3) e-invoice of an invoice as issued: valid against the Ministry's schema, with the figures
// of its PDF, and refused with the reason when it cannot be one.
namespace {

// Resolved against the source tree at build time, so the schema is looked up beside the checkout
// and a missing folder only skips the schema tests.
const QString kSchemaFolder = QStringLiteral(TALLYROOK_SOURCE_DIR "/../shared/ksef/faktury/schemy/FA");
const QString kSchemaFile = kSchemaFolder + QStringLiteral("/schemat_FA(3)_v1-0E.xsd");
// The base types' public address, which the schema imports; the files lie in bazowe/.
const std::string kBaseTypesUrl = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2022/01/05/eD/DefinicjeTypy/";

// libxml2's loader as it was before localLoader was installed; localLoader forwards every request
// to it, so it must be set before the first schema parse.
xmlExternalEntityLoader g_defaultLoader = nullptr;

// Turns any address under kBaseTypesUrl into the same relative path under bazowe/, so the schema's
// imports resolve from disk. Every other address passes through unchanged, and a null url is
// treated as an empty address.
xmlParserInputPtr localLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  const std::string address = url ? url : "";
  if (address.rfind(kBaseTypesUrl, 0) == 0) {
    const std::string local =
        (kSchemaFolder + QStringLiteral("/bazowe/")).toStdString() + address.substr(kBaseTypesUrl.size());
    return g_defaultLoader(local.c_str(), id, context);
  }
  return g_defaultLoader(url, id, context);
}

// Structured-error callback: the user pointer is the QStringList given in errors(), and each
// message is appended without its trailing newline.
void collectError(void* errors, const xmlError* error) {
  static_cast<QStringList*>(errors)->append(QString::fromUtf8(error->message).trimmed());
}

// The FA(3) schema, read once, with its imports taken from the files beside it.
class Fa3Schema {
 public:
  // Function-local static, so the schema file is parsed at most once per test binary, on the first
  // REQUIRE_SCHEMA or ExpectValid.
  static Fa3Schema& instance() {
    static Fa3Schema schema;
    return schema;
  }
  // False when the schema file is missing or failed to parse; errors() is only reached after
  // REQUIRE_SCHEMA has checked this.
  bool loaded() const { return schema_ != nullptr; }
  // Every complaint the schema has about the XML; none for a valid document.
  QStringList errors(const QByteArray& xml) {
    QStringList found;
    // XML_PARSE_NONET keeps the instance document from fetching anything over the network while it
    // is parsed.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), "fa3.xml", nullptr, XML_PARSE_NONET);
    // Parse failure is reported as a single complaint, so callers testing for an empty list treat
    // malformed XML as invalid.
    if (!doc) return {QStringLiteral("not well-formed XML")};
    xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(schema_);
    xmlSchemaSetValidStructuredErrors(context, reinterpret_cast<xmlStructuredErrorFunc>(collectError), &found);
    // A failed validation that produced no callback message still yields one entry, so a non-empty
    // list is the only signal callers need.
    if (xmlSchemaValidateDoc(context, doc) != 0 && found.isEmpty()) found << QStringLiteral("invalid");
    xmlSchemaFreeValidCtxt(context);
    xmlFreeDoc(doc);
    return found;
  }

 private:
  // When the schema file is absent, the constructor returns before touching the global loader,
  // leaving schema_ null and libxml2 unchanged.
  Fa3Schema() {
    if (!QFileInfo::exists(kSchemaFile)) return;
    xmlInitParser();
    g_defaultLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(localLoader);
    // Parsing the schema pulls in its imports, which go through localLoader; this is why the
    // loader swap above must come first.
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(kSchemaFile.toLocal8Bit().constData());
    schema_ = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
  }
  xmlSchemaPtr schema_ = nullptr;
};

// Reading the XML back, by element paths under the root ("Fa/P_15").
class Fa3Reader {
 public:
  // Namespace processing is on so that root() can report namespaceURI and localName; without it
  // both would be empty.
  explicit Fa3Reader(const QByteArray& xml) { ok_ = static_cast<bool>(doc_.setContent(xml, true)); }
  bool ok() const { return ok_; }
  // Each path step takes the first child of that name. A missing step yields a null element, and
  // later steps stay null, so text() of an absent path is an empty string rather than an error.
  QDomElement element(const QString& path) const {
    QDomElement e = doc_.documentElement();
    for (const QString& name : path.split(u'/')) e = e.firstChildElement(name);
    return e;
  }
  QString text(const QString& path) const { return element(path).text(); }
  bool has(const QString& path) const { return !element(path).isNull(); }
  // Formatted as "namespace|localName" so one comparison checks both the namespace and the element
  // name.
  QString root() const { return doc_.documentElement().namespaceURI() + u'|' + doc_.documentElement().localName(); }
  // Each element of that name under Fa, in order.
  std::vector<QDomElement> rows(const QString& name = QStringLiteral("FaWiersz")) const {
    std::vector<QDomElement> found;
    for (QDomElement e = element(QStringLiteral("Fa")).firstChildElement(name); !e.isNull();
         e = e.nextSiblingElement(name))
      found.push_back(e);
    return found;
  }
  // "Name=value" of every element holding text under the one given, depth first, named by the
  // path below it: "TerminPlatnosci/Termin=2026-01-24".
  static QStringList leaves(const QDomElement& parent, const QString& prefix = QString()) {
    QStringList out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
      const QString name = prefix + e.localName();
      if (e.firstChildElement().isNull())
        out << name + u'=' + e.text();
      else
        out << leaves(e, name + u'/');
    }
    return out;
  }

 private:
  QDomDocument doc_;
  bool ok_ = false;
};

// The rows as a document's HTML prints them: the cells of each <tr>.
std::vector<QStringList> billCells(const QString& rows) {
  std::vector<QStringList> cells;
  static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
  for (auto it = row.globalMatch(rows); it.hasNext();) {
    QString inner = it.next().captured(1);
    inner.remove(QRegularExpression(QStringLiteral("^<td[^>]*>|</td>$")));
    cells.push_back(inner.split(QStringLiteral("</td><td>")));
  }
  return cells;
}

// Converts the bill's Polish decimal comma to the XML's decimal point, for example "29,98" to
// "29.98". It works on a copy because replace changes its target.
QString point(const QString& polish) {
  return QString(polish).replace(u',', u'.');
}

// One fixed creation moment for every call, so two builds of the same document can be compared
// byte for byte.
const QDateTime kCreated(QDate(2026, 1, 20), QTime(9, 30, 15), Qt::UTC);
// Both NIPs have ten digits; the refusal test shows that a shorter seller NIP is rejected.
constexpr qint64 kSellerNip = 5260250274;
constexpr qint64 kBuyerNip = 7740001454;

// Skips the test itself, not just a helper, when the Ministry's schema is not beside the tree.
#define REQUIRE_SCHEMA()                                                                            \
  if (!Fa3Schema::instance().loaded())                                                              \
  GTEST_SKIP() << "the FA(3) schema is not at " << kSchemaFile.toStdString()

// Every test starts from a new database holding the seller's lines, NIP, place of issue and bank
// account. Settings written in a test persist only until the next test's SetUp.
class Fa3InvoiceTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
    // CRLF-separated lines: the first becomes the seller's Nazwa, the second AdresL1 and the third
    // AdresL2, as the first test's seller checks show.
    WriteSetting(QStringLiteral("Jan Nowak Usługi\r\nul. Długa 5\r\n00-001 Warszawa\r\n"), QStringLiteral("Seller"));
    WriteSetting(QString::number(kSellerNip), QStringLiteral("Seller_NIP"));
    WriteSetting(QStringLiteral("Warszawa"), QStringLiteral("Doc_City"));
    WriteSetting(QStringLiteral("61109010140000071219812874"), QStringLiteral("Bank_Account"));
  }
  struct Sale {
    QDate day;
    qint64 price;     // grosz
    // 1000 is one unit, so 1500 is 1.5 and 333 is 0.333.
    qint64 quantity;  // thousandths
    const char* unit;
    QString product;
    qint64 nip = kBuyerNip;
  };
  // The sales on one document of that kind, issued on that day with those terms; its id.
  static int Issue(const std::vector<Sale>& sales, const QString& buyer, const QDate& day,
                   const std::optional<store::PaymentTerms>& terms,
                   store::DocumentKind kind = store::DocumentKind::Invoice) {
    std::vector<qint64> ids;
    for (const Sale& s : sales)
      ids.push_back(store::recordSale(
          {enc::dateToSeconds(s.day), s.price, s.quantity, 0, s.nip, s.product, QString::fromUtf8(s.unit)}));
    const store::AssignOutcome outcome = store::assignSaleDocument(buyer, enc::dateToSeconds(day), ids, terms, kind);
    EXPECT_TRUE(outcome.documentId.has_value());
    return outcome.documentId.value_or(0);
  }
  // The fixed QDate is the same issue day every test passes to Issue. The "transfer already paid"
  // case expects this date as DataZaplaty, whereas paid cash, card and BLIK cases expect the sale
  // day.
  static store::PaymentTerms Terms(const char* method, bool paid, std::optional<QDate> due = std::nullopt) {
    const Result<store::PaymentTerms> terms =
        paymentTerms(QString::fromUtf8(method), paid, due, QDate(2026, 1, 15), std::nullopt);
    EXPECT_TRUE(terms.ok()) << terms.messages().join('\n').toStdString();
    return terms.ok() ? *terms : store::PaymentTerms{};
  }
  // Returns empty bytes on refusal after recording a failure, so a following ExpectValid or
  // Fa3Reader reports the problem instead of crashing.
  static QByteArray Xml(int id) {
    const Result<QByteArray> xml = fa3Xml(id, kCreated);
    EXPECT_TRUE(xml.ok()) << xml.messages().join('\n').toStdString();
    return xml.ok() ? *xml : QByteArray();
  }
  static void ExpectValid(const QByteArray& xml) {
    const QStringList errors = Fa3Schema::instance().errors(xml);
    // The whole XML is printed with the schema's complaints, so a failure shows the offending
    // element.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString() << "\n" << xml.toStdString();
  }
};

}  // namespace

// One table of invoices: each validates, says what the document says, and carries the figures the
// bill prints, row by row and in total, to the grosz.
TEST_F(Fa3InvoiceTest, InvoicesValidateAndCarryTheBillsFigures) {
  REQUIRE_SCHEMA();
  // 13 characters of prefix plus 480 gives 493, under the 512-character limit that the refusal
  // test shows for the seller's name.
  const QString longName = QStringLiteral("Spółdzielnia ") + QString(480, QChar(u'Ż'));  // 493 characters
  // Every XML special character appears here; escaping is checked by the fact that reading the XML
  // back returns this exact text.
  const QString escaped = QStringLiteral("R&D <Ala> \"Kot\" 'Nowak' & syn");
  struct Case {
    const char* what;
    QString buyer;
    std::vector<Sale> sales;
    std::optional<store::PaymentTerms> terms;
    QString city;
    const char* total;     // P_15, worked out by hand
    QString buyerName;     // Podmiot2's Nazwa
    // The buyer text's first line is the name, the second becomes AdresL1, and the rest are joined
    // with ", " into AdresL2. In the card case, the last two lines give "00-950 Kraków, Polska". A
    // "NIP:" line is left out, and a text with only a name has no Adres.
    QString buyerAddress;  // "AdresL1|AdresL2"; empty for no Adres
    const char* saleDays;  // P_6, or the rows' P_6A joined by ' '
    QStringList payment;   // Platnosc's leaves
  } cases[] = {
      {"one sale paid in cash",
       "Firma Kowalski\r\nul. Polna 1\r\n",
       {{QDate(2026, 1, 10), 1250, 1000, "szt.", "Kawa"}},
       Terms("gotówka", true),
       "Warszawa",
       "12.50",
       "Firma Kowalski",
       "ul. Polna 1|",
       "2026-01-10",
       {"Zaplacono=1", "DataZaplaty=2026-01-10", "FormaPlatnosci=1"}},
      {"several sales, 1,5 kg among them, by card",
       "Firma Kowalski\r\nul. Polna 1\r\n00-950 Kraków\r\nPolska\r\n",
       {{QDate(2026, 1, 10), 1999, 1500, "kg", "Kawa"},
        {QDate(2026, 1, 10), 400, 2000, "szt.", "Śruby"},
        {QDate(2026, 1, 10), 1234, 333, "godz.", "Porada"}},
       Terms("karta", true),
       "Warszawa",
       "42.08",  // 29,98 + 8,00 + 4,10: each row's fraction of a grosz dropped
       "Firma Kowalski",
       "ul. Polna 1|00-950 Kraków, Polska",
       "2026-01-10",
       {"Zaplacono=1", "DataZaplaty=2026-01-10", "FormaPlatnosci=2"}},
      {"a transfer due, to the seller's account",
       "Firma Kowalski\r\nNIP: 774-000-14-54\r\nul. Polna 1\r\n",
       {{QDate(2026, 1, 12), 10000, 1000, "usł.", "Projekt"}},
       Terms("przelew", false, QDate(2026, 1, 29)),
       "Warszawa",
       "100.00",
       "Firma Kowalski",
       "ul. Polna 1|",
       "2026-01-12",
       {"TerminPlatnosci/Termin=2026-01-29", "FormaPlatnosci=6", "RachunekBankowy/NrRB=61109010140000071219812874"}},
      {"a transfer already paid",
       "Firma Kowalski\r\n",
       {{QDate(2026, 1, 12), 5, 1000, "szt.", "Guzik"}},
       Terms("przelew", true, QDate(2026, 1, 29)),
       "Warszawa",
       "0.05",
       "Firma Kowalski",
       "",
       "2026-01-12",
       {"Zaplacono=1", "DataZaplaty=2026-01-15", "FormaPlatnosci=6",
        "RachunekBankowy/NrRB=61109010140000071219812874"}},
      {"BLIK, no place of issue",
       "Firma Kowalski\r\nul. Polna 1\r\n",
       {{QDate(2026, 1, 14), 2500, 1000, "szt.", "Bilet"}},
       Terms("BLIK", true),
       "",
       "25.00",
       "Firma Kowalski",
       "ul. Polna 1|",
       "2026-01-14",
       {"Zaplacono=1", "DataZaplaty=2026-01-14", "FormaPlatnosci=7"}},
      {"long names",
       longName + "\r\n" + QString(500, QChar(u'a')) + "\r\n",
       {{QDate(2026, 1, 10), 100, 1000, "szt.", QString(512, QChar(u'ś'))}},
       Terms("gotówka", true),
       "Warszawa",
       "1.00",
       longName,
       QString(500, QChar(u'a')) + u'|',
       "2026-01-10",
       {"Zaplacono=1", "DataZaplaty=2026-01-10", "FormaPlatnosci=1"}},
      {"characters XML must escape",
       escaped + "\r\n<ul. \"Polna\" & 'Boczna'>\r\n",
       {{QDate(2026, 1, 10), 700, 1000, "<szt>", escaped}},
       Terms("gotówka", false),
       QStringLiteral("Łódź & <okolice>"),
       "7.00",
       escaped,
       "<ul. \"Polna\" & 'Boczna'>|",
       "2026-01-10",
       {"FormaPlatnosci=1"}},
      {"sale days that differ, paid at the last",
       "Firma Kowalski\r\n",
       {{QDate(2026, 1, 10), 1000, 1000, "szt.", "Kawa"}, {QDate(2026, 1, 12), 2000, 500, "kg", "Herbata"}},
       Terms("gotówka", true),
       "Warszawa",
       "20.00",
       "Firma Kowalski",
       "",
       "2026-01-10 2026-01-12",
       {"Zaplacono=1", "DataZaplaty=2026-01-12", "FormaPlatnosci=1"}},
      {"issued without terms",
       "Firma Kowalski\r\n",
       {{QDate(2026, 1, 10), 1000, 3000, "szt.", "Kawa"}},
       std::nullopt,
       "Warszawa",
       "30.00",
       "Firma Kowalski",
       "",
       "2026-01-10",
       {}},
  };
  // Cases share one database, so each case issues a new document with the next id. Doc_City is
  // rewritten every time because the BLIK case sets it empty and later cases expect a city again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSetting(c.city, QStringLiteral("Doc_City"));
    const int id = Issue(c.sales, c.buyer, QDate(2026, 1, 15), c.terms);
    const QByteArray xml = Xml(id);
    ExpectValid(xml);
    const Fa3Reader read(xml);
    ASSERT_TRUE(read.ok());

    // kFa3Namespace comes from the invoice header, so this checks the element name and its
    // namespace together.
    EXPECT_EQ(read.root(), kFa3Namespace + "|Faktura");
    EXPECT_EQ(read.text("Podmiot1/DaneIdentyfikacyjne/NIP"), QString::number(kSellerNip));
    EXPECT_EQ(read.text("Podmiot1/DaneIdentyfikacyjne/Nazwa"), "Jan Nowak Usługi");
    EXPECT_EQ(read.text("Podmiot1/Adres/AdresL1"), "ul. Długa 5");
    EXPECT_EQ(read.text("Podmiot1/Adres/AdresL2"), "00-001 Warszawa");
    EXPECT_EQ(read.text("Podmiot2/DaneIdentyfikacyjne/NIP"), QString::number(kBuyerNip));
    EXPECT_EQ(read.text("Podmiot2/DaneIdentyfikacyjne/Nazwa"), c.buyerName);
    const QString& address = c.buyerAddress;
    EXPECT_EQ(read.has("Podmiot2/Adres"), !address.isEmpty());
    if (!address.isEmpty()) {
      EXPECT_EQ(read.text("Podmiot2/Adres/KodKraju"), "PL");
      EXPECT_EQ(read.text("Podmiot2/Adres/AdresL1") + u'|' + read.text("Podmiot2/Adres/AdresL2"), address);
    }

    EXPECT_EQ(read.text("Fa/P_1"), "2026-01-15");
    EXPECT_EQ(read.text("Fa/P_2"), QStringLiteral("%1/2026").arg(id));
    // With an empty city, P_1M is absent and its text reads as empty, so the next line holds in
    // both cases.
    EXPECT_EQ(read.has("Fa/P_1M"), !c.city.isEmpty());
    EXPECT_EQ(read.text("Fa/P_1M"), c.city);
    EXPECT_EQ(read.text("Fa/RodzajFaktury"), "VAT");

    // The figures: the bill's, row by row, and its total.
    const DetailRows bill = BuildDetailRows(id);
    const std::vector<QStringList> printed = billCells(bill.rows);
    const std::vector<QDomElement> rows = read.rows();
    ASSERT_EQ(rows.size(), c.sales.size());
    ASSERT_EQ(printed.size(), c.sales.size());
    QStringList days;
    for (size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(r);
      // Six printed cells per row: cell 0 is compared with NrWierszaFa, and cells 3, 4 and 5 with
      // P_8B, P_9A and P_11.
      ASSERT_EQ(printed[r].size(), 6);
      const QDomElement& row = rows[r];
      EXPECT_EQ(row.firstChildElement("NrWierszaFa").text(), printed[r][0]);
      EXPECT_EQ(row.firstChildElement("P_7").text(), c.sales[r].product);
      EXPECT_EQ(row.firstChildElement("P_8A").text(), QString::fromUtf8(c.sales[r].unit));
      EXPECT_EQ(row.firstChildElement("P_8B").text(), point(printed[r][3]));
      EXPECT_EQ(row.firstChildElement("P_9A").text(), point(printed[r][4]));
      EXPECT_EQ(row.firstChildElement("P_11").text(), point(printed[r][5]));
      EXPECT_EQ(row.firstChildElement("P_12").text(), "zw");
      // A row carries P_6A only when the sale days differ; otherwise the single Fa/P_6 is used,
      // added below after the row days.
      if (!row.firstChildElement("P_6A").isNull()) days << row.firstChildElement("P_6A").text();
    }
    EXPECT_EQ(read.text("Fa/P_15"), QString::fromUtf8(c.total));
    EXPECT_EQ(read.text("Fa/P_15"), point(money::fixedText(bill.totalGrosz, money::kGroszDecimals)));
    // Every line is exempt (P_12 "zw"), so the exempt-sales sum P_13_7 must equal the whole total.
    EXPECT_EQ(read.text("Fa/P_13_7"), read.text("Fa/P_15"));
    if (read.has("Fa/P_6")) days << read.text("Fa/P_6");
    EXPECT_EQ(days.join(u' '), QString::fromUtf8(c.saleDays));
    // The expected leaves fix both which payment elements appear and their order. With no terms
    // there is no Platnosc element, and its null element yields an empty list.
    EXPECT_EQ(Fa3Reader::leaves(read.element("Fa/Platnosc")), c.payment);
  }
}

// The header names the form, the moment it was made, in UTC, and the program that made it; the
// annotations say an exempt sale with its legal basis. The same document made at the same moment
// gives the same bytes, which are what the file keeps.
TEST_F(Fa3InvoiceTest, HeaderAnnotationsAndTheFileKeepTheBytes) {
  REQUIRE_SCHEMA();
  const int id = Issue({{QDate(2026, 1, 10), 1250, 1000, "szt.", "Kawa"}}, "Firma\r\n", QDate(2026, 1, 15),
                       Terms("gotówka", true));
  // Made at 10:30:15 at UTC+01:00.
  const QDateTime created(QDate(2026, 1, 20), QTime(10, 30, 15), Qt::OffsetFromUTC, 3600);
  const Result<QByteArray> xml = fa3Xml(id, created);
  ASSERT_TRUE(xml.ok());
  ExpectValid(*xml);
  const Fa3Reader read(*xml);
  const QDomElement form = read.element("Naglowek/KodFormularza");
  EXPECT_EQ(form.text(), "FA");
  EXPECT_EQ(form.attribute("kodSystemowy"), "FA (3)");
  EXPECT_EQ(form.attribute("wersjaSchemy"), "1-0E");
  EXPECT_EQ(read.text("Naglowek/WariantFormularza"), "3");
  EXPECT_EQ(read.text("Naglowek/DataWytworzeniaFa"), "2026-01-20T09:30:15Z");
  // The generator name is followed by the build's version string, so this line follows the build
  // without being edited.
  EXPECT_EQ(read.text("Naglowek/SystemInfo"), QStringLiteral("Tallyrook ") + QString::fromLatin1(buildinfo::kVersion));
  EXPECT_EQ(read.text("Fa/KodWaluty"), "PLN");
  EXPECT_EQ(read.text("Podmiot2/JST"), "2");
  EXPECT_EQ(read.text("Podmiot2/GV"), "2");
  EXPECT_EQ(Fa3Reader::leaves(read.element("Fa/Adnotacje")),
            QStringList({"P_16=2", "P_17=2", "P_18=2", "P_18A=2", "Zwolnienie/P_19=1",
                         "Zwolnienie/P_19A=art. 113 ust. 1 ustawy o VAT", "NoweSrodkiTransportu/P_22N=1", "P_23=2",
                         "PMarzy/P_PMarzyN=1"}));

  // Building again at the same moment must give identical bytes, which is what lets a written file
  // be compared later.
  EXPECT_EQ(fa3Xml(id, created).value(), *xml);
  // The invoice's sale leads to its file, which is written with these bytes.
  const Result<ksef::Target> target = ksef::targetOfSale(store::allSales()[0].id);
  ASSERT_TRUE(target.ok()) << target.messages().join('\n').toStdString();
  const QString path = target->xmlPath;
  EXPECT_EQ(path, DocumentsDir() + QStringLiteral("f_%1_2026.xml").arg(id));
  files::writeFile(path, *xml);
  EXPECT_EQ(ReadBytes(path), *xml);
  // An unknown document id throws AppError, whereas the refusals in the refusal test return a
  // failed Result with messages.
  EXPECT_THROW(fa3Xml(999, created), AppError);
}

// The exemption's basis is the setting's text when it has one, the small-business exemption else.
TEST_F(Fa3InvoiceTest, TheExemptionBasisComesFromTheSettings) {
  REQUIRE_SCHEMA();
  const int id =
      Issue({{QDate(2026, 1, 10), 1250, 1000, "szt.", "Kawa"}}, "Firma\r\n", QDate(2026, 1, 15), std::nullopt);
  // The loop never deletes the row, so the no-row case must come first; later cases replace the
  // value in place.
  const struct {
    std::optional<const char*> setting;  // nothing: no row at all
    const char* basis;
  } cases[] = {
      {std::nullopt, "art. 113 ust. 1 ustawy o VAT"},
      {"", "art. 113 ust. 1 ustawy o VAT"},
      {"  ", "art. 113 ust. 1 ustawy o VAT"},
      {"art. 43 ust. 1 pkt 19 ustawy o VAT", "art. 43 ust. 1 pkt 19 ustawy o VAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.basis);
    if (c.setting) {
      WriteTransaction transaction;
      DbQuery->setSql("INSERT OR REPLACE INTO Settings (Name, Value) VALUES ('Ksef_Exemption_Basis', :Value)");
      DbQuery->bindText("Value", QString::fromUtf8(*c.setting));
      DbQuery->exec();
      transaction.commit();
    }
    const QByteArray xml = Xml(id);
    ExpectValid(xml);
    EXPECT_EQ(Fa3Reader(xml).text("Fa/Adnotacje/Zwolnienie/P_19A"), QString::fromUtf8(c.basis));
  }
}

// The invoice keeps the seller it was issued with: later changes of the settings change nothing.
TEST_F(Fa3InvoiceTest, TheSellerIsTheOneTheInvoiceWasIssuedWith) {
  // No schema validation is done here, so this test runs without the schema files.
  const int id =
      Issue({{QDate(2026, 1, 10), 1250, 1000, "szt.", "Kawa"}}, "Firma\r\n", QDate(2026, 1, 15), std::nullopt);
  const QByteArray before = Xml(id);
  WriteSetting(QStringLiteral("9512345675"), QStringLiteral("Seller_NIP"));
  WriteSetting(QStringLiteral("Inna Firma\r\nul. Krótka 2\r\n"), QStringLiteral("Seller"));
  WriteSetting(QStringLiteral("Kraków"), QStringLiteral("Doc_City"));
  // Same bytes after changing the seller's NIP, name and city: the document keeps the seller data
  // it was issued with, and kCreated fixes the creation stamp.
  EXPECT_EQ(Xml(id), before);
  EXPECT_EQ(Fa3Reader(before).text("Podmiot1/DaneIdentyfikacyjne/NIP"), QString::number(kSellerNip));
  // The next invoice takes the new ones.
  const int next =
      Issue({{QDate(2026, 1, 10), 1250, 1000, "szt.", "Kawa"}}, "Firma\r\n", QDate(2026, 1, 15), std::nullopt);
  const Fa3Reader read(Xml(next));
  EXPECT_EQ(read.text("Podmiot1/DaneIdentyfikacyjne/NIP"), "9512345675");
  EXPECT_EQ(read.text("Podmiot1/DaneIdentyfikacyjne/Nazwa"), "Inna Firma");
  EXPECT_EQ(read.text("Fa/P_1M"), "Kraków");
}

// What keeps a document from being an e-invoice is said, every reason, and nothing is made.
TEST_F(Fa3InvoiceTest, ADocumentThatCannotBeAnEInvoiceIsRefusedWithTheReason) {
  // The schema is never loaded here because every case is refused before any XML exists.
  struct Case {
    const char* what;
    const char* sellerNip;
    QString seller;
    qint64 buyerNip;
    store::DocumentKind kind;
    QStringList messages;
  } cases[] = {
      {"no seller's NIP",
       "",
       "Jan Nowak\r\nul. Długa 5\r\n",
       kBuyerNip,
       store::DocumentKind::Invoice,
       {kMsgNoSellerNip}},
      {"no buyer's NIP",
       "5260250274",
       "Jan Nowak\r\nul. Długa 5\r\n",
       0,
       store::DocumentKind::Invoice,
       {kMsgNoBuyerNip}},
      {"neither",
       "",
       "Jan Nowak\r\nul. Długa 5\r\n",
       0,
       store::DocumentKind::Invoice,
       {kMsgNoSellerNip, kMsgNoBuyerNip}},
      {"a NIP of too few digits",
       "5260250",
       "Jan Nowak\r\nul. Długa 5\r\n",
       kBuyerNip,
       store::DocumentKind::Invoice,
       {"NIP sprzedawcy 5260250 nie jest poprawnym numerem NIP: e-faktura wymaga 10 cyfr."}},
      {"a seller without an address",
       "5260250274",
       "Jan Nowak\r\n\r\n",
       kBuyerNip,
       store::DocumentKind::Invoice,
       {"Brak adresu sprzedawcy: wpisz go w danych sprzedawcy pod nazwą."}},
      {"no seller at all",
       "5260250274",
       "",
       kBuyerNip,
       store::DocumentKind::Invoice,
       {"Brak nazwy sprzedawcy: wpisz ją w pierwszym wierszu danych sprzedawcy."}},
      {"a name beyond the schema's 512 characters",
       "5260250274",
       QString(513, QChar(u'x')) + "\r\nul. Długa 5\r\n",
       kBuyerNip,
       store::DocumentKind::Invoice,
       {"Nazwa sprzedawcy jest za długa do e-faktury: ma 513 znaków, a zmieści się najwyżej 512."}},
      {"a bill",
       "5260250274",
       "Jan Nowak\r\nul. Długa 5\r\n",
       kBuyerNip,
       store::DocumentKind::Bill,
       {"Dokument %1 jest rachunkiem: e-fakturę (XML) tworzy się tylko dla faktury."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both seller settings are rewritten each time, so no case inherits the previous case's
    // faults.
    WriteSetting(QString::fromUtf8(c.sellerNip), QStringLiteral("Seller_NIP"));
    WriteSetting(c.seller, QStringLiteral("Seller"));
    Sale sale{QDate(2026, 1, 10), 1250, 1000, "szt.", "Kawa", c.buyerNip};
    // The buyer text has no address line, so the only faults are the ones each case sets up.
    const int id = Issue({sale}, "Firma\r\n", QDate(2026, 1, 15), std::nullopt, c.kind);
    const Result<QByteArray> xml = fa3Xml(id, kCreated);
    EXPECT_FALSE(xml.ok());
    QStringList expected = c.messages;
    for (QString& m : expected)
      if (m.contains(QStringLiteral("%1"))) m = m.arg(QStringLiteral("%1/2026").arg(id));
    // The whole list is compared, so "neither" must report the seller's NIP before the buyer's and
    // add nothing else.
    EXPECT_EQ(xml.messages(), expected);
  }
}

// The schema check itself refuses what the schema forbids, so the passes above mean something.
TEST_F(Fa3InvoiceTest, TheSchemaCheckRefusesABrokenInvoice) {
  REQUIRE_SCHEMA();
  const int id =
      Issue({{QDate(2026, 1, 10), 1250, 1000, "szt.", "Kawa"}}, "Firma\r\n", QDate(2026, 1, 15), std::nullopt);
  const QByteArray xml = Xml(id);
  ExpectValid(xml);
  // Each entry swaps one exact piece of the valid XML for something the schema forbids; the
  // replacement must be the only fault in the document.
  const std::pair<const char*, const char*> breaks[] = {
      {"<P_15>12.50</P_15>", "<P_15>12,50</P_15>"},   // a decimal comma
      {"<P_2>", "<P_2x>"},                            // an unknown element
      {"<P_12>zw</P_12>", "<P_12>zwolnione</P_12>"},  // a rate the schema does not know
      {"<RodzajFaktury>VAT</RodzajFaktury>", ""},     // a required element missing
  };
  for (const auto& [from, to] : breaks) {
    SCOPED_TRACE(from);
    QByteArray broken = xml;
    // Confirms the original text appears exactly as serialized (1250 grosz as "12.50"), so the
    // replacement really changes the document.
    ASSERT_TRUE(broken.contains(from));
    broken.replace(from, to);
    // The closing tag must be renamed too; otherwise the XML is not well-formed and is refused for
    // that reason rather than by the schema.
    if (QByteArray(to) == "<P_2x>") broken.replace("</P_2>", "</P_2x>");
    EXPECT_FALSE(Fa3Schema::instance().errors(broken).isEmpty());
  }
}

// The correcting invoice: KOR with its reason, the corrected invoice's date, number and KSeF number
// (or the mark that it has none), and its line before and after, with the figures the correcting
// document prints.
TEST_F(Fa3InvoiceTest, ACorrectingInvoiceValidatesWithItsLinesBeforeAndAfter) {
  REQUIRE_SCHEMA();
  // The product name contains & and <, so the before and after lines also test escaping.
  const int invoice = Issue({{QDate(2026, 1, 10), 1999, 2500, "kg", "Kawa & <mielona>"}},
                            "Firma Kowalski\r\nul. Polna 1\r\n", QDate(2026, 1, 15), Terms("gotówka", true));
  const qint64 sale = store::allSales()[0].id;
  // Only one sale exists, so index 0 is the sale being corrected; the reason text contains
  // characters that XML must escape.
  const Result<qint64> correction =
      correctSale(sale, QDate(2026, 1, 20), 1000, QStringLiteral("zwrot <1 kg> & reklamacja"));
  ASSERT_TRUE(correction.ok()) << correction.messages().join('\n').toStdString();
  const std::optional<store::CorrectionDocument> d = store::correctionDocumentOfSale(*correction);
  ASSERT_TRUE(d);
  // The figures as the correcting document prints them: before, after, difference.
  const std::vector<QStringList> printed = billCells(correctionRows(*d));

  const struct {
    const char* ksefNumber;
    QStringList marks;  // DaneFaKorygowanej's leaves
  } cases[] = {
      {"", {"DataWystFaKorygowanej=2026-01-15", QStringLiteral("NrFaKorygowanej=%1/2026").arg(invoice), "NrKSeFN=1"}},
      {"5260250274-20260115-0A1B2C3D4E5F-7A",
       {"DataWystFaKorygowanej=2026-01-15", QStringLiteral("NrFaKorygowanej=%1/2026").arg(invoice), "NrKSeF=1",
        "NrKSeFFaKorygowanej=5260250274-20260115-0A1B2C3D4E5F-7A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ksefNumber);
    const Result<QByteArray> xml = fa3CorrectionXml(d->id, kCreated, QString::fromUtf8(c.ksefNumber));
    ASSERT_TRUE(xml.ok()) << xml.messages().join('\n').toStdString();
    ExpectValid(*xml);
    const Fa3Reader read(*xml);
    EXPECT_EQ(read.text("Fa/RodzajFaktury"), "KOR");
    EXPECT_EQ(read.text("Fa/PrzyczynaKorekty"), "zwrot <1 kg> & reklamacja");
    EXPECT_EQ(Fa3Reader::leaves(read.element("Fa/DaneFaKorygowanej")), c.marks);
    // P_2 of a correcting invoice is the correction document's own number, not the invoice's
    // "<id>/2026".
    EXPECT_EQ(read.text("Fa/P_2"), correctionDocumentNumber(*d));
    EXPECT_EQ(read.text("Fa/P_1"), "2026-01-20");
    EXPECT_EQ(read.text("Fa/P_6"), "2026-01-10");
    EXPECT_EQ(read.text("Podmiot1/DaneIdentyfikacyjne/NIP"), QString::number(kSellerNip));
    EXPECT_EQ(read.text("Podmiot2/DaneIdentyfikacyjne/NIP"), QString::number(kBuyerNip));
    EXPECT_EQ(read.text("Podmiot2/DaneIdentyfikacyjne/Nazwa"), "Firma Kowalski");

    const std::vector<QDomElement> rows = read.rows();
    ASSERT_EQ(rows.size(), 2u);
    // printed: "Przed korektą", the line before, "Po korekcie", the line after, the difference.
    ASSERT_EQ(printed.size(), 5u);
    // The first line is the state before the correction and carries StanPrzed=1; the second is the
    // state after and has no StanPrzed, whose text reads as empty.
    for (const auto& [row, cells, before] :
         {std::tuple{rows[0], printed[1], true}, std::tuple{rows[1], printed[3], false}}) {
      SCOPED_TRACE(before ? "before" : "after");
      EXPECT_EQ(row.firstChildElement("P_7").text(), "Kawa & <mielona>");
      EXPECT_EQ(row.firstChildElement("P_8B").text(), point(cells[3]));
      EXPECT_EQ(row.firstChildElement("P_9A").text(), point(cells[4]));
      EXPECT_EQ(row.firstChildElement("P_11").text(), point(cells[5]));
      EXPECT_EQ(row.firstChildElement("StanPrzed").text(), before ? "1" : "");
    }
    EXPECT_EQ(rows[0].firstChildElement("NrWierszaFa").text(), "1");
    EXPECT_EQ(rows[1].firstChildElement("NrWierszaFa").text(), "2");
    // The total is the last cell of the printed difference row, and it equals P_13_7 because every
    // line is exempt.
    EXPECT_EQ(read.text("Fa/P_15"), point(printed[4].last()));
    EXPECT_EQ(read.text("Fa/P_15"), "-19.99");
    EXPECT_EQ(read.text("Fa/P_13_7"), "-19.99");
  }

  // A string that is not a KSeF invoice number is refused with a message and produces no XML.
  EXPECT_EQ(fa3CorrectionXml(d->id, kCreated, QStringLiteral("1/2026")).messages(),
            QStringList{"„1/2026” nie jest numerem KSeF faktury."});
  // As with fa3Xml, an unknown correction id throws instead of returning messages.
  EXPECT_THROW(fa3CorrectionXml(999, kCreated, QString()), AppError);
}

// A correction of a bill is no correcting invoice.
TEST_F(Fa3InvoiceTest, ACorrectionOfABillIsNoCorrectingInvoice) {
  // The bill's id is kept so that the expected refusal can name it by number.
  const int bill = Issue({{QDate(2026, 1, 10), 1250, 2000, "szt.", "Kawa"}}, "Firma\r\n", QDate(2026, 1, 15),
                         std::nullopt, store::DocumentKind::Bill);
  const Result<qint64> correction =
      correctSale(store::allSales()[0].id, QDate(2026, 1, 20), 1000, QStringLiteral("zwrot"));
  ASSERT_TRUE(correction.ok());
  const std::optional<store::CorrectionDocument> d = store::correctionDocumentOfSale(*correction);
  ASSERT_TRUE(d);
  // The refusal names the corrected bill's number, "<bill id>/2026", not the correction's number.
  EXPECT_EQ(
      fa3CorrectionXml(d->id, kCreated, QString()).messages(),
      QStringList{
          QStringLiteral("Dokument %1/2026 jest rachunkiem: e-fakturę (XML) tworzy się tylko dla faktury.").arg(bill)});
}
