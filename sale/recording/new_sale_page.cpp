/*
 * Builds the sale entry page and stores what its fields describe: either a new sale, or, while
 * editing_ holds a sale's id, that sale's changed values. enteredSale makes every check for both
 * the add and the save button, so both refuse the same entries. setEditing swaps the add button
 * for the save and cancel buttons placed over it, and Enter presses whichever of them is shown.
 * The unit box starts with the fixed units and takes in the stored ones on its first focus or
 * click.
 */
#include "sale/recording/new_sale_page.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <iterator>

#include "base/checks.h"
#include "base/dialogs.h"
#include "base/encodings.h"
#include "base/guard.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/float_spin_edit.h"
#include "controls/frame_parts.h"
#include "controls/nip_field.h"
#include "sale/corrections/sale_corrections.h"
#include "sale/page_layout.h"

using namespace pagelayout;

namespace {
// The units the box always starts with, in this order; stored units are only ever appended after
// them.
const QStringList kFixedUnits = {QStringLiteral("Sztuka"), QStringLiteral("Metr"),   QStringLiteral("Litr"),
                                 QStringLiteral("kg"),     QStringLiteral("godz."),  QStringLiteral("usługa"),
                                 QStringLiteral("kpl."),   QStringLiteral("opak.")};
// The stored units offered at most, the most used ones.
constexpr int kStoredUnitsOffered = 30;
}  // namespace

NewSalePage::NewSalePage(SalesListAccess& list, QWidget* parent) : SalePage(list, parent) {
  setObjectName(QStringLiteral("Page2"));
  ui.Label2 = addLabel(this, "Label2", QStringLiteral("Data"), 12, 6);
  // Stored dates end where the database's do.
  ui.Dt_NewDate = addDatePicker(this, "Dt_NewDate", 12, 36, QDate(2018, 1, 1), checks::lastStorableDay(),
                                DatePicker::PartOrder::SystemShort);

  ui.Label4 = addLabel(this, "Label4", QStringLiteral("Kwota"), 190, 6);
  ui.FSE_NewAmount = darkField(place(new FloatSpinEdit(2, this), "FSE_NewAmount", 190, 36, 156));
  ui.Label14 = addLabel(this, "Label14", QStringLiteral("Ilość"), 364, 6);
  ui.SP_Quantity = darkField(place(new FloatSpinEdit(3, this), "SP_Quantity", 364, 36, 108));

  ui.Label17 = addLabel(this, "Label17", QStringLiteral("Jednostka'"), 490, 6);
  ui.ComboBox2 = place(new TComboBox(this), "ComboBox2", 490, 36, 276);
  ui.ComboBox2->setEditable(true);
  // A unit typed is offered once it is stored with a sale, not on Enter alone.
  ui.ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  ui.ComboBox2->addItems(kFixedUnits);
  ui.ComboBox2->setCurrentIndex(0);
  // The units of the stored sales join the list when it is first used: reading them costs the
  // module's opening nothing.
  ui.ComboBox2->installEventFilter(this);
  ui.Label3 = addLabel(this, "Label3", QStringLiteral("Vat"), 784, 6);
  ui.ComboBox1 = darkField(place(new TComboBox(this), "ComboBox1", 784, 36, 100));
  ui.ComboBox1->setEditable(true);  // shows its text without holding an item
  ui.ComboBox1->setEditText(QStringLiteral("0"));
  // Disabled, so the shown 0 cannot be changed; enteredSale stores a tax of 0 without reading this
  // box.
  ui.ComboBox1->setEnabled(false);

  ui.Label5 = addLabel(this, "Label5", QStringLiteral("Produkt"), 12, 84);
  ui.Edit_NewProduct = darkField(place(new TEdit(this), "Edit_NewProduct", 12, 114, 396));
  ui.Label7 = addLabel(this, "Label7", QStringLiteral("NIP"), 426, 84);
  ui.Edit_NewNip = darkField(place(new TEdit(this), "Edit_NewNip", 426, 114, 192));
  makeNipField(ui.Edit_NewNip);
  ui.Button1 = addButton(this, "Button1", QStringLiteral("Dodaj"), 640, 112, 120);
  limitStatus_ = place(new QLabel(this), "Lbl_LimitStatus", 12, 162, 1100, 34);

  // In place of "Dodaj" while a sale is being changed.
  saveSaleButton_ = new QPushButton(QStringLiteral("Zapisz zmiany"), this);
  saveSaleButton_->setObjectName(QStringLiteral("Button_SaveSale"));
  // The save button takes the add button's position and height, and cancel sits 12 dp to its
  // right, so swapping them in setEditing leaves the row in place.
  saveSaleButton_->setGeometry(ui.Button1->x(), ui.Button1->y(), dp(160), ui.Button1->height());
  cancelEditButton_ = new QPushButton(QStringLiteral("Anuluj"), this);
  cancelEditButton_->setObjectName(QStringLiteral("Button_CancelEdit"));
  cancelEditButton_->setGeometry(saveSaleButton_->geometry().right() + dp(12), ui.Button1->y(), dp(120),
                                 ui.Button1->height());
  saveSaleButton_->hide();
  cancelEditButton_->hide();

  // Tab follows the reading order; the date takes one stop, not one per part.
  makeOneTabStop(ui.Dt_NewDate);
  QWidget* const readingOrder[] = {ui.Dt_NewDate,   ui.FSE_NewAmount, ui.SP_Quantity, ui.ComboBox2,
                                   ui.ComboBox1,    ui.Edit_NewProduct, ui.Edit_NewNip, ui.Button1,
                                   saveSaleButton_, cancelEditButton_};
  // Each widget is chained to the one before it. Qt's focus chain passes over hidden and disabled
  // widgets, so the order holds in both modes and the VAT box is never a stop.
  for (size_t i = 1; i < std::size(readingOrder); ++i) setTabOrder(readingOrder[i - 1], readingOrder[i]);

  // The button is chosen at each key press, so it follows editing_; the other action ends a change
  // only while one is under way and does nothing otherwise.
  pressOnEnter(
      this, [this]() -> QAbstractButton* { return editing_ ? saveSaleButton_ : ui.Button1; },
      [this] {
        if (editing_) runGuarded([this] { cancelEdit(); });
      });
  connectStoringButton(ui.Button1, this, [this] { Button1Click(); });
  connectStoringButton(saveSaleButton_, this, [this] { saveEditedSale(); });
  connect(cancelEditButton_, &QAbstractButton::clicked, this, guarded([this] { cancelEdit(); }));
}

bool NewSalePage::eventFilter(QObject* watched, QEvent* event) {
  // Only a focus-in or mouse press that comes before the stored units are offered loads them. The
  // event always goes on to SalePage, so the box still takes the focus or the click.
  if (watched == ui.ComboBox2 && !storedUnitsOffered_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
    runGuarded([this] { offerStoredUnits(); });
  return SalePage::eventFilter(watched, event);
}

void NewSalePage::offerStoredUnits() {
  storedUnitsOffered_ = true;
  int offered = 0;
  for (const QString& unit : store::saleUnits()) {
    // Checked before offering, so at most kStoredUnitsOffered units are added. Blanks and units
    // already listed are skipped without counting, such as a stored "litr" beside the fixed
    // "Litr".
    if (offered == kStoredUnitsOffered) break;
    if (offerUnit(unit)) ++offered;
  }
}

bool NewSalePage::offerUnit(const QString& unit) {
  if (unit.trimmed().isEmpty() || ui.ComboBox2->findText(unit, Qt::MatchFixedString) >= 0) return false;
  // The text in the field stays as it is, typed or chosen.
  const QString shown = ui.ComboBox2->currentText();
  ui.ComboBox2->addItem(unit);
  if (ui.ComboBox2->currentText() != shown) ui.ComboBox2->setEditText(shown);
  return true;
}

void NewSalePage::resetDate() {
  ui.Dt_NewDate->setSelectedDate(QDate::currentDate());
}

void NewSalePage::InsertSale(qint64 Date, qint64 Amount, qint64 Quantity, qint64 Tax, qint64 NIP,
                             const QString& Product, const QString& Unit) {
  store::recordSale({Date, Amount, Quantity, Tax, NIP, Product, Unit});
}

std::optional<store::NewSale> NewSalePage::enteredSale() {
  const QString product = ui.Edit_NewProduct->text();
  // The product is checked alone and first, so an empty name is reported before any other field is
  // looked at.
  if (product.isEmpty()) {
    dialogs::showMessage(QStringLiteral("Nazwa produktu nie może być pusta."));
    return std::nullopt;
  }
  // The checker gathers a refusal for each bad field, so all of them are shown together.
  checks::Checker check;
  const std::optional<qint64> nip = nipFieldValue(ui.Edit_NewNip->text());
  if (!nip) check.refuse(kMsgNipDigits);
  const std::optional<qint32> amount = check.positiveGrosz(ui.FSE_NewAmount->typedScaled(), QStringLiteral("Kwota"));
  const std::optional<qint32> quantity =
      check.positiveThousandths(ui.SP_Quantity->typedScaled(), QStringLiteral("Ilość"));
  const std::optional<qint32> date =
      check.date(ui.Dt_NewDate->selectedDate(), QStringLiteral("Data"), ui.Dt_NewDate->hasUnreadableText());
  // The optionals below are dereferenced only after this passes, which relies on each check giving
  // a value whenever it refuses nothing.
  if (!dialogs::showRefusals(check.messages())) return std::nullopt;
  // Reached only once every field has passed, so nothing is asked about an entry that is refused
  // anyway.
  if (!acceptNipCheckDigit(ui.Edit_NewNip->text())) return std::nullopt;
  // A day still to come is most often a slip of the calendar.
  if (ui.Dt_NewDate->selectedDate() > QDate::currentDate() &&
      !dialogs::ask(QStringLiteral("Pytanie"), QStringLiteral("Data sprzedaży jest późniejsza niż dzisiejsza. Zapisać?")))
    return std::nullopt;
  // The tax is always 0, and the unit is the box's text as shown, whether typed or chosen.
  return store::NewSale{*date, *amount, *quantity, 0, *nip, product, ui.ComboBox2->currentText()};
}

void NewSalePage::Button1Click() {
  if (const std::optional<store::NewSale> sale = enteredSale()) {
    InsertSale(sale->date, sale->amount, sale->quantity, sale->tax, sale->nip, sale->product, sale->unit);
    // A new unit joins the list only after it is stored; the lookup ignores case, so "KG" is not
    // added beside "kg".
    offerUnit(sale->unit);
  }
  // The whole list again, also when nothing was stored: a search shown before is dropped.
  emit salesChanged();
}

void NewSalePage::setEditing(std::optional<qint64> saleId) {
  editing_ = saleId;
  ui.Button1->setVisible(!saleId);
  saveSaleButton_->setVisible(saleId.has_value());
  cancelEditButton_->setVisible(saleId.has_value());
}

void NewSalePage::editSale() {
  const std::optional<store::SaleRecord> selected = saleToWorkOn();
  if (!selected) return;
  // The values are read again by id through saleToChange rather than taken from the list row, and
  // a refusal ends the change before any field is touched.
  const Result<store::StoredSale> sale = saleToChange(selected->id);
  if (!dialogs::showRefusals(sale.messages())) return;
  const store::NewSale& v = sale->values;
  ui.Dt_NewDate->setSelectedDate(enc::secondsToDate(v.date));
  ui.FSE_NewAmount->setScaled(v.amount);
  ui.SP_Quantity->setScaled(v.quantity);
  ui.ComboBox2->setEditText(v.unit);
  ui.Edit_NewProduct->setText(v.product);
  ui.Edit_NewNip->setText(v.nip == 0 ? QString() : QString::number(v.nip));
  setEditing(selected->id);
  list_.showPage(this);
}

void NewSalePage::saveEditedSale() {
  if (!editing_) return;
  const std::optional<store::NewSale> values = enteredSale();
  if (!values) return;
  // The leading :: calls the free editSale, which the member of the same name would otherwise
  // hide. On a refusal the change stays open, so the fields can be corrected.
  if (!dialogs::showRefusals(::editSale(*editing_, *values).messages())) return;
  offerUnit(values->unit);
  setEditing(std::nullopt);
  emit salesChanged();
}

void NewSalePage::cancelEdit() {
  setEditing(std::nullopt);
}

void NewSalePage::dropEditOfRemovedSale() {
  // Once the sale is gone, the save button no longer offers to store under its id.
  if (editing_ && !store::storedSale(*editing_)) setEditing(std::nullopt);
}
