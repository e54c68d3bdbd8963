#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

#include "base/html_render.h"
#include "base/money.h"
#include "store/costs_store.h"

// The year's figures for the tax return: revenue (the sales, each correction in the quarter of its
// own date, as the limits count them), costs by their dates, and income, per quarter and for the
// year; shown in the costs module, printed to PDF from a template and written as CSV.
namespace summary {

struct Figures {
  money::GroszSum revenue = 0;
  money::GroszSum costs = 0;
  // Revenue minus costs, never below zero; what costs exceed revenue by is the loss.
  money::GroszSum income() const { return revenue > costs ? revenue - costs : 0; }
  money::GroszSum loss() const { return costs > revenue ? costs - revenue : 0; }
};

struct YearSummary {
  int year = 0;
  std::array<Figures, 4> quarters;
  // The year's revenue and the year's costs: its income is not the sum of the quarters' incomes.
  Figures wholeYear;
};

// The year as the database holds it now.
YearSummary yearSummary(int year);

// "I kwartał" … "IV kwartał", "Rok 2026".
QString quarterText(int quarter);
QString yearText(int year);
// "Strata 150,00" where there is a loss, else empty.
QString lossText(const Figures& figures);

// The year's costs of one category, by date, and their sum.
struct CategoryCosts {
  QString category;  // "(bez kategorii)" for costs stored without one
  std::vector<store::CostRow> costs;
  money::GroszSum sum = 0;
};
// The year's costs grouped by category, the categories in Polish alphabetical order and the costs
// without one last.
std::vector<CategoryCosts> costsByCategory(int year);

// What the printed summary says where the figures go.
QString taxReturnText();

// The template p_template.dat filled in: the seller, the year, the quarters and the year's row,
// the text on the tax return, and the year's costs by category.
TemplateText summaryHtml(const YearSummary& figures, const std::vector<CategoryCosts>& costs, const QString& seller);
// The same as CSV for a Polish spreadsheet, as the register writes it (UTF-8 with a byte-order mark,
// ";", decimal commas, dates "YYYY-MM-DD", CR LF): the quarters and the year, an empty line, then
// every cost of the year.
QByteArray csvBytes(const YearSummary& figures, const std::vector<CategoryCosts>& costs);

// DocumentsDir() + "podsumowanie_<rok>", without the extension.
QString baseName(int year);
// Renders the year's summary to PDF and returns its path.
QString renderPdf(int year);
// Writes the year's CSV beside it and returns its path; the file is replaced only whole.
QString writeCsv(int year);

}  // namespace summary
