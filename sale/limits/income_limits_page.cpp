#include "sale/limits/income_limits_page.h"

#include <QHeaderView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"
#include "sale/limits/limits_page.h"

IncomeLimitsPage::IncomeLimitsPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page4"));
  limitsModel_ = new QStandardItemModel(0, 4, this);
  limitsModel_->setHorizontalHeaderLabels({QStringLiteral("Date Poczatkowa"), QStringLiteral("Data Końcowa"),
                                           QStringLiteral("Limit"), QStringLiteral("Limit w czasie")});
  ui.ListView3 = makeReportList(QStringLiteral("ListView3"), this);
  makeSortable(ui.ListView3, limitsModel_);
  enableRowCopy(ui.ListView3);
  ui.ListView3->header()->setStretchLastSection(true);
  // Each column as wide as its caption or its widest value, so the chart keeps the rest.
  const QString widest[] = {QStringLiteral("2026-12-31"), QStringLiteral("2026-12-31"), QStringLiteral("9999999,99"),
                            QString()};
  for (int c = 0; c < 4; ++c) {
    const QString caption = limitsModel_->headerData(c, Qt::Horizontal).toString();
    const QFontMetrics header = ui.ListView3->header()->fontMetrics();
    const int needed =
        std::max(header.horizontalAdvance(caption), ui.ListView3->fontMetrics().horizontalAdvance(widest[c]));
    ui.ListView3->setColumnWidth(c, needed + dp(24));
  }
  // The income of the periods and the form that adds a limit sit beside the list.
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(ui.ListView3);
  limitsPanel_ = new LimitsPage(limitsModel_, splitter);
  splitter->addWidget(limitsPanel_);
  connect(limitsPanel_, &LimitsPage::limitsChanged, this, &IncomeLimitsPage::limitsChanged);
  // The list keeps the room its four columns need; the chart takes what the frame grows by.
  int listWidth = ui.ListView3->header()->fontMetrics().horizontalAdvance(QStringLiteral("Limit w czasie")) + dp(24);
  for (int c = 0; c < 3; ++c) listWidth += ui.ListView3->columnWidth(c);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({listWidth, dp(1150) - listWidth});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(splitter);
}

void IncomeLimitsPage::loadLimits() {
  LoadSaleLimits(limitsModel_);
  limitsPanel_->showIncome();
}
