/*
 * Tests changing, deleting and correcting sales. A sale on no document is edited or deleted under
 * its own id, and each change is logged. A sale on a bill or invoice is locked, and only a
 * correction can take back part of its quantity: a new sale with a negative quantity, linked to
 * the original through `corrects`, with a correcting document numbered K/n/year. Every test starts
 * on a fresh database in a data folder. Kawa and SaleOnDocument build the standard sale and issue
 * it as document 1/2025. The rendering tests swap the template folders and the PDF converter, then
 * restore them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "base/app_paths.h"
#include "fixtures.h"
#include "sale/corrections/correction_document.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/documents/document_checks.h"
#include "sale/documents/sale_document.h"
#include "sale/limits/income_limits.h"
#include "store/correction_documents_store.h"
#include "store/documents_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {
// The date of every sale Kawa builds; SaleOnDocument issues its document a day later, on
// 2025-04-02, and corrections may not be dated before this day.
const QDate kDay(2025, 4, 1);

class SaleCorrectionsTest : public DataFolderTest {
 protected:
  // The expected texts name sale 1 and document 1/2025, so each test needs the empty database
  // CreateFreshDatabase gives it.
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
  }
  // Price 1250 grosz per kg and quantity in thousandths, so the default 2500 is 2,5 kg, worth
  // 12,50 × 2,5 = 31,25 zł, the 3125 grosz the tests below expect as the document's total.
  static store::NewSale Kawa(qint64 quantity = 2500) {
    return {enc::dateToSeconds(kDay), 1250, quantity, 0, 5260250274, "Kawa", "kg"};
  }
  // A sale put on a new document of 2025-04-02; returns the sale's id.
  static qint64 SaleOnDocument(qint64 quantity = 2500) {
    const qint64 id = store::recordSale(Kawa(quantity));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and cannot
    // be used in one that returns a value.
    EXPECT_TRUE(assignSaleDocument({"Firma\r\n", {id}}, QDate(2025, 4, 2)).ok());
    return id;
  }
  // One text per log row as action|sale|before|after; arg(r.before, r.after) fills %3 and %4 in
  // one call. The tests read first() as the latest action, since the deletion logged after the
  // edit comes first.
  static QStringList Log() {
    QStringList rows;
    for (const store::SaleLogRow& r : store::saleLog())
      rows << QStringLiteral("%1|%2|%3|%4").arg(r.action).arg(r.saleId).arg(r.before, r.after);
    return rows;
  }
};
}  // namespace

TEST_F(SaleCorrectionsTest, AFreeSaleIsChangedUnderItsIdOrDeletedAndBothAreLogged) {
  const qint64 id = store::recordSale(Kawa());
  store::NewSale changed = Kawa(1000);
  changed.product = "Kawa mielona";
  ASSERT_TRUE(editSale(id, changed).ok());
  const std::optional<store::StoredSale> stored = store::storedSale(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->values.product, "Kawa mielona");
  // 12,50 zł × 1,000 kg = 1250 grosz, so the stored total is worked out anew from the edited
  // quantity.
  EXPECT_EQ(store::allSales()[0].totalGrosz, 1250);  // the total follows the new quantity
  // The log describes the sale before and after, with the amount and quantity in the general form
  // without trailing zeros (12,5 and 2,5).
  EXPECT_EQ(Log(), QStringList{"Poprawa|1|Data: 2025-04-01; Kwota: 12,5; Ilość: 2,5 kg; Produkt: Kawa; "
                               "NIP: 5260250274|Data: 2025-04-01; Kwota: 12,5; Ilość: 1 kg; Produkt: Kawa mielona; "
                               "NIP: 5260250274"});

  EXPECT_EQ(deleteSaleQuestion(*stored), "Usunąć sprzedaż nr 1 z dnia 2025-04-01?");
  // A second sale shows that removal deletes only the sale with the given id.
  const qint64 other = store::recordSale(Kawa());
  ASSERT_TRUE(removeSale(id).ok());
  EXPECT_FALSE(store::storedSale(id));
  EXPECT_TRUE(store::storedSale(other));
  EXPECT_EQ(Log().first().section('|', 0, 1), "Usunięcie|1");
  // A second removal of the same id fails with a message instead of passing silently.
  EXPECT_EQ(removeSale(id).messages(), QStringList{"Sprzedaż nr 1 nie istnieje."});
}

// Once on a document, edit and removal both refuse with the same message naming the document, the
// quantity stays 2500 and nothing is logged.
TEST_F(SaleCorrectionsTest, ASaleOnADocumentIsLocked) {
  const qint64 id = SaleOnDocument();
  const QStringList locked{"Sprzedaż nr 1 jest na rachunku 1/2025. Popraw ją korektą."};
  EXPECT_EQ(editSale(id, Kawa(1)).messages(), locked);
  EXPECT_EQ(removeSale(id).messages(), locked);
  EXPECT_EQ(store::storedSale(id)->values.quantity, 2500);
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(SaleCorrectionsTest, ACorrectionTakesBackPartOfASaleOnADocument) {
  const qint64 id = SaleOnDocument(2500);
  const Result<CorrectionStart> start = correctionStart(id);
  ASSERT_TRUE(start.ok());
  // Before any correction the whole quantity, in thousandths, can still be taken back.
  EXPECT_EQ(start->remaining, 2500);
  EXPECT_EQ(start->document, "1/2025");

  struct Refused {
    std::optional<QDate> date;
    std::optional<qint64> quantity;  // thousandths
    const char* reason;
    const char* message;
  } refused[] = {
      {QDate(2025, 3, 31), 1000, "zwrot", "Korekta nie może mieć daty wcześniejszej niż sprzedaż (2025-04-01)."},
      {QDate(2025, 4, 5), 2501, "zwrot", "Korekta może cofnąć najwyżej 2,5 kg."},
      {QDate(2025, 4, 5), 0, "zwrot", "Ilość w polu „Ilość do korekty” musi być większa od zera."},
      {QDate(2025, 4, 5), std::nullopt, "zwrot", "Pole „Ilość do korekty” nie zawiera liczby."},
      {QDate(2025, 4, 5), 1000, "  ", "Podaj przyczynę korekty."},
  };
  // Each case changes one input from a valid correction. Only the first message's start is
  // compared. A reason of spaces counts as none, and a missing quantity stands for a field that
  // held no number.
  for (const Refused& r : refused) {
    const Result<qint64> result = correctSale(id, r.date, r.quantity, QString::fromUtf8(r.reason));
    ASSERT_FALSE(result.ok()) << r.message;
    EXPECT_TRUE(result.messages().value(0).startsWith(QString::fromUtf8(r.message)))
        << result.messages().value(0).toStdString();
  }
  // None of the refused attempts stored anything: the original is still the only sale.
  EXPECT_EQ(store::allSales().size(), 1u);

  const Result<qint64> correction = correctSale(id, QDate(2025, 4, 5), 1000, QStringLiteral("zwrot części towaru"));
  ASSERT_TRUE(correction.ok()) << correction.messages().join('\n').toStdString();
  const std::optional<store::StoredSale> stored = store::storedSale(*correction);
  ASSERT_TRUE(stored);
  // The correction keeps the original's price, unit and NIP, carries the negative quantity, has no
  // document of its own, and names the corrected document in its product.
  EXPECT_EQ(stored->values.quantity, -1000);
  EXPECT_EQ(stored->values.amount, 1250);
  EXPECT_EQ(stored->values.unit, "kg");
  EXPECT_EQ(stored->values.nip, 5260250274);
  EXPECT_EQ(stored->values.product, "Korekta do rachunku 1/2025: Kawa");
  EXPECT_FALSE(stored->docId);
  EXPECT_EQ(stored->corrects, id);
  // 2500 − 1000 = 1500 thousandths left to correct.
  EXPECT_EQ(correctionStart(id)->remaining, 1500);
  EXPECT_EQ(Log().first().section('|', 0, 1), QString("Korekta|%1").arg(*correction));

  // It counts in every sum: the list and the limits take 12,50 zł back; the document keeps its own.
  money::GroszSum listed = 0;
  // The correction's own total is 1250 × −1000 ÷ 1000 = −1250 grosz, so the list sums to 3125 −
  // 1250.
  for (size_t i = 0; i < store::allSales().size(); ++i) listed += store::allSales()[i].totalGrosz;
  EXPECT_EQ(listed, 3125 - 1250);
  const auto period = limits::currentPeriod(limits::incomeByPeriod(QDate(2025, 4, 30)), QDate(2025, 4, 30));
  ASSERT_TRUE(period);
  EXPECT_EQ(period->income, 3125 - 1250);
  // The issued document's total is not reduced by the correction.
  EXPECT_EQ(store::allDocuments().at(0).totalGrosz, 3125);

  // A correction is itself never corrected, nor put on a document, but it can be deleted.
  EXPECT_FALSE(correctionStart(*correction).ok());
  const store::SaleList all = store::allSales();
  std::vector<TickedSale> rows;
  // Each row is ticked as a correction when correctionsAmong finds it, which makes
  // checkSaleDocument give both the general refusal and one naming the sale.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].id == *correction) rows.push_back({all[i], !store::correctionsAmong({*correction}).empty()});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(
      checkSaleDocument(rows, QDate(2025, 4, 6), {"Firma"}).messages(),
      (QStringList{kMsgCorrectionOnDocument,
                   QStringLiteral("Sprzedaż nr %1: korekty nie można przypisać do dokumentu.").arg(*correction)}));
  EXPECT_EQ(assignSaleDocument({"Firma\r\n", {*correction}}, QDate(2025, 4, 6)).messages(),
            QStringList{kMsgCorrectionOnDocument});
  EXPECT_EQ(editSale(*correction, Kawa()).messages(),
            QStringList{"Korekty nie można poprawić. Usuń ją i wprowadź nową."});
  ASSERT_TRUE(removeSale(*correction).ok());
  // Deleting the correction gives the whole 2500 back to correct.
  EXPECT_EQ(correctionStart(id)->remaining, 2500);

  // Taken back whole, a sale has nothing more to correct.
  ASSERT_TRUE(correctSale(id, QDate(2025, 4, 5), 2500, QStringLiteral("zwrot całości")).ok());
  // After 2500 of 2500 is taken back, correctionStart refuses with this message.
  EXPECT_EQ(correctionStart(id).messages(), QStringList{"Sprzedaż nr 1 jest już skorygowana w całości."});
  // A sale on no document is mended, not corrected.
  EXPECT_FALSE(correctionStart(store::recordSale(Kawa())).ok());
}

// A document keeps the issuer it was issued with; a duplicate says so and has a name of its own.
TEST_F(SaleCorrectionsTest, DocumentsStayAsIssuedAndDuplicatesAreMarked) {
  // The issuer and city are set before issuing and changed after, so the output shows which of
  // them the document keeps.
  WriteSetting("Firma Stara\r\n", "Seller");
  WriteSetting("Łódź", "Doc_City");
  SaleOnDocument();
  WriteSetting("Firma Nowa\r\n", "Seller");
  WriteSetting("Kraków", "Doc_City");

  QTemporaryDir folder;
  auto write = [&folder](const char* name, const QByteArray& text) {
    QFile f(folder.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  // One template has the {DUPLICATE_MARK} place and one does not. The r_ and f_ file names below
  // tell the bill from the invoice after markInvoice.
  write("r_template.dat",
        "<html><body class=\"a\"><h1>{DOCUMENT_ID}</h1>{DUPLICATE_MARK}|{SELLER_DATA}|{CITY}</body>\n");
  write("f_template.dat", "<html><BODY>{DOCUMENT_ID}|{SELLER_DATA}</BODY></html>\n");
  setTemplateFolders(QStringList{folder.path()});
  const QString saved = pdfConverterProgram;
  // With the copying converter the output file holds the filled template itself, so read() can
  // compare its text.
  pdfConverterProgram = copyingConverter(folder.path());
  auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };

  const QString original = renderSaleDocument(1, enc::dateToSeconds(QDate(2025, 4, 1)));
  EXPECT_EQ(QFileInfo(original).fileName(), "r_1_2025.pdf");
  // The seller's CRLF comes out as <br />, and an original leaves the duplicate mark empty.
  EXPECT_TRUE(read(original).startsWith("<html><body class=\"a\"><h1>1/2025</h1>|Firma Stara<br />|Łódź</body>"))
      << read(original).toStdString();

  // Passing a duplicate's date adds the mark with that date and the _duplikat suffix to the file
  // name.
  const QString duplicate = renderSaleDocument(1, enc::dateToSeconds(QDate(2025, 4, 1)), QDate(2026, 12, 14));
  EXPECT_EQ(QFileInfo(duplicate).fileName(), "r_1_2025_duplikat.pdf");
  EXPECT_TRUE(
      read(duplicate).contains("<h1>1/2025</h1><div class=\"duplicate\"><strong>DUPLIKAT</strong><br />Data "
                               "wystawienia duplikatu: 2026-12-14</div>|Firma Stara"))
      << read(duplicate).toStdString();
  // A template without the place for the mark gets it first in its body.
  markInvoice(1);
  const QString invoice = renderSaleDocument(1, enc::dateToSeconds(QDate(2025, 4, 1)), QDate(2026, 12, 14));
  EXPECT_EQ(QFileInfo(invoice).fileName(), "f_1_2025_duplikat.pdf");
  EXPECT_TRUE(read(invoice).startsWith("<html><BODY><div class=\"duplicate\"><strong>DUPLIKAT</strong>"))
      << read(invoice).toStdString();
  pdfConverterProgram = saved;
  setTemplateFolders(std::nullopt);

  const std::vector<store::DocumentSummary> documents = store::allDocuments();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0].id, 1);
  // The document keeps the buyer text exactly as given, CRLF included.
  EXPECT_EQ(documents[0].buyer, "Firma\r\n");
  EXPECT_EQ(documents[0].sales, 1);
  EXPECT_EQ(documents[0].totalGrosz, 3125);
}

// A correction of a sale on a document makes a correcting document: the line before, after and the
// difference, hand-computed here, the difference always the correcting sale's own whole grosz, so
// the paper and the register agree; its own number series each year.
TEST_F(SaleCorrectionsTest, ACorrectionMakesItsCorrectingDocument) {
  WriteSetting(QStringLiteral("Jan Kowalski\r\n"), QStringLiteral("Seller"));
  WriteSetting(QStringLiteral("Łódź"), QStringLiteral("Doc_City"));
  // Each line's value drops the fraction of a grosz toward zero. For the first case: before, 1250
  // × 2500 ÷ 1000 = 3125; the correcting sale, 1250 × −1250 ÷ 1000 = −1562,5, gives −1562; after,
  // 3125 − 1562 = 1563. For the third: 1234 × 1001 ÷ 1000 = 1235,234, giving 1235, all of it taken
  // back.
  struct Case {
    const char* what;
    qint64 price;                 // grosz
    qint64 quantity;              // thousandths
    std::vector<qint64> earlier;  // thousandths taken back before
    qint64 taken;
    qint64 quantityBefore, quantityAfter, valueBefore, difference, valueAfter;
  } cases[] = {
      {"half of 2,5 kg at 12,50", 1250, 2500, {}, 1250, 2500, 1250, 3125, -1562, 1563},
      {"after an earlier one", 1250, 2500, {500}, 1000, 2000, 1000, 2500, -1250, 1250},
      {"to zero, with a fraction of a grosz", 1234, 1001, {}, 1001, 1001, 0, 1235, -1235, 0},
      {"to zero after two others", 700, 3000, {1000, 500}, 1500, 1500, 0, 1050, -1050, 0},
      // 0,16 zł × 0,1 is 1,6 gr: 1 gr on the bill; taking back 0,056 is -0,896 gr, which the register
      // counts as 0, so the line after keeps its grosz.
      {"a fraction of a grosz taken back", 16, 100, {}, 56, 100, 44, 1, 0, 1},
  };
  // Counts every correction made across the cases, earlier ones included. All are dated 2025, so
  // the series runs K/1/2025 upwards without a gap.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::NewSale sale = Kawa(c.quantity);
    sale.amount = c.price;
    const qint64 id = store::recordSale(sale);
    ASSERT_TRUE(assignSaleDocument({"Firma Sp. z o.o.\r\n", {id}}, QDate(2025, 4, 2)).ok());
    for (qint64 earlier : c.earlier) {
      ASSERT_TRUE(correctSale(id, QDate(2025, 4, 3), earlier, QStringLiteral("wcześniej")).ok());
      ++number;
    }
    // The padded reason is stored trimmed, as "zwrot" below.
    const Result<qint64> correction = correctSale(id, QDate(2025, 4, 5), c.taken, QStringLiteral(" zwrot "));
    ASSERT_TRUE(correction.ok()) << correction.messages().join('\n').toStdString();
    ++number;
    const std::optional<store::CorrectionDocument> d = store::correctionDocumentOfSale(*correction);
    ASSERT_TRUE(d);
    EXPECT_EQ(correctionDocumentNumber(*d), QStringLiteral("K/%1/2025").arg(number));
    EXPECT_EQ(d->quantityBefore, c.quantityBefore);
    EXPECT_EQ(d->quantityAfter, c.quantityAfter);
    EXPECT_EQ(d->valueBefore, c.valueBefore);
    EXPECT_EQ(d->difference, c.difference);
    EXPECT_EQ(d->valueAfter(), c.valueAfter);
    EXPECT_EQ(d->reason, "zwrot");
    EXPECT_EQ(d->buyer, "Firma Sp. z o.o.\r\n");
    EXPECT_EQ(d->seller, "Jan Kowalski\r\n");
    EXPECT_EQ(d->city, "Łódź");
    // The register counts the correcting sale at the document's difference.
    bool found = false;
    const store::SaleList all = store::allSales();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].id == *correction) {
        found = true;
        // The register's total for the correcting sale is the document's difference, so both
        // report the same grosz.
        EXPECT_EQ(all[i].totalGrosz, c.difference);
      }
    EXPECT_TRUE(found);
  }

  // The rows as printed, and the title.
  const std::optional<store::CorrectionDocument> first = store::correctionDocument(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(correctionDocumentTitle(*first), "Rachunek korygujący nr K/1/2025 do rachunku 1/2025 z dnia 2025-04-02");
  // The first case on paper: 15,63 after and −15,62 difference, matching the worked numbers in the
  // cases.
  EXPECT_EQ(correctionRows(*first),
            "<tr><td class=\"part\" colspan=\"6\">Przed korektą</td></tr>"
            "<tr><td>1</td><td>Kawa</td><td>kg</td><td>2,500</td><td>12,50</td><td>31,25</td></tr>"
            "<tr><td class=\"part\" colspan=\"6\">Po korekcie</td></tr>"
            "<tr><td>1</td><td>Kawa</td><td>kg</td><td>1,250</td><td>12,50</td><td>15,63</td></tr>"
            "<tr class=\"difference\"><td colspan=\"3\">Różnica</td><td>-1,250</td><td>12,50</td><td>-15,62</td></tr>");

  // A new year starts the series anew; a deleted correction takes its document with it.
  const qint64 id = SaleOnDocument();
  // A 2026 date begins the series again at K/1/2026.
  const Result<qint64> next = correctSale(id, QDate(2026, 1, 2), 100, QStringLiteral("zwrot"));
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(correctionDocumentNumber(*store::correctionDocumentOfSale(*next)), "K/1/2026");
  ASSERT_TRUE(removeSale(*next).ok());
  // Removing the correcting sale removes its correcting document too.
  EXPECT_FALSE(store::correctionDocumentOfSale(*next));
  // A refused correction stores neither the sale nor a document.
  EXPECT_FALSE(correctSale(id, QDate(2026, 1, 2), 100, QString()).ok());
  // The deleted 2026 correction and the refused one leave only the 2025 documents counted in
  // number.
  EXPECT_EQ(store::allCorrectionDocuments().size(), static_cast<size_t>(number));
}

// The correcting document on paper: its title, the original's number and date, the reason, the
// rows and the difference in figures and words, through the real converter.
TEST_F(SaleCorrectionsTest, TheCorrectingDocumentPrintsWhatItCorrects) {
  // The corrected document's note, as issued, not as the setting reads later.
  WriteSetting("Sprzedawca zwolniony z VAT.", "Document_Note");
  const qint64 id = SaleOnDocument();
  WriteSetting("Inna uwaga.", "Document_Note");
  const Result<qint64> correction =
      correctSale(id, QDate(2025, 4, 5), 1000, QStringLiteral("zwrot towaru <uszkodzony>"));
  ASSERT_TRUE(correction.ok());
  const QString pdf = renderCorrectionDocument(store::correctionDocumentOfSale(*correction)->id);
  // rk_ for a correction of a bill; fk_ below for one of an invoice.
  EXPECT_EQ(QFileInfo(pdf).fileName(), "rk_1_2025.pdf");
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString content = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  for (const char* expected :
       {"Rachunek korygujący nr K/1/2025", "do rachunku 1/2025 z dnia 2025-04-02", "zwrot towaru <uszkodzony>",
        "Przed korektą", "Kawa kg 2,500 12,50 31,25", "Po korekcie", "Kawa kg 1,500 12,50 18,75",
        "Różnica -1,000 12,50 -12,50", "Różnica: -12,50 PLN", "minus dwanaście PLN 50/100",
        "Sprzedawca zwolniony z VAT."})
    EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected << "\n" << content.toStdString();
  // The note set after issuing must not appear.
  EXPECT_FALSE(content.contains("Inna uwaga."));
}

// The correction of a sale on an invoice is a correcting invoice: the refusal to change the sale, the
// correcting sale's name, the document's title, its text and its file all say so.
TEST_F(SaleCorrectionsTest, ACorrectionOfAnInvoiceIsACorrectingInvoice) {
  const qint64 id = SaleOnDocument();
  markInvoice(1);
  // On an invoice the refusal says faktura instead of rachunek.
  EXPECT_EQ(saleToChange(id).messages(), QStringList{"Sprzedaż nr 1 jest na fakturze 1/2025. Popraw ją korektą."});
  const Result<qint64> correction = correctSale(id, QDate(2025, 4, 5), 1000, QStringLiteral("zwrot"));
  ASSERT_TRUE(correction.ok()) << correction.messages().join('\n').toStdString();
  EXPECT_EQ(store::storedSale(*correction)->values.product, "Korekta do faktury 1/2025: Kawa");
  const std::optional<store::CorrectionDocument> d = store::correctionDocumentOfSale(*correction);
  ASSERT_TRUE(d);
  EXPECT_EQ(correctionDocumentTitle(*d), "Faktura korygująca nr K/1/2025 do faktury 1/2025 z dnia 2025-04-02");

  QTemporaryDir folder;
  QFile tpl(folder.filePath("k_template.dat"));
  ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
  // A minimal template that shows only the title, number and reference to the original document.
  tpl.write("{TITLE} nr {DOCUMENT_ID}|{ORIGINAL}\n");
  tpl.close();
  setTemplateFolders(QStringList{folder.path()});
  const QString saved = pdfConverterProgram;
  pdfConverterProgram = copyingConverter(folder.path());
  const QString pdf = renderCorrectionDocument(d->id);
  pdfConverterProgram = saved;
  setTemplateFolders(std::nullopt);
  EXPECT_EQ(QFileInfo(pdf).fileName(), "fk_1_2025.pdf");
  // The rendered file ends in CRLF, where the template written above ended in a bare newline.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(pdf)),
            "Faktura korygująca nr K/1/2025|do faktury 1/2025 z dnia 2025-04-02\r\n");
}
