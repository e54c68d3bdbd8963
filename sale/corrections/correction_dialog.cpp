/*
 * Builds the correction form from a CorrectionStart: a text naming the product, the corrected
 * document and the quantity still open, then fields for a day, a quantity and a reason. The
 * buttons only accept or reject; the dialog checks nothing itself, and callers read its fields
 * through the header's accessors once it closes.
 */
#include "sale/corrections/correction_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "base/checks.h"
#include "base/encodings.h"
#include "base/money.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"

CorrectionDialog::CorrectionDialog(const CorrectionStart& start, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CorrectionDialog"));
  setWindowTitle(QStringLiteral("Korekta sprzedaży nr %1").arg(start.sale.id));
  auto* layout = new QFormLayout(this);
  auto* about =
      new QLabel(QStringLiteral("%1, rachunek %2: zostało %3 %4 do skorygowania.")
                     .arg(start.sale.values.product, start.document,
                          money::generalText(start.remaining, money::kThousandthsDecimals), start.sale.values.unit),
                 this);
  about->setWordWrap(true);
  layout->addRow(about);

  // The picker allows days from the sale day to the last storable day. It opens on today, or on
  // the sale day when the sale lies after today.
  const QDate saleDay = enc::secondsToDate(start.sale.values.date);
  date_ = new DatePicker(this);
  date_->setObjectName(QStringLiteral("Dt_CorrectionDate"));
  date_->setPartOrder(DatePicker::PartOrder::SystemShort);
  date_->setDayRange(saleDay, checks::lastStorableDay());
  date_->setSelectedDate(std::max(QDate::currentDate(), saleDay));
  layout->addRow(QStringLiteral("Data korekty"), date_);

  // The field takes the remaining quantity as a scaled integer, in the same thousandths that the
  // text above formats with kThousandthsDecimals.
  quantity_ = new FloatSpinEdit(3, this);
  quantity_->setObjectName(QStringLiteral("FSE_CorrectionQuantity"));
  quantity_->setScaled(start.remaining);
  layout->addRow(QStringLiteral("Ilość do korekty"), quantity_);

  reason_ = new TEdit(this);
  reason_->setObjectName(QStringLiteral("Edit_CorrectionReason"));
  reason_->setPlaceholderText(QStringLiteral("np. zwrot towaru, błędna ilość"));
  reason_->setMinimumWidth(360);
  layout->addRow(QStringLiteral("Przyczyna korekty"), reason_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Zapisz korektę"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addRow(buttons);
}
