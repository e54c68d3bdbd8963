#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "base/encodings.h"
#include "base/money.h"
#include "base/html_render.h"
#include "store/sales_store.h"

// The register of sales the tax office may ask for ("Ewidencja sprzedaży"): every sale of a month,
// a quarter or a year in date order, a sum for each day with sales, the running total from the
// period's first day, and the period's total; printed to PDF from a template and written as CSV.
namespace ledger {

enum class Kind { Month, Quarter, Year };

struct Period {
  Kind kind = Kind::Quarter;
  int year = 0;
  int part = 1;  // the month (1–12) or the quarter (1–4); nothing for a year

  QDate first() const;
  QDate last() const;
  // What the file names carry: "2026_Q4", "2026_12", "2026".
  QString fileLabel() const;
  // What the register's heading says: "IV kwartał 2026 (2026-10-01 – 2026-12-31)".
  QString text() const;
};

// The quarter the day falls in.
Period quarterOf(const QDate& day);
// "styczeń" … "grudzień"; "I kwartał" … "IV kwartał".
QString monthName(int month);
QString quarterName(int quarter);

// A day with sales: the sum of its sales and the running total up to and including it.
struct Day {
  QDate date;
  size_t lastRow = 0;  // the index of the day's last sale
  money::GroszSum sum = 0;
  money::GroszSum runningTotal = 0;
};

// The days of the sales, which come in date order; each sale counts with its whole grosz.
std::vector<Day> daySums(const std::vector<store::RegisterSale>& sales);

struct Register {
  Period period;
  std::vector<store::RegisterSale> sales;  // by date, then by id
  std::vector<Day> days;
  money::GroszSum total() const { return days.empty() ? 0 : days.back().runningTotal; }
};

// The register of the period as the database holds it now.
Register readRegister(const Period& period);

// The register's rows: a table for each day with sales, holding a row for each sale and the day's
// sum with the running total; a table saying so when the period has no sales. The template's column
// widths line the tables up under the column captions.
QString registerRows(const Register& reg);
// For {LIMIT_INFO}: each limit period the register's period touches, its whole income against its
// limit and the share used; or that no limit covers the period.
QString limitInfo(const Period& period);
// An amount in words as the register writes it, in złoty like its figures: "trzydzieści pięć zł
// 98/100".
QString zlotyWords(money::GroszSum grosz);

// What the register prints besides its rows.
struct RegisterTexts {
  QString seller;     // the seller's details, lines ended by CR LF
  QString words;      // the total in words
  QString limitInfo;  // {LIMIT_INFO}'s HTML
};
RegisterTexts registerTexts(const Register& reg);

// The converter repeats nothing on a new page and numbers none, so the program lays the pages out
// itself. Where each printed page begins: the index of its first sale, 0 for the first page. A day
// short enough stays whole on one page, a longer one breaks only between its sales, the day's sum
// stays with its last sale, and the totals and the signature stay with the last rows. Heights are
// estimated from the shipped template's fonts and sizes; fill (at most 1) is the share of a page
// the estimate may take.
std::vector<size_t> pageStarts(const Register& reg, const RegisterTexts& texts, double fill = 1.0);
// What {REGISTER_ROWS} stands for: page by page, "strona N z M", from the second page on a page
// break and the register's name before it, the column captions, and the page's rows as
// registerRows makes them, a day broken by a page closing its table and opening a new one.
QString registerPages(const Register& reg, const std::vector<size_t>& starts);
// The template e_template.dat filled in, on the pages given.
TemplateText registerHtml(const Register& reg, const RegisterTexts& texts, const std::vector<size_t>& starts);
// The same on the pages pageStarts lays out.
TemplateText registerHtml(const Register& reg);
// The rows as CSV for a Polish spreadsheet: UTF-8 with a byte-order mark, ";" between fields,
// decimal commas, dates "YYYY-MM-DD", CR LF line ends, fields quoted as RFC 4180 requires.
QByteArray csvBytes(const Register& reg);

// DocumentsDir() + "ewidencja_<year>_<part>", without the extension.
QString baseName(const Period& period);
// Renders the register of the period to PDF and returns its path. When the converter made more
// pages than were laid out (a page would lack its captions or its number), the pages are laid out
// again with more room to spare.
QString renderPdf(const Period& period);
// Writes the register's CSV beside the PDF and returns its path; the file is replaced only whole.
QString writeCsv(const Period& period);

}  // namespace ledger
