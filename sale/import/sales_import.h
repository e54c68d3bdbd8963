#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

#include "base/result.h"
#include "sale/limits/income_limits.h"
#include "store/sales_store.h"

// Sales read from the CSV export of a shop or a bank: the text's encoding, the records as RFC 4180
// reads them, which column holds what, each row checked as "Dodaj" checks a sale, and the rows the
// register already holds.
namespace csvimport {

enum class Encoding { Utf8, Windows1250 };
enum class DecimalSign { Comma, Dot };
enum class DateFormat { YearMonthDay, DayMonthYearDots, DayMonthYearDashes };

// The fields of a sale a file may give, in the preview's column order.
enum Field { FieldDate, FieldProduct, FieldQuantity, FieldPrice, FieldTotal, FieldUnit, FieldNip, FieldCount };
inline constexpr int kNoColumn = -1;
// The file's column of each field, or kNoColumn.
using Columns = std::array<int, FieldCount>;

// The text of Windows-1250 bytes; the five bytes the code page leaves out become U+FFFD.
QString fromWindows1250(QByteArrayView bytes);
// UTF-8 when the bytes begin with its byte-order mark or are valid UTF-8; Windows-1250 otherwise.
Encoding detectEncoding(QByteArrayView bytes);
// The text of the bytes; a UTF-8 byte-order mark is dropped.
QString decodeText(QByteArrayView bytes, Encoding encoding);

// A quote left open: one that begins a field and is never closed before the end of the text, or is
// closed only on a later line by a quote that something other than a separator or a line break
// follows (a quoted field's own end never is; a stray quote's partner somewhere below usually is).
struct OpenQuote {
  qsizetype record = 0;  // its record's index among the records read
  int line = 0;          // the file's line the quote opens on, from 1
  int firstLine = 0;     // the line its record begins on
  int lastLine = 0;      // the file's last line that holds anything but blanks
};
// "Niezamknięty cudzysłów w wierszu 3. Nie odczytano wierszy 3–5."
QString openQuoteText(const OpenQuote& open);

struct Records {
  std::vector<QStringList> records;
  std::optional<OpenQuote> openQuote;  // the first quote left open, if any
};
// The records of the text as RFC 4180 reads them: a field that begins with a quote runs to the
// closing quote, holding separators, line breaks and doubled quotes ("" for "); records end with
// CR LF, LF or CR. A quote left open is taken for plain text up to the end of its line, and the
// records go on from the next line, so that what the rest of the file holds still tells its
// separator; the first such quote is named. At most maxRecords are read when it is not negative.
Records readCsv(QStringView text, QChar separator, qsizetype maxRecords = -1);
// The records alone.
std::vector<QStringList> readRecords(QStringView text, QChar separator, qsizetype maxRecords = -1);
// ';', ',' or a tab: the one that splits the first records into the same number of fields, at least
// two; QChar() when none does.
QChar detectSeparator(QStringView text);

// The columns a header names, with the headings of common shop and marketplace exports: "Data",
// "Data sprzedaży", "Data zamówienia", "Data transakcji", "Date"; "Produkt", "Nazwa", "Nazwa
// produktu", "Tytuł", "Product"; "Ilość", "Liczba sztuk", "Quantity"; "Cena", "Cena brutto", "Cena
// jednostkowa", "Kwota", "Price", "Unit price"; "Wartość", "Wartość brutto", "Razem", "Total";
// "Jednostka", "Unit"; "NIP", "NIP kupującego", "NIP nabywcy". Letter case, Polish marks and
// surrounding blanks do not matter; the first column of a name wins.
Columns guessColumns(const QStringList& header);

// A file's records once its encoding and separator are known.
struct Table {
  QStringList captions;  // the header's names, or "Kolumna 1", … when the first record is no header
  bool hasHeader = false;
  std::vector<QStringList> rows;  // the data records; blank ones are left out
  // A quote left open ends the table: the rows are the records above its record, and the rest of
  // the file is the one record below, its first line read with the quote taken for plain text.
  std::optional<OpenQuote> openQuote;
  QStringList openRecord;
  // Nothing to show: no rows and no quote left open.
  bool empty() const { return rows.empty() && !openQuote; }
};

// How the file is read and which column holds what.
struct Format {
  Encoding encoding = Encoding::Utf8;
  QChar separator = u';';
  DecimalSign decimal = DecimalSign::Comma;
  DateFormat dateFormat = DateFormat::YearMonthDay;
  Columns columns{kNoColumn, kNoColumn, kNoColumn, kNoColumn, kNoColumn, kNoColumn, kNoColumn};
};

struct LoadedFile {
  Format format;
  Table table;
};

// Reads the bytes with the encoding and the separator given, detecting those not given, then
// guesses the columns from the header and the decimal sign and the date format from the values.
// The first record is a header when it names a column, or when it holds no date or number and
// later records do. Refused when the bytes are no text (a spreadsheet, a PDF), hold no separated
// fields or no record after the header, or, with the separator detected, neither name a column
// nor hold a date. A quote left open ends the table (see Table); the file is refused when no record
// comes before it, and any refusal then names it too.
Result<LoadedFile> readFile(QByteArrayView bytes, std::optional<Encoding> encoding = std::nullopt,
                            std::optional<QChar> separator = std::nullopt);

// The decimal sign most numbers of the number columns show; a comma when they do not tell.
DecimalSign detectDecimal(const Table& table, const Columns& columns);
// The date format most dates of the date column fit; year first when they do not tell.
DateFormat detectDateFormat(const Table& table, const Columns& columns);

// A number as the file writes it with the decimal sign given, as a whole count of 10^-decimals
// (money::parseScaled): blanks and a leading or trailing "zł" or "PLN" ignored, the other sign only
// grouping the whole part in threes. Nothing when it is none.
std::optional<qint64> parseNumber(const QString& text, DecimalSign decimal, int decimals);
// The day of a date in the format given; a time after it ("2026-12-14 10:30") is ignored.
std::optional<QDate> parseDate(const QString& text, DateFormat format);
// "RRRR-MM-DD", "DD.MM.RRRR", "DD-MM-RRRR".
QString formatPattern(DateFormat format);

enum class State { Ok, Error, NipWarning, Duplicate };

// One data record as it would be stored.
struct Row {
  std::array<QString, FieldCount> cells;  // the stored values' texts; the file's text of a value refused
  store::NewSale sale;                    // valid unless the state is Error
  qint64 totalGrosz = 0;                  // the stored total's whole grosz
  State state = State::Ok;
  QStringList problems;  // why the row is in error
  // "OK", "Błąd: <why>", "Uwaga: NIP" or "Duplikat".
  QString stateText() const;
  // Imported only when the user ticks it.
  bool needsTick() const { return state == State::NipWarning || state == State::Duplicate; }
};

// The text on one line: each line break, with the blanks around it, becomes one space.
QString oneLine(const QString& text);

// Each record checked and converted as "Dodaj" stores a sale: a missing quantity is 1, a missing
// price is the total ÷ the quantity rounded to the grosz, the unit "Sztuka", the tax 0. A total
// given beside the price must be the stored total with its fraction of a grosz dropped or rounded.
// Every cell is read on one line (oneLine) and trimmed, so the register keeps one line a sale. A
// quote left open adds one last row in error, never imported, saying where it opens.
std::vector<Row> convertRows(const Table& table, const Format& format);
// Marks as "Duplikat" the n-th row of a key that the register holds at least n times; a stored
// product with a line break counts as the one line an import makes of it.
void markDuplicates(std::vector<Row>& rows, const store::SaleCounts& stored);
// The rows converted and compared with the register as it is now.
std::vector<Row> previewRows(const Table& table, const Format& format);

struct ImportOutcome {
  int imported = 0;
  int skipped = 0;
  QStringList periodsOverLimit;  // the limit periods the import took over their limit
};
// Stores the OK rows and the ticked ones needing a tick in one transaction; ticked holds a flag
// per row.
ImportOutcome importRows(const std::vector<Row>& rows, const std::vector<bool>& ticked);
// The labels of the periods over their limit after that were not before.
QStringList newlyOverLimit(const std::vector<limits::PeriodIncome>& before,
                           const std::vector<limits::PeriodIncome>& after);
// "Zaimportowano 3 sprzedaży, pominięto 1.", then "Przekroczono limit w okresie 2026 Q4." for each
// period the import took over its limit.
QString outcomeText(const ImportOutcome& outcome);

}  // namespace csvimport
