#include "sale/import/sales_import.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <map>

#include "base/checks.h"
#include "base/money.h"

namespace csvimport {
namespace {

// Bytes 0x80–0xFF of Windows-1250; Qt 6.4 decodes it only with its compatibility module.
constexpr char16_t kWindows1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
// Records enough to tell the separator, the decimal sign and the date format.
constexpr qsizetype kSampleRecords = 20;
constexpr size_t kSampleRows = 500;
// Records above the header: a title, the account, the period of the export.
constexpr size_t kHeaderSearch = 10;

// A name without letter case, Polish marks or surrounding and repeated blanks: "Ilosc" is "Ilość".
QString folded(const QString& name) {
  QString text;
  for (const QChar c : name.simplified().toLower().normalized(QString::NormalizationForm_D)) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    text += c == u'ł' ? u'l' : c;
  }
  return text;
}

bool isLineBreak(QChar c) {
  return c == u'\n' || c == u'\r';
}

// The field at i that begins with no quote, up to the separator or the end of the line; i is left
// there.
QStringView plainField(QStringView text, QChar separator, qsizetype& i) {
  const qsizetype from = i;
  while (i < text.size() && text[i] != separator && !isLineBreak(text[i])) ++i;
  return text.sliced(from, i - from);
}

// The quoted field whose opening quote is at i, up to the separator or the end of the line after its
// closing quote; i is left there. Nothing, and i unchanged, when the quote is left open (OpenQuote).
std::optional<QString> quotedField(QStringView text, QChar separator, qsizetype& i) {
  const qsizetype n = text.size();
  QString field;
  qsizetype start = i + 1;
  for (;;) {
    const qsizetype quote = text.indexOf(u'"', start);
    if (quote < 0) return std::nullopt;              // never closed
    if (quote + 1 < n && text[quote + 1] == u'"') {  // a doubled quote stands for one
      field += text.sliced(start, quote + 1 - start);
      start = quote + 2;
      continue;
    }
    field += text.sliced(start, quote - start);
    qsizetype after = quote + 1;
    const bool closesField = after == n || text[after] == separator || isLineBreak(text[after]);
    // A field of many lines closes right before its separator or line end; a quote that closes it
    // further on is some other quote, which the one opening it never met.
    if (!closesField && std::any_of(field.cbegin(), field.cend(), isLineBreak)) return std::nullopt;
    // Anything between the closing quote and the separator is kept rather than lost.
    field += plainField(text, separator, after);
    i = after;
    return field;
  }
}

// The file's line (from 1) of the character at position at: CR LF, LF and CR each end one.
int lineAt(QStringView text, qsizetype at) {
  int line = 1;
  for (qsizetype i = 0; i < at; ++i)
    if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) ++line;
  return line;
}

// The line of the last character that is no blank, or 1 in a blank text.
int lastLineOf(QStringView text) {
  qsizetype last = text.size() - 1;
  while (last > 0 && text[last].isSpace()) --last;
  return lineAt(text, std::max<qsizetype>(last, 0));
}

bool isBlank(const QStringList& record) {
  return std::all_of(record.begin(), record.end(), [](const QString& f) { return f.trimmed().isEmpty(); });
}

bool isDigits(QStringView text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A byte no text file holds: a control character other than tab, line feed and carriage return.
bool holdsControlBytes(QByteArrayView bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char b) {
    const auto u = static_cast<unsigned char>(b);
    return u < 0x20 && u != '\t' && u != '\n' && u != '\r';
  });
}

QString groszText(qint64 grosz) {
  return money::fixedText(grosz, money::kGroszDecimals);
}

QString cellOf(const QStringList& record, int column) {
  return column >= 0 && column < record.size() ? record[column] : QString();
}

bool namesAColumn(const QStringList& record) {
  const Columns columns = guessColumns(record);
  return std::any_of(columns.begin(), columns.end(), [](int c) { return c != kNoColumn; });
}

// A cell that reads as a date in one of the formats, or (unless datesOnly) as a number.
bool isValue(const QString& cell, bool datesOnly) {
  for (const DateFormat f : {DateFormat::YearMonthDay, DateFormat::DayMonthYearDots, DateFormat::DayMonthYearDashes})
    if (parseDate(cell, f)) return true;
  return !datesOnly && (parseNumber(cell, DecimalSign::Comma, 0) || parseNumber(cell, DecimalSign::Dot, 0));
}

// The columns of the fields that are chosen, or every column of the table when none is.
std::vector<int> columnsOf(const Table& table, const Columns& columns, std::initializer_list<Field> fields) {
  std::vector<int> chosen;
  for (const Field f : fields)
    if (columns[f] != kNoColumn) chosen.push_back(columns[f]);
  if (chosen.empty())
    for (int c = 0; c < table.captions.size(); ++c) chosen.push_back(c);
  return chosen;
}

// a ÷ b rounded to the nearest whole number, halves away from zero; b above zero.
qint64 roundedQuotient(qint64 a, qint64 b) {
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

}  // namespace

QString fromWindows1250(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    *out++ = u < 0x80 ? QChar(u) : QChar(kWindows1250[u - 0x80]);
  }
  return text;
}

Encoding detectEncoding(QByteArrayView bytes) {
  if (bytes.startsWith(kUtf8Bom)) return Encoding::Utf8;
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder(bytes);
  return decoder.hasError() ? Encoding::Windows1250 : Encoding::Utf8;
}

QString decodeText(QByteArrayView bytes, Encoding encoding) {
  if (encoding == Encoding::Windows1250) return fromWindows1250(bytes);
  if (bytes.startsWith(kUtf8Bom)) bytes = bytes.sliced(kUtf8Bom.size());
  return QString::fromUtf8(bytes);
}

QString openQuoteText(const OpenQuote& open) {
  const QString unread = open.firstLine == open.lastLine
                             ? QStringLiteral("Nie odczytano wiersza %1.").arg(open.firstLine)
                             : QStringLiteral("Nie odczytano wierszy %1–%2.").arg(open.firstLine).arg(open.lastLine);
  return QStringLiteral("Niezamknięty cudzysłów w wierszu %1. ").arg(open.line) + unread;
}

Records readCsv(QStringView text, QChar separator, qsizetype maxRecords) {
  Records read;
  std::vector<QStringList>& records = read.records;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && (maxRecords < 0 || static_cast<qsizetype>(records.size()) < maxRecords)) {
    const qsizetype recordStart = i;
    QStringList record;
    for (;;) {
      if (i < n && text[i] == u'"') {
        const qsizetype quote = i;
        if (std::optional<QString> quoted = quotedField(text, separator, i)) {
          record << *quoted;
        } else {
          // Left open: plain text to the end of its line; the next line starts a record again.
          record << plainField(text, separator, i).toString();
          if (!read.openQuote)
            read.openQuote = OpenQuote{static_cast<qsizetype>(records.size()), lineAt(text, quote),
                                       lineAt(text, recordStart), lastLineOf(text)};
        }
      } else {
        record << plainField(text, separator, i).toString();
      }
      if (i < n && text[i] == separator) {
        ++i;
        continue;
      }
      break;
    }
    if (i < n && text[i] == u'\r') ++i;
    if (i < n && text[i] == u'\n') ++i;
    records.push_back(std::move(record));
  }
  return read;
}

std::vector<QStringList> readRecords(QStringView text, QChar separator, qsizetype maxRecords) {
  return readCsv(text, separator, maxRecords).records;
}

QChar detectSeparator(QStringView text) {
  QChar best;
  qsizetype bestAgreeing = 0, bestFields = 0;
  for (const QChar separator : {QChar(u';'), QChar(u'\t'), QChar(u',')}) {
    std::vector<QStringList> sample = readRecords(text, separator, kSampleRecords);
    std::erase_if(sample, isBlank);
    // The width most records share, so a title line above the table does not decide it.
    std::map<qsizetype, qsizetype> widths;
    for (const QStringList& r : sample)
      if (r.size() >= 2) ++widths[r.size()];
    for (const auto& [fields, agreeing] : widths) {
      // The most records of one width wins; of two as regular, the one that splits more.
      if (agreeing > bestAgreeing || (agreeing == bestAgreeing && fields > bestFields)) {
        best = separator;
        bestAgreeing = agreeing;
        bestFields = fields;
      }
    }
  }
  return best;
}

Columns guessColumns(const QStringList& header) {
  static const struct {
    Field field;
    const char16_t* names[6];
  } kNames[] = {
      {FieldDate, {u"data", u"data sprzedazy", u"data zamowienia", u"data transakcji", u"date"}},
      {FieldProduct, {u"produkt", u"nazwa", u"nazwa produktu", u"tytul", u"product"}},
      {FieldQuantity, {u"ilosc", u"liczba sztuk", u"quantity"}},
      {FieldPrice, {u"cena", u"cena brutto", u"cena jednostkowa", u"kwota", u"price", u"unit price"}},
      {FieldTotal, {u"wartosc", u"wartosc brutto", u"razem", u"total"}},
      {FieldUnit, {u"jednostka", u"unit"}},
      {FieldNip, {u"nip", u"nip kupujacego", u"nip nabywcy"}},
  };
  Columns columns;
  columns.fill(kNoColumn);
  for (int c = 0; c < header.size(); ++c) {
    const QString name = folded(header[c]);
    for (const auto& entry : kNames) {
      if (columns[entry.field] != kNoColumn) continue;
      const bool named = std::any_of(std::begin(entry.names), std::end(entry.names),
                                     [&](const char16_t* n) { return n && name == QStringView(n); });
      if (named) {
        columns[entry.field] = c;
        break;
      }
    }
  }
  return columns;
}

Result<LoadedFile> readFile(QByteArrayView bytes, std::optional<Encoding> encoding, std::optional<QChar> separator) {
  const auto refused = [](const QString& why) { return Result<LoadedFile>::refused({why}); };
  if (bytes.trimmed().isEmpty()) return refused(QStringLiteral("Plik jest pusty."));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return refused(QStringLiteral("Plik jest zapisany w UTF-16. Zapisz go jako CSV w UTF-8 lub Windows-1250."));
  // The files most often chosen instead of the export itself get a hint what to do.
  const QString saveAsCsv = QStringLiteral(" Zapisz go w arkuszu jako CSV i wczytaj ten plik.");
  if (bytes.startsWith("PK\x03\x04"))
    return refused(QStringLiteral("To nie jest plik CSV, tylko archiwum ZIP (na przykład arkusz XLSX lub ODS).") +
                   saveAsCsv);
  if (bytes.startsWith("\xD0\xCF\x11\xE0"))
    return refused(QStringLiteral("To nie jest plik CSV, tylko arkusz w starym formacie Excela (XLS).") + saveAsCsv);
  if (bytes.startsWith("%PDF"))
    return refused(
        QStringLiteral("To nie jest plik CSV, tylko dokument PDF. Pobierz ze sklepu lub banku eksport CSV."));
  if (holdsControlBytes(bytes))
    return refused(QStringLiteral("To nie jest plik CSV: plik nie zawiera tekstu, tylko dane binarne."));

  LoadedFile loaded;
  Format& format = loaded.format;
  format.encoding = encoding.value_or(detectEncoding(bytes));
  const QString text = decodeText(bytes, format.encoding);
  format.separator = separator.value_or(detectSeparator(text));
  if (format.separator.isNull())
    return refused(
        QStringLiteral("To nie jest plik CSV: w pliku nie ma pól rozdzielonych średnikiem, przecinkiem ani "
                       "tabulatorem."));

  Records read = readCsv(text, format.separator);
  std::vector<QStringList>& records = read.records;
  Table& table = loaded.table;
  // A quote left open ends the table; the rest of the file becomes one row in error.
  table.openQuote = read.openQuote;
  if (table.openQuote) {
    const auto open = records.begin() + table.openQuote->record;
    table.openRecord = std::move(*open);
    records.erase(open, records.end());
  }
  const auto refusedFile = [&](const QString& why) {
    QStringList messages{why};
    if (table.openQuote) messages << openQuoteText(*table.openQuote);
    return Result<LoadedFile>::refused(messages);
  };
  std::erase_if(records, isBlank);
  const QString noRows = QStringLiteral("Plik nie zawiera żadnego wiersza ze sprzedażą.");
  if (records.empty() && table.openQuote) return refused(openQuoteText(*table.openQuote));
  if (records.empty()) return refused(noRows);

  // The table starts at the first record that names a column, looked for only among the first few
  // so that a "Razem" line at the end of a file without a header is not taken for one; without
  // one, below the title lines some exports put above it (a single field each).
  const size_t searched = std::min<size_t>(records.size(), kHeaderSearch);
  size_t top = 0;
  while (top < searched && !namesAColumn(records[top])) ++top;
  const bool named = top < searched;
  if (!named) {
    top = 0;
    while (top + 1 < records.size() && records[top].size() < 2) ++top;
  }
  records.erase(records.begin(), records.begin() + static_cast<qsizetype>(top));

  const auto holdsValue = [](const QStringList& record, bool datesOnly) {
    return std::any_of(record.begin(), record.end(), [&](const QString& cell) { return isValue(cell, datesOnly); });
  };
  const auto laterHold = [&](bool datesOnly) {
    return std::any_of(records.begin() + 1,
                       records.begin() + static_cast<qsizetype>(std::min(records.size(), kSampleRows)),
                       [&](const QStringList& r) { return holdsValue(r, datesOnly); });
  };
  // A detected separator may split plain text too: without a header naming a column and without a
  // single date, no row could ever become a sale.
  if (!separator && !named && !holdsValue(records.front(), true) && !laterHold(true))
    return refusedFile(
        QStringLiteral("To nie jest plik CSV ze sprzedażą: nie ma w nim nagłówka z nazwami kolumn ani "
                       "kolumny z datami."));
  // A shop's own names are a header too: a first record without a date or a number above records
  // with them.
  table.hasHeader = named || (!holdsValue(records.front(), false) && laterHold(false));
  qsizetype width = 0;
  for (const QStringList& r : records) width = std::max(width, r.size());
  for (qsizetype c = 0; c < width; ++c) {
    const QString name = table.hasHeader ? records.front().value(c).trimmed() : QString();
    table.captions << (name.isEmpty() ? QStringLiteral("Kolumna %1").arg(c + 1) : name);
  }
  table.rows.assign(std::make_move_iterator(records.begin() + (table.hasHeader ? 1 : 0)),
                    std::make_move_iterator(records.end()));
  if (table.empty()) return refused(noRows);

  if (named) format.columns = guessColumns(table.captions);
  format.decimal = detectDecimal(table, format.columns);
  format.dateFormat = detectDateFormat(table, format.columns);
  return loaded;
}

DecimalSign detectDecimal(const Table& table, const Columns& columns) {
  int commas = 0, dots = 0;
  const size_t rows = std::min(table.rows.size(), kSampleRows);
  // With no number column chosen yet, every cell that reads as a number tells.
  const std::vector<int> looked = columnsOf(table, columns, {FieldQuantity, FieldPrice, FieldTotal});
  for (const int column : looked) {
    for (size_t r = 0; r < rows; ++r) {
      const QString text = cellOf(table.rows[r], column).trimmed();
      const qsizetype comma = text.lastIndexOf(u','), dot = text.lastIndexOf(u'.');
      const qsizetype point = std::max(comma, dot);
      if (point < 0 || isValue(text, true) || !isValue(text, false)) continue;
      // One sign before exactly three digits may group them or be the decimal one: it does not tell.
      const bool both = comma >= 0 && dot >= 0;
      if (!both && text.count(text[point]) == 1 && text.size() - point - 1 == 3 && isDigits(text.mid(point + 1)))
        continue;
      ++(point == comma ? commas : dots);
    }
  }
  return dots > commas ? DecimalSign::Dot : DecimalSign::Comma;
}

DateFormat detectDateFormat(const Table& table, const Columns& columns) {
  const DateFormat formats[] = {DateFormat::YearMonthDay, DateFormat::DayMonthYearDots, DateFormat::DayMonthYearDashes};
  int fits[3] = {0, 0, 0};
  const size_t rows = std::min(table.rows.size(), kSampleRows);
  for (const int column : columnsOf(table, columns, {FieldDate})) {
    for (size_t r = 0; r < rows; ++r) {
      const QString text = cellOf(table.rows[r], column);
      for (int f = 0; f < 3; ++f)
        if (parseDate(text, formats[f])) ++fits[f];
    }
  }
  return formats[std::max_element(std::begin(fits), std::end(fits)) - std::begin(fits)];
}

std::optional<qint64> parseNumber(const QString& text, DecimalSign decimal, int decimals) {
  QString s;
  for (const QChar c : text)
    if (!c.isSpace()) s += c;
  for (const QString& currency : {QStringLiteral("zł"), QStringLiteral("PLN")}) {
    if (s.endsWith(currency, Qt::CaseInsensitive))
      s.chop(currency.size());
    else if (s.startsWith(currency, Qt::CaseInsensitive))
      s.remove(0, currency.size());
  }
  const QChar point = decimal == DecimalSign::Comma ? u',' : u'.';
  const QChar grouping = decimal == DecimalSign::Comma ? u'.' : u',';
  if (s.count(point) > 1) return std::nullopt;
  if (s.contains(grouping)) {
    const qsizetype at = s.indexOf(point);
    if (at >= 0 && s.lastIndexOf(grouping) > at) return std::nullopt;
    // The typed-number reader takes a lone sign for the decimal one: the decimal sign at the end
    // makes the other one group.
    if (at < 0) s += point;
  }
  return money::parseScaled(s, decimals);
}

std::optional<QDate> parseDate(const QString& text, DateFormat format) {
  static const QRegularExpression timeStart(QStringLiteral("[ T]"));
  const QString trimmed = text.trimmed();
  const QString day = trimmed.left(trimmed.indexOf(timeStart));
  const QStringList parts = day.split(format == DateFormat::DayMonthYearDots ? u'.' : u'-');
  if (parts.size() != 3 || !std::all_of(parts.begin(), parts.end(), [](const QString& p) { return isDigits(p); }))
    return std::nullopt;
  const bool yearFirst = format == DateFormat::YearMonthDay;
  const QString& year = parts[yearFirst ? 0 : 2];
  const QString& dayOfMonth = parts[yearFirst ? 2 : 0];
  if (year.size() != 4 || parts[1].size() > 2 || dayOfMonth.size() > 2) return std::nullopt;
  const QDate date(year.toInt(), parts[1].toInt(), dayOfMonth.toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString formatPattern(DateFormat format) {
  switch (format) {
    case DateFormat::DayMonthYearDots: return QStringLiteral("DD.MM.RRRR");
    case DateFormat::DayMonthYearDashes: return QStringLiteral("DD-MM-RRRR");
    case DateFormat::YearMonthDay: break;
  }
  return QStringLiteral("RRRR-MM-DD");
}

QString Row::stateText() const {
  switch (state) {
    case State::Error: return QStringLiteral("Błąd: ") + problems.join(u' ');
    case State::NipWarning: return QStringLiteral("Uwaga: NIP");
    case State::Duplicate: return QStringLiteral("Duplikat");
    case State::Ok: break;
  }
  return QStringLiteral("OK");
}

QString oneLine(const QString& text) {
  if (!std::any_of(text.cbegin(), text.cend(), isLineBreak)) return text;
  // Blanks, then at least one line break, with any blanks and breaks after it.
  static const QRegularExpression lineBreak(QStringLiteral("\\h*\\v[\\h\\v]*"));
  return QString(text).replace(lineBreak, QStringLiteral(" "));
}

std::vector<Row> convertRows(const Table& table, const Format& format) {
  static const QRegularExpression nipPattern(QStringLiteral("^[0-9]{1,10}$"));
  const Columns& columns = format.columns;
  std::vector<Row> rows;
  rows.reserve(table.rows.size());
  for (const QStringList& record : table.rows) {
    Row row;
    checks::Checker check;
    // Blanks around a field are the export's padding, never part of a name; a line break inside one
    // is a space, so that the register keeps one line a sale.
    for (int f = 0; f < FieldCount; ++f) row.cells[f] = oneLine(cellOf(record, columns[f])).trimmed();
    const auto given = [&](Field f) { return !row.cells[f].isEmpty(); };

    std::optional<qint32> date;
    if (columns[FieldDate] == kNoColumn) {
      check.refuse(QStringLiteral("Nie wskazano kolumny z datą."));
    } else if (const std::optional<QDate> day = parseDate(row.cells[FieldDate], format.dateFormat)) {
      date = check.date(day, QStringLiteral("Data"));
      row.cells[FieldDate] = day->toString(QStringLiteral("yyyy-MM-dd"));
    } else if (!given(FieldDate)) {
      check.refuse(QStringLiteral("Brak daty."));
    } else {
      check.refuse(QStringLiteral("„%1” nie jest datą w formacie %2.")
                       .arg(row.cells[FieldDate], formatPattern(format.dateFormat)));
    }

    const QString& product = row.cells[FieldProduct];
    if (columns[FieldProduct] == kNoColumn)
      check.refuse(QStringLiteral("Nie wskazano kolumny z nazwą produktu."));
    else if (product.isEmpty())
      check.refuse(QStringLiteral("Nazwa produktu nie może być pusta."));

    // A number the file gives, or nothing when its cell is empty; one that is no number is refused.
    const auto number = [&](Field f, const QString& name, int decimals) -> std::optional<qint64> {
      if (!given(f)) return std::nullopt;
      const std::optional<qint64> value = parseNumber(row.cells[f], format.decimal, decimals);
      if (!value) check.refuse(QStringLiteral("„%1” w polu „%2” nie jest liczbą.").arg(row.cells[f], name));
      return value;
    };
    const std::optional<qint64> quantityValue =
        number(FieldQuantity, QStringLiteral("Ilość"), money::kThousandthsDecimals);
    const std::optional<qint64> priceValue = number(FieldPrice, QStringLiteral("Kwota"), money::kGroszDecimals);
    const std::optional<qint64> totalValue = number(FieldTotal, QStringLiteral("Razem"), money::kGroszDecimals);

    std::optional<qint32> quantity = 1000;
    if (given(FieldQuantity))
      quantity = quantityValue ? check.positiveThousandths(quantityValue, QStringLiteral("Ilość")) : std::nullopt;
    std::optional<qint32> fileTotal;
    if (totalValue) fileTotal = check.grosz(totalValue, QStringLiteral("Razem"));
    std::optional<qint32> price;
    if (given(FieldPrice)) {
      if (priceValue) price = check.positiveGrosz(priceValue, QStringLiteral("Kwota"));
    } else if (given(FieldTotal)) {
      // Rounded to the grosz as the price field rounds what is typed into it.
      if (fileTotal && quantity)
        price = check.positiveGrosz(roundedQuotient(qint64(*fileTotal) * 1000, *quantity), QStringLiteral("Kwota"));
    } else if (columns[FieldPrice] == kNoColumn && columns[FieldTotal] == kNoColumn) {
      check.refuse(QStringLiteral("Nie wskazano kolumny z ceną ani z wartością."));
    } else {
      check.refuse(QStringLiteral("Brak ceny i wartości."));
    }

    if (price && quantity) {
      // The line's value as every list counts it.
      row.totalGrosz = money::lineValue(money::Money(*price), *quantity).grosz();
      // A shop rounds where the register drops the fraction: either is the same sale.
      const qint64 rounded = roundedQuotient(qint64(*price) * *quantity, 1000);
      if (given(FieldPrice) && fileTotal && *fileTotal != row.totalGrosz && *fileTotal != rounded)
        check.refuse(QStringLiteral("Wartość w pliku (%1) różni się od kwoty × ilości (%2).")
                         .arg(groszText(*fileTotal), groszText(row.totalGrosz)));
      row.cells[FieldQuantity] = money::generalText(*quantity, money::kThousandthsDecimals);
      row.cells[FieldPrice] = money::generalText(*price, money::kGroszDecimals);
      row.cells[FieldTotal] = money::generalText(row.totalGrosz, money::kGroszDecimals);
    }

    if (!given(FieldUnit)) row.cells[FieldUnit] = QStringLiteral("Sztuka");

    const QString nipDigits = checks::nipDigits(row.cells[FieldNip]);
    qint64 nip = 0;
    if (!nipDigits.isEmpty()) {
      if (nipPattern.match(nipDigits).hasMatch()) {
        nip = nipDigits.toLongLong();
        row.cells[FieldNip] = nip == 0 ? QString() : nipDigits;
      } else {
        check.refuse(QStringLiteral("NIP musi być liczbą całkowitą złożoną z samych cyfr."));
      }
    }

    row.problems = check.messages();
    if (!row.problems.isEmpty()) {
      row.state = State::Error;
    } else {
      row.sale = {*date, *price, *quantity, 0, nip, product, row.cells[FieldUnit]};
      if (!checks::nipCheckDigitFits(nipDigits)) row.state = State::NipWarning;
    }
    rows.push_back(std::move(row));
  }
  if (table.openQuote) {
    // The rest of the file, shown by what its first line holds and never imported.
    Row rest;
    for (int f = 0; f < FieldCount; ++f) rest.cells[f] = oneLine(cellOf(table.openRecord, columns[f])).trimmed();
    rest.state = State::Error;
    rest.problems << openQuoteText(*table.openQuote);
    rows.push_back(std::move(rest));
  }
  return rows;
}

void markDuplicates(std::vector<Row>& rows, const store::SaleCounts& counts) {
  // An earlier import may have stored a product of many lines: it is the one line read now.
  const auto manyLines = [](const store::SaleKey& key) {
    return std::any_of(key.product.cbegin(), key.product.cend(), isLineBreak);
  };
  store::SaleCounts oneLineCounts;
  const bool fold = std::any_of(counts.keyBegin(), counts.keyEnd(), manyLines);
  if (fold)
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
      store::SaleKey key = it.key();
      if (manyLines(key)) key.product = oneLine(key.product).trimmed();
      oneLineCounts[key] += it.value();
    }
  const store::SaleCounts& stored = fold ? oneLineCounts : counts;
  store::SaleCounts seen;
  for (Row& row : rows) {
    if (row.state == State::Error) continue;
    const store::SaleKey key{row.sale.date, row.sale.product, row.totalGrosz};
    if (++seen[key] <= stored.value(key)) row.state = State::Duplicate;
  }
}

std::vector<Row> previewRows(const Table& table, const Format& format) {
  std::vector<Row> rows = convertRows(table, format);
  std::optional<qint64> first, last;
  for (const Row& row : rows) {
    if (row.state == State::Error) continue;
    first = std::min(first.value_or(row.sale.date), row.sale.date);
    last = std::max(last.value_or(row.sale.date), row.sale.date);
  }
  // Only the sales of the file's days can be the same as its rows.
  if (first) markDuplicates(rows, store::saleCountsBetween(*first, *last));
  return rows;
}

ImportOutcome importRows(const std::vector<Row>& rows, const std::vector<bool>& ticked) {
  std::vector<store::NewSale> sales;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].state == State::Ok || (rows[i].needsTick() && i < ticked.size() && ticked[i]))
      sales.push_back(rows[i].sale);
  ImportOutcome outcome;
  outcome.imported = static_cast<int>(sales.size());
  outcome.skipped = static_cast<int>(rows.size() - sales.size());
  if (sales.empty()) return outcome;
  const std::vector<limits::PeriodIncome> before = limits::incomeByPeriod(limits::today());
  store::recordSales(sales);
  outcome.periodsOverLimit = newlyOverLimit(before, limits::incomeByPeriod(limits::today()));
  return outcome;
}

QStringList newlyOverLimit(const std::vector<limits::PeriodIncome>& before,
                           const std::vector<limits::PeriodIncome>& after) {
  QStringList labels;
  for (const limits::PeriodIncome& p : after) {
    if (p.state() != limits::Level::Over) continue;
    const auto earlier = std::find_if(before.begin(), before.end(), [&](const limits::PeriodIncome& b) {
      return b.first == p.first && b.last == p.last;
    });
    if (earlier == before.end() || earlier->state() != limits::Level::Over) labels << p.label();
  }
  return labels;
}

QString outcomeText(const ImportOutcome& outcome) {
  QString text = QStringLiteral("Zaimportowano %1 sprzedaży, pominięto %2.").arg(outcome.imported).arg(outcome.skipped);
  // One sentence per period, each in the words the user knows from a single one.
  for (const QString& period : outcome.periodsOverLimit)
    text += QStringLiteral(" Przekroczono limit w okresie %1.").arg(period);
  return text;
}

}  // namespace csvimport
