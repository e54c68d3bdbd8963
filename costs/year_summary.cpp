#include "costs/year_summary.h"

#include <QCollator>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "base/app_paths.h"
#include "base/csv_text.h"
#include "base/encodings.h"
#include "base/file_write.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace summary {
namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kNoCategory = QStringLiteral("(bez kategorii)");

// The days' seconds from the first day's midnight to the last day's last second: what the limits
// read, so a date stored at another second than midnight still counts on its day.
qint64 firstSecond(const QDate& day) {
  return enc::dateToSeconds(day);
}
qint64 lastSecond(const QDate& day) {
  return enc::dateToSeconds(day) + enc::kSecondsPerDay - 1;
}

QDate quarterFirst(int year, int quarter) {
  return QDate(year, 3 * quarter - 2, 1);
}

Figures figuresBetween(const QDate& first, const QDate& last) {
  return {store::incomeBetween(firstSecond(first), lastSecond(last)),
          store::costSumBetween(firstSecond(first), lastSecond(last))};
}

QString amountText(money::GroszSum grosz) {
  return money::fixedText(grosz, money::kGroszDecimals);
}

// Categories as a Polish reader orders them, whatever the desktop's locale: "Opłaty" after
// "Opakowania", "Żywność" after "Wysyłka".
bool polishLess(const QString& a, const QString& b) {
  static const QCollator collator = [] {
    QCollator c{QLocale(QLocale::Polish, QLocale::Poland)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  const int order = collator.compare(a, b);
  // Names the collator takes for equal ("paliwo", "Paliwo") keep one order still.
  return order != 0 ? order < 0 : a < b;
}

QString summaryRow(const QString& period, const Figures& f, bool year) {
  const money::GroszSum loss = f.loss();
  return QStringLiteral(
             "<tr%1><td>%2</td><td class=\"num\">%3</td><td class=\"num\">%4</td><td class=\"num\">%5</td>"
             "<td class=\"num\">%6</td></tr>")
      .arg(year ? QStringLiteral(" class=\"year\"") : QString(), htmlText(period), amountText(f.revenue),
           amountText(f.costs), amountText(f.income()), loss > 0 ? amountText(loss) : QString());
}

QString summaryRows(const YearSummary& s) {
  QString rows;
  for (int q = 0; q < 4; ++q) rows += summaryRow(quarterText(q + 1), s.quarters[q], false);
  rows += summaryRow(yearText(s.year), s.wholeYear, true);
  return rows;
}

// The year's figures in words as the return asks for them, the loss only where there is one.
QString yearTotals(const YearSummary& s) {
  QString html =
      QStringLiteral(
          "<p><strong>Przychód:</strong> %1 zł</p>"
          "<p><strong>Koszty uzyskania przychodu:</strong> %2 zł</p>"
          "<p><strong>Dochód:</strong> %3 zł</p>")
          .arg(amountText(s.wholeYear.revenue), amountText(s.wholeYear.costs), amountText(s.wholeYear.income()));
  const QString loss = lossText(s.wholeYear);
  if (!loss.isEmpty()) html += QStringLiteral("<p><strong>") + htmlText(loss) + QStringLiteral(" zł</strong></p>");
  return html;
}

// Every row of the costs is a table of its own: the converter keeps a table whole on a page with
// all its borders, where a row of a longer table cut off by a page break loses its bottom line.
// Each opens with its columns, as a row spanning them would share the width out its own way, so
// the rows line up under the captions.
QString costTable(const QString& row) {
  return QStringLiteral(
             "<table class=\"costs\"><colgroup><col class=\"date\" /><col class=\"document\" />"
             "<col class=\"seller\" /><col class=\"description\" /><col class=\"amount\" /></colgroup>") +
         row + QStringLiteral("</table>\n");
}

// The column captions, then each category's name and sum followed by its costs, and the costs'
// total after the last. A category always holds at least one cost.
QString costRows(const std::vector<CategoryCosts>& costs) {
  QString rows = costTable(
      QStringLiteral("<tr><th>Data</th><th>Dowód</th><th>Sprzedawca</th><th>Opis</th><th>Kwota [zł]</th></tr>"));
  if (costs.empty())
    return rows + costTable(QStringLiteral("<tr class=\"empty\"><td colspan=\"5\">Brak kosztów w tym roku.</td></tr>"));
  money::GroszSum total = 0;
  for (const CategoryCosts& group : costs) {
    // The category's name goes in one table with its first cost, so it never ends a page alone.
    QString row = QStringLiteral("<tr class=\"category\"><td colspan=\"4\">") + htmlText(group.category) +
                  QStringLiteral("</td><td class=\"num\">") + amountText(group.sum) + QStringLiteral("</td></tr>");
    for (const store::CostRow& cost : group.costs) {
      const store::NewCost& c = cost.values;
      row += QStringLiteral("<tr><td>") + enc::secondsToDateText(c.date) + QStringLiteral("</td><td>") +
             htmlText(c.document) + QStringLiteral("</td><td>") + htmlText(c.seller) + QStringLiteral("</td><td>") +
             htmlText(c.description) + QStringLiteral("</td><td class=\"num\">") + amountText(c.amount) +
             QStringLiteral("</td></tr>");
      rows += costTable(row);
      row.clear();
    }
    total += group.sum;
  }
  rows += costTable(QStringLiteral("<tr class=\"total\"><td colspan=\"4\">Razem koszty</td><td class=\"num\">") +
                    amountText(total) + QStringLiteral("</td></tr>"));
  return rows;
}

void appendLine(QByteArray& out, const QList<QByteArray>& fields) {
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ';';
    csv::appendField(out, fields[i]);
  }
  out += "\r\n";
}

void appendFigures(QByteArray& out, const QString& period, const Figures& f) {
  appendLine(out, {period.toUtf8(), amountText(f.revenue).toLatin1(), amountText(f.costs).toLatin1(),
                   amountText(f.income()).toLatin1(), amountText(f.loss()).toLatin1()});
}

}  // namespace

YearSummary yearSummary(int year) {
  YearSummary s;
  s.year = year;
  for (int q = 0; q < 4; ++q) {
    const QDate first = quarterFirst(year, q + 1);
    s.quarters[q] = figuresBetween(first, first.addMonths(3).addDays(-1));
  }
  // Read for the whole year, not added up from the quarters' incomes: a quarter's loss lowers the
  // year's income.
  s.wholeYear = figuresBetween(QDate(year, 1, 1), QDate(year, 12, 31));
  return s;
}

QString quarterText(int quarter) {
  static const QStringList numerals = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                       QStringLiteral("IV")};
  return numerals.value(quarter - 1) + QStringLiteral(" kwartał");
}

QString yearText(int year) {
  return QStringLiteral("Rok %1").arg(year);
}

QString lossText(const Figures& figures) {
  const money::GroszSum loss = figures.loss();
  return loss > 0 ? QStringLiteral("Strata ") + amountText(loss) : QString();
}

std::vector<CategoryCosts> costsByCategory(int year) {
  std::vector<CategoryCosts> groups;
  // By date, then by id, as stored; each group keeps that order.
  for (store::CostRow& row : store::costsBetween(firstSecond(QDate(year, 1, 1)), lastSecond(QDate(year, 12, 31)))) {
    const QString name = row.values.category.trimmed().isEmpty() ? kNoCategory : row.values.category;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const CategoryCosts& g) { return g.category == name; });
    if (group == groups.end()) group = groups.insert(groups.end(), CategoryCosts{name, {}, 0});
    group->sum += row.values.amount;
    group->costs.push_back(std::move(row));
  }
  // The costs of no category close the list, after every named one.
  std::sort(groups.begin(), groups.end(), [](const CategoryCosts& a, const CategoryCosts& b) {
    const bool aNone = a.category == kNoCategory, bNone = b.category == kNoCategory;
    if (aNone != bNone) return bNone;
    return polishLess(a.category, b.category);
  });
  return groups;
}

QString taxReturnText() {
  return QStringLiteral(
      "Kwoty z wiersza roku wpisz w zeznaniu PIT-36, przychody z innych źródeł: przychód, koszty uzyskania "
      "przychodu, dochód.\n"
      "Koszty muszą być udokumentowane (faktury, rachunki, paragony) i związane z uzyskaniem przychodu.\n"
      "Dochód z działalności nierejestrowanej rozlicza się raz w roku, bez zaliczek.");
}

TemplateText summaryHtml(const YearSummary& figures, const std::vector<CategoryCosts>& costs, const QString& seller) {
  TemplateText tpl = readTemplate(QStringLiteral("p_template.dat"));
  const QString period = QStringLiteral("%1 (%2 – %3)")
                             .arg(yearText(figures.year), QDate(figures.year, 1, 1).toString(kDateFormat),
                                  QDate(figures.year, 12, 31).toString(kDateFormat));
  const TemplateValues values = {
      {QStringLiteral("{YEAR}"), QString::number(figures.year)},
      {QStringLiteral("{PERIOD}"), htmlText(period)},
      {QStringLiteral("{SELLER_DATA}"), htmlText(seller)},
      {QStringLiteral("{SUMMARY_ROWS}"), summaryRows(figures)},
      {QStringLiteral("{YEAR_TOTALS}"), yearTotals(figures)},
      {QStringLiteral("{TAX_RETURN}"), htmlText(taxReturnText())},
      {QStringLiteral("{COST_ROWS}"), costRows(costs)},
  };
  tpl.lines = fillTemplate(tpl.lines, values);
  return tpl;
}

QByteArray csvBytes(const YearSummary& figures, const std::vector<CategoryCosts>& costs) {
  // Decimal commas, as a Polish spreadsheet reads them; the money texts never follow the locale.
  QByteArray out(csv::kBom);
  appendLine(out, {"Okres", "Przychód", "Koszty", "Dochód", "Strata"});
  for (int q = 0; q < 4; ++q) appendFigures(out, quarterText(q + 1), figures.quarters[q]);
  appendFigures(out, yearText(figures.year), figures.wholeYear);
  out += "\r\n";

  // The costs by date again, whatever their categories.
  std::vector<const store::CostRow*> rows;
  for (const CategoryCosts& group : costs)
    for (const store::CostRow& row : group.costs) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(), [](const store::CostRow* a, const store::CostRow* b) {
    return a->values.date != b->values.date ? a->values.date < b->values.date : a->id < b->id;
  });
  appendLine(out, {"Lp.", "Data", "Dowód", "Sprzedawca", "NIP", "Opis", "Kategoria", "Kwota"});
  qint64 number = 0;
  for (const store::CostRow* row : rows) {
    const store::NewCost& c = row->values;
    appendLine(out, {QByteArray::number(++number), enc::secondsToDateText(c.date).toLatin1(), c.document.toUtf8(),
                     c.seller.toUtf8(), c.nip != 0 ? QByteArray::number(c.nip) : QByteArray(), c.description.toUtf8(),
                     c.category.toUtf8(), amountText(c.amount).toLatin1()});
  }
  return out;
}

QString baseName(int year) {
  return DocumentsDir() + QStringLiteral("podsumowanie_%1").arg(year);
}

QString renderPdf(int year) {
  const TemplateText html =
      summaryHtml(yearSummary(year), costsByCategory(year), ReadSetting(QStringLiteral("Seller")));
  return renderHtmlToPdf(baseName(year), html.lines, html.bom);
}

QString writeCsv(int year) {
  const QByteArray bytes = csvBytes(yearSummary(year), costsByCategory(year));
  const QString path = baseName(year) + QStringLiteral(".csv");
  QDir().mkpath(DocumentsDir());
  // Written aside and renamed into place, so a failed write leaves the earlier file as it was.
  files::writeFile(path, bytes);
  return path;
}

}  // namespace summary
