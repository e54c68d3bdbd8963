/*
 * Builds the search page's filters and, on "Szukaj" or Enter, checks them and hands them to the
 * list's SearchSales. The date range opens at 2025-01-01 and today, the amount range at 0 and
 * 999999; resetDateTo brings only the end date back to today. Button2Click gathers every refusal
 * first and searches only when there are none.
 */
#include "sale/recording/search_page.h"

#include <QPushButton>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "controls/nip_field.h"
#include "sale/page_layout.h"

using namespace pagelayout;

SearchPage::SearchPage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page1"));
  ui.Label8 = addLabel(this, "Label8", QStringLiteral("Data"), 12, 6);
  ui.Label9 = addLabel(this, "Label9", QStringLiteral("Od"), 12, 44);
  ui.Label10 = addLabel(this, "Label10", QStringLiteral("Do"), 12, 80);
  // Both pickers accept any day from 1970 through 9999, unlike the entry page, whose days end at
  // the last storable one.
  ui.Dt_From = addDatePicker(this, "Dt_From", 60, 36, QDate(1970, 1, 1), QDate(9999, 12, 31),
                             DatePicker::PartOrder::YearMonthDay, 34);
  ui.DT_To = addDatePicker(this, "DT_To", 60, 72, QDate(1970, 1, 1), QDate(9999, 12, 31),
                           DatePicker::PartOrder::YearMonthDay, 34);
  ui.Dt_From->setCascade(true);
  ui.DT_To->setCascade(true);
  // The start is a fixed day, not one derived from today.
  ui.Dt_From->setSelectedDate(QDate(2025, 1, 1));
  ui.DT_To->setSelectedDate(QDate::currentDate());

  ui.Label11 = addLabel(this, "Label11", QStringLiteral("Kwota"), 240, 6);
  ui.FSE_AmountFrom = darkField(place(new FloatSpinEdit(2, this), "FSE_AmountFrom", 240, 36, 156, 34));
  ui.FSE_AmountTo = darkField(place(new FloatSpinEdit(2, this), "FSE_AmountTo", 240, 72, 156, 34));
  ui.FSE_AmountFrom->setValue(0);
  // These defaults leave the amount filter open from 0 up to 999999.
  ui.FSE_AmountTo->setValue(999999);

  ui.Label12 = addLabel(this, "Label12", QStringLiteral("Nazwa"), 414, 6);
  ui.Edit_SearchName = darkField(place(new TEdit(this), "Edit_SearchName", 414, 36, 192, 34));
  // The name is a pattern, as the database reads one.
  ui.Edit_SearchName->setPlaceholderText(QStringLiteral("% – dowolny ciąg, _ – jeden znak"));
  ui.Edit_SearchName->setToolTip(QStringLiteral(
      "Wzorzec nazwy produktu: % zastępuje dowolny ciąg znaków, _ jeden znak; np. „%M8%” znajdzie „Śruby M8”. "
      "Bez znaków % i _ nazwa musi zgadzać się w całości."));
  ui.Lbl_NIP = addLabel(this, "Lbl_NIP", QStringLiteral("NIP"), 624, 6);
  ui.Edit_SearchNip = darkField(place(new TEdit(this), "Edit_SearchNip", 624, 36, 192, 34));
  makeNipField(ui.Edit_SearchNip);
  ui.Button2 = addButton(this, "Button2", QStringLiteral("Szukaj"), 624, 76, 192);

  // A date takes one Tab stop, as on the entry page.
  makeOneTabStop(ui.Dt_From);
  makeOneTabStop(ui.DT_To);
  // Enter always means Szukaj, the page's only button.
  pressOnEnter(this, [this] { return ui.Button2; });
  connect(ui.Button2, &QAbstractButton::clicked, this, guarded([this] { Button2Click(); }));
}

void SearchPage::resetDateTo() {
  ui.DT_To->setSelectedDate(QDate::currentDate());
}

void SearchPage::Button2Click() {
  const QString product = ui.Edit_SearchName->text();
  // A NIP that nipFieldValue cannot read is refused with the same message as on the entry page.
  const std::optional<qint64> nip = nipFieldValue(ui.Edit_SearchNip->text());

  checks::Checker check;
  if (!nip) check.refuse(kMsgNipDigits);
  const std::optional<qint32> amountFrom = check.grosz(ui.FSE_AmountFrom->typedScaled(), QStringLiteral("Kwota od"));
  const std::optional<qint32> amountTo = check.grosz(ui.FSE_AmountTo->typedScaled(), QStringLiteral("Kwota do"));
  const std::optional<qint32> from =
      check.date(ui.Dt_From->selectedDate(), QStringLiteral("Data od"), ui.Dt_From->hasUnreadableText());
  const std::optional<qint32> to =
      check.date(ui.DT_To->selectedDate(), QStringLiteral("Data do"), ui.DT_To->hasUnreadableText());
  // All refusals are shown together; the optionals are dereferenced only after none was shown, and
  // the product pattern goes on as typed.
  if (!dialogs::showRefusals(check.messages())) return;
  list_.SearchSales(*from, *to, *amountFrom, *amountTo, *nip, product);
}
