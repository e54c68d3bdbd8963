/*
 * Builds FA(3) e-invoice XML for a stored invoice or for a correcting document. Both public entry
 * points gather the data into an Invoice: parties parsed from free-text lines, rows in storage
 * units, payment terms and, for a correction, what it corrects. written then collects every
 * refusal at once and writes XML only when there is none. A bill is refused, while a missing
 * record throws AppError. Writer is a thin layer over QXmlStreamWriter, and write emits the
 * elements in one fixed order.
 */
#include "sale/documents/fa3_invoice.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <optional>
#include <vector>

#include "base/encodings.h"
#include "base/errors.h"
#include "base/memo_text.h"
#include "base/money.h"
#include "buildinfo.h"
#include "sale/corrections/correction_document.h"
#include "sale/documents/document_terms.h"
#include "sale/documents/sale_document.h"
#include "sale/ksef/ksef_settings.h"
#include "store/correction_documents_store.h"
#include "store/documents_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {

// What the schema allows of its text types: TZnakowy512 and TZnakowy.
constexpr int kLongText = 512;
// Both limits count characters as characters() does, not UTF-16 units.
constexpr int kText = 256;

// The XML form of user text: no characters XML 1.0 cannot carry, and white space collapsed as the
// schema's token types read it, so the length checked is the length the validator counts.
QString tokenText(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  // Keeps tab, LF, CR and the other XML 1.0 character ranges. simplified() then turns each run of
  // white space into one space and trims the ends, so "  a\n\tb " becomes "a b".
  for (const char32_t c : text.toUcs4()) {
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    if (allowed) kept += QString::fromUcs4(&c, 1);
  }
  return kept.simplified();
}

qsizetype characters(const QString& text) {
  // Counts code points, so a character outside the Basic Multilingual Plane counts once, not
  // twice.
  return text.toUcs4().size();
}

QString dateText(qint64 seconds) {
  return enc::secondsToDateText(seconds);
}

// A seller or buyer as the document's free lines give them.
struct Party {
  qint64 nip = 0;
  QString name;      // the first line
  QString address1;  // the next one
  QString address2;  // the rest, joined by ", "
};

// The first line is the name, the next the address's first line and the rest its second; blank
// lines and a line that only gives the NIP (the NIP has its own element) are no part of it.
Party partyFrom(const QString& stored, qint64 nip) {
  Party party;
  party.nip = nip;
  QStringList address;
  // Each line is cleaned first. "Firma\nul. A 1\n00-001 X\nNIP 5260250274\nPolska" gives name
  // "Firma", address1 "ul. A 1" and address2 "00-001 X, Polska".
  for (const QString& line : memo::lines(stored)) {
    const QString text = tokenText(line);
    if (text.isEmpty()) continue;
    if (party.name.isEmpty()) {
      party.name = text;
      continue;
    }
    if (!nipOfLine(text).isEmpty()) continue;
    address << text;
  }
  if (!address.isEmpty()) party.address1 = address.takeFirst();
  party.address2 = address.join(QStringLiteral(", "));
  return party;
}

struct Row {
  QString product;
  QString unit;
  qint64 quantity = 0;  // thousandths
  qint64 price = 0;     // grosz
  qint64 value = 0;     // whole grosz, as printed
  qint64 saleDate = 0;  // seconds
  bool before = false;  // a correction's line as it stood before
};

// One FA(3) invoice in the storage encodings, before it is written.
struct Invoice {
  qint64 date = 0;
  QString place;
  QString number;
  Party seller;
  Party buyer;
  std::vector<Row> rows;
  money::GroszSum total = 0;
  std::optional<store::PaymentTerms> terms;
  QString exemptionBasis;
  // Of a correcting invoice only.
  struct Corrected {
    QString reason;
    qint64 date = 0;
    QString number;
    QString ksefNumber;  // empty: the corrected invoice has none
  };
  std::optional<Corrected> corrected;
};

// Every reason an invoice cannot be written, in the order a reader fixes them.
QStringList refusals(const Invoice& invoice) {
  QStringList messages;
  // TNrNIP: ten digits, the first not 0 and not both of the next two 0.
  static const QRegularExpression nip(QStringLiteral("^[1-9]((\\d[1-9])|([1-9]\\d))\\d{7}$"));
  // A zero NIP gives the "missing" message. Any other value is matched as its decimal text, so 123
  // fails for its length and 1000000000 fails the rule on the two digits after the first.
  auto checkNip = [&](qint64 value, const QString& missing, const QString& whose) {
    if (value == 0)
      messages << missing;
    else if (!nip.match(QString::number(value)).hasMatch())
      messages
          << QStringLiteral("%1 %2 nie jest poprawnym numerem NIP: e-faktura wymaga 10 cyfr.").arg(whose).arg(value);
  };
  checkNip(invoice.seller.nip, kMsgNoSellerNip, QStringLiteral("NIP sprzedawcy"));
  checkNip(invoice.buyer.nip, kMsgNoBuyerNip, QStringLiteral("NIP nabywcy"));
  // The seller's address is asked for only once a name exists, because partyFrom fills no address
  // without a name, so one message covers both.
  if (invoice.seller.name.isEmpty())
    messages << QStringLiteral("Brak nazwy sprzedawcy: wpisz ją w pierwszym wierszu danych sprzedawcy.");
  else if (invoice.seller.address1.isEmpty())
    messages << QStringLiteral("Brak adresu sprzedawcy: wpisz go w danych sprzedawcy pod nazwą.");
  // The buyer's address is not required, since write leaves out the buyer's Adres when it is
  // empty.
  if (invoice.buyer.name.isEmpty()) messages << QStringLiteral("Brak nazwy nabywcy w danych nabywcy dokumentu.");
  if (invoice.rows.empty()) messages << QStringLiteral("Dokument %1 nie ma żadnej sprzedaży.").arg(invoice.number);

  // Each field that is too long adds its own message with its length and the limit.
  auto fits = [&](const QString& text, int limit, const QString& what) {
    const qsizetype n = characters(text);
    if (n > limit)
      messages << QStringLiteral("%1 jest za długa do e-faktury: ma %2 znaków, a zmieści się najwyżej %3.")
                      .arg(what)
                      .arg(n)
                      .arg(limit);
  };
  for (const auto& [party, whose] : {std::pair{&invoice.seller, QStringLiteral("sprzedawcy")},
                                     std::pair{&invoice.buyer, QStringLiteral("nabywcy")}}) {
    fits(party->name, kLongText, QStringLiteral("Nazwa ") + whose);
    fits(party->address1, kLongText, QStringLiteral("Pierwsza linia adresu ") + whose);
    fits(party->address2, kLongText, QStringLiteral("Dalsza część adresu ") + whose);
  }
  fits(invoice.place, kText, QStringLiteral("Nazwa miejscowości"));
  fits(invoice.exemptionBasis, kText, QStringLiteral("Podstawa zwolnienia z VAT"));
  // Row numbers in the messages start at 1, as NrWierszaFa does.
  for (size_t i = 0; i < invoice.rows.size(); ++i) {
    fits(invoice.rows[i].product, kLongText, QStringLiteral("Nazwa towaru w wierszu %1").arg(i + 1));
    fits(invoice.rows[i].unit, kText, QStringLiteral("Jednostka w wierszu %1").arg(i + 1));
  }
  if (invoice.corrected) fits(invoice.corrected->reason, kText, QStringLiteral("Przyczyna korekty"));
  return messages;
}

// Forma płatności: 1 gotówka, 2 karta, 6 przelew, 7 BLIK; nothing for another method.
std::optional<int> paymentForm(const QString& method) {
  if (method == kPaymentCash) return 1;
  if (method == QStringLiteral("karta")) return 2;
  if (method == kPaymentTransfer) return 6;
  if (method == QStringLiteral("BLIK")) return 7;
  // A method outside these four makes writePayment describe it in OpisPlatnosci instead.
  return std::nullopt;
}

class Writer {
 public:
  // Auto-formatting indents the XML, one element per line.
  explicit Writer(QByteArray* out) : xml_(out) { xml_.setAutoFormatting(true); }
  void open(const char* name) { xml_.writeStartElement(QString::fromLatin1(name)); }
  void close() { xml_.writeEndElement(); }
  void text(const char* name, const QString& value) { xml_.writeTextElement(QString::fromLatin1(name), value); }
  void number(const char* name, qint64 value) { text(name, QString::number(value)); }
  void amount(const char* name, money::GroszSum grosz) { text(name, money::pointText(grosz, money::kGroszDecimals)); }
  QXmlStreamWriter& stream() { return xml_; }

 private:
  QXmlStreamWriter xml_;
};

void writeAddress(Writer& w, const Party& party) {
  w.open("Adres");
  w.text("KodKraju", QStringLiteral("PL"));
  w.text("AdresL1", party.address1);
  if (!party.address2.isEmpty()) w.text("AdresL2", party.address2);
  w.close();
}

// Zaplacono with the day it was paid, or the due date; the form; the account of a transfer.
void writePayment(Writer& w, const Invoice& invoice) {
  if (!invoice.terms) return;
  const store::PaymentTerms& terms = *invoice.terms;
  w.open("Platnosc");
  if (terms.paid) {
    // Cash, card and BLIK are paid at the sale; a transfer marked paid came in by the document's day.
    qint64 paidOn = invoice.date;
    if (paidAtOnce(terms.method)) {
      paidOn = invoice.rows.front().saleDate;
      for (const Row& row : invoice.rows) paidOn = std::max(paidOn, row.saleDate);
    }
    w.number("Zaplacono", 1);
    w.text("DataZaplaty", dateText(paidOn));
  } else if (terms.due) {
    w.open("TerminPlatnosci");
    w.text("Termin", dateText(*terms.due));
    w.close();
  }
  if (const std::optional<int> form = paymentForm(terms.method)) {
    w.number("FormaPlatnosci", *form);
  } else if (!tokenText(terms.method).isEmpty()) {
    w.number("PlatnoscInna", 1);
    // The text of any other method is cleaned and cut to kText before it is written.
    w.text("OpisPlatnosci", tokenText(terms.method).left(kText));
  }
  // The account is written only for a transfer that has one.
  if (terms.method == kPaymentTransfer && !terms.account.isEmpty()) {
    w.open("RachunekBankowy");
    w.text("NrRB", terms.account);
    w.close();
  }
  w.close();
}

QByteArray write(const Invoice& invoice, const QDateTime& created) {
  QByteArray out;
  Writer w(&out);
  // The elements that follow must keep this order for the schema.
  w.stream().writeStartDocument();
  w.stream().writeDefaultNamespace(kFa3Namespace);
  w.open("Faktura");

  w.open("Naglowek");
  w.open("KodFormularza");
  w.stream().writeAttribute(QStringLiteral("kodSystemowy"), QStringLiteral("FA (3)"));
  w.stream().writeAttribute(QStringLiteral("wersjaSchemy"), QStringLiteral("1-0E"));
  w.stream().writeCharacters(QStringLiteral("FA"));
  w.close();
  w.number("WariantFormularza", 3);
  // The creation time is written in UTC as ISO 8601.
  w.text("DataWytworzeniaFa", created.toUTC().toString(Qt::ISODate));
  w.text("SystemInfo", QStringLiteral("Tallyrook ") + QString::fromLatin1(buildinfo::kVersion));
  w.close();

  w.open("Podmiot1");
  w.open("DaneIdentyfikacyjne");
  w.number("NIP", invoice.seller.nip);
  w.text("Nazwa", invoice.seller.name);
  w.close();
  writeAddress(w, invoice.seller);
  w.close();

  w.open("Podmiot2");
  w.open("DaneIdentyfikacyjne");
  w.number("NIP", invoice.buyer.nip);
  w.text("Nazwa", invoice.buyer.name);
  w.close();
  if (!invoice.buyer.address1.isEmpty()) writeAddress(w, invoice.buyer);
  w.number("JST", 2);
  w.number("GV", 2);
  w.close();

  // One day for every line goes into P_6; otherwise each line says its own.
  bool oneSaleDay = true;
  // Compares calendar days, not seconds, so two sales at different hours of one day still share
  // P_6.
  for (const Row& row : invoice.rows)
    if (enc::secondsToDate(row.saleDate) != enc::secondsToDate(invoice.rows.front().saleDate)) oneSaleDay = false;

  w.open("Fa");
  w.text("KodWaluty", QStringLiteral("PLN"));
  w.text("P_1", dateText(invoice.date));
  if (!invoice.place.isEmpty()) w.text("P_1M", invoice.place);
  w.text("P_2", invoice.number);
  if (oneSaleDay) w.text("P_6", dateText(invoice.rows.front().saleDate));
  // All of it is sold exempt from VAT.
  w.amount("P_13_7", invoice.total);
  // Both amounts are the invoice's total; for a correction that total is the difference.
  w.amount("P_15", invoice.total);
  w.open("Adnotacje");
  w.number("P_16", 2);
  w.number("P_17", 2);
  w.number("P_18", 2);
  w.number("P_18A", 2);
  w.open("Zwolnienie");
  w.number("P_19", 1);
  w.text("P_19A", invoice.exemptionBasis);
  w.close();
  w.open("NoweSrodkiTransportu");
  w.number("P_22N", 1);
  w.close();
  w.number("P_23", 2);
  w.open("PMarzy");
  w.number("P_PMarzyN", 1);
  w.close();
  w.close();  // Adnotacje
  w.text("RodzajFaktury", invoice.corrected ? QStringLiteral("KOR") : QStringLiteral("VAT"));
  if (invoice.corrected) {
    const Invoice::Corrected& c = *invoice.corrected;
    w.text("PrzyczynaKorekty", c.reason);
    w.open("DaneFaKorygowanej");
    w.text("DataWystFaKorygowanej", dateText(c.date));
    w.text("NrFaKorygowanej", c.number);
    // Without a KSeF number the corrected invoice is marked with NrKSeFN. With one, NrKSeF is set
    // and the number follows.
    if (c.ksefNumber.isEmpty()) {
      w.number("NrKSeFN", 1);
    } else {
      w.number("NrKSeF", 1);
      w.text("NrKSeFFaKorygowanej", c.ksefNumber);
    }
    w.close();
  }
  int n = 0;
  // Lines are numbered from 1. P_6A appears only when the sale days differ. Every line is written
  // as exempt ("zw"), and the line as it stood before a correction carries StanPrzed.
  for (const Row& row : invoice.rows) {
    w.open("FaWiersz");
    w.number("NrWierszaFa", ++n);
    if (!oneSaleDay) w.text("P_6A", dateText(row.saleDate));
    if (!row.product.isEmpty()) w.text("P_7", row.product);
    if (!row.unit.isEmpty()) w.text("P_8A", row.unit);
    w.text("P_8B", money::pointText(row.quantity, money::kThousandthsDecimals));
    w.text("P_9A", money::pointText(row.price, money::kGroszDecimals));
    w.amount("P_11", row.value);
    w.text("P_12", QStringLiteral("zw"));
    if (row.before) w.number("StanPrzed", 1);
    w.close();
  }
  writePayment(w, invoice);
  w.close();  // Fa

  w.close();  // Faktura
  w.stream().writeEndDocument();
  return out;
}

Result<QByteArray> written(const Invoice& invoice, const QDateTime& created) {
  const QStringList messages = refusals(invoice);
  // When there are refusals, write never runs and no partial XML is returned.
  if (!messages.isEmpty()) return Result<QByteArray>::refused(messages);
  return write(invoice, created);
}

store::SaleDocumentHeader documentOrThrow(int id) {
  const std::optional<store::SaleDocumentHeader> document = store::saleDocument(id);
  // A missing document throws, unlike a bill, which only yields a refusal.
  if (!document) throw AppError(QStringLiteral("Dokument sprzedaży nr %1 nie istnieje").arg(id));
  return *document;
}

}  // namespace

Result<QByteArray> fa3Xml(int documentId, const QDateTime& created) {
  const store::SaleDocumentHeader document = documentOrThrow(documentId);
  Invoice invoice;
  invoice.date = document.date;
  // The number is worked out before the kind check, so the bill refusal can name the document.
  invoice.number = documentNumber(documentId, document.date);
  if (document.kind != store::DocumentKind::Invoice) return Result<QByteArray>::refused({billRefusal(invoice.number)});
  // As the PDF does: the issuer kept with the document, today's for one made without it.
  const std::optional<store::DocumentIssuer> issuer = store::documentIssuer(documentId);
  const QString seller = issuer ? issuer->seller : ReadSetting(QStringLiteral("Seller"));
  const qint64 sellerNip = issuer ? issuer->sellerNip : ReadSetting(QStringLiteral("Seller_NIP")).toLongLong();
  invoice.place = tokenText(issuer ? issuer->city : ReadSetting(QStringLiteral("Doc_City")));
  const std::vector<store::DocumentLine> lines = store::documentLines(documentId);
  invoice.seller = partyFrom(seller, sellerNip);
  // The buyer's NIP comes from the document lines, not from the buyer's text.
  invoice.buyer = partyFrom(document.buyer, documentBuyerNip(lines));
  for (const store::DocumentLine& line : lines) {
    invoice.rows.push_back(
        {tokenText(line.product), tokenText(line.unit), line.quantity, line.amount, line.totalGrosz, line.saleDate});
    invoice.total += line.totalGrosz;
  }
  invoice.terms = store::documentTerms(documentId);
  invoice.exemptionBasis = tokenText(ksef::storedExemptionBasis());
  return written(invoice, created);
}

QString billRefusal(const QString& number) {
  return QStringLiteral("Dokument %1 jest rachunkiem: e-fakturę (XML) tworzy się tylko dla faktury.").arg(number);
}

Result<QByteArray> fa3CorrectionXml(qint64 correctionDocumentId, const QDateTime& created, const QString& ksefNumber) {
  const std::optional<store::CorrectionDocument> c = store::correctionDocument(correctionDocumentId);
  if (!c) throw AppError(QStringLiteral("Dokument korygujący nr %1 nie istnieje").arg(correctionDocumentId));
  const QString corrected = documentNumber(static_cast<int>(c->docId), c->docDate);
  QStringList messages;
  // The bill refusal and a bad KSeF number are collected together before anything else is built.
  if (c->kind != store::DocumentKind::Invoice) messages << billRefusal(corrected);
  // TNumerKSeF: the seller's NIP, the day, and the number's own parts.
  static const QRegularExpression ksef(QStringLiteral(
      "^([1-9]((\\d[1-9])|([1-9]\\d))\\d{7}|M\\d{9}|[A-Z]{3}\\d{7})-(20[2-9][0-9]|2[1-9][0-9]{2}|[3-9][0-9]{3})"
      "(0[1-9]|1[0-2])(0[1-9]|[1-2][0-9]|3[0-1])-([0-9A-F]{6})-?([0-9A-F]{6})-([0-9A-F]{2})$"));
  // The trimmed number is both checked and stored. An empty one passes, and the invoice is then
  // marked as having no KSeF number.
  const QString number = ksefNumber.trimmed();
  if (!number.isEmpty() && !ksef.match(number).hasMatch())
    messages << QStringLiteral("„%1” nie jest numerem KSeF faktury.").arg(number);
  if (!messages.isEmpty()) return Result<QByteArray>::refused(messages);

  Invoice invoice;
  invoice.date = c->date;
  invoice.number = correctionDocumentNumber(*c);
  invoice.place = tokenText(c->city);
  invoice.seller = partyFrom(c->seller, c->docSellerNip);
  const std::optional<store::StoredSale> sale = store::storedSale(c->saleId);
  // A missing sale gives NIP 0, which refusals reports as a missing buyer NIP.
  invoice.buyer = partyFrom(c->buyer, sale ? sale->values.nip : 0);
  const QString product = tokenText(c->product);
  const QString unit = tokenText(c->unit);
  // The correction becomes two rows with the same product, unit and price: the state before
  // (marked before) and the state after. The total is the stored difference, not a sum of the
  // rows.
  invoice.rows.push_back({product, unit, c->quantityBefore, c->amount, c->valueBefore, c->saleDate, true});
  invoice.rows.push_back({product, unit, c->quantityAfter, c->amount, c->valueAfter(), c->saleDate, false});
  invoice.total = c->difference;
  invoice.exemptionBasis = tokenText(ksef::storedExemptionBasis());
  // Records the reason, the corrected invoice's date and number, and the trimmed KSeF number.
  invoice.corrected = Invoice::Corrected{tokenText(c->reason), c->docDate, corrected, number};
  return written(invoice, created);
}
