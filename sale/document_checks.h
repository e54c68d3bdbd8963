#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The checks before a sale document is assigned to the ticked sales, and the assignment itself.

// One row of the sales list as the list shows it.
struct SaleRowText {
  QString id;        // the caption: the sale's id
  QString date;      // "Data", "YYYY-MM-DD"
  QString nip;       // "NIP", empty when none
  QString document;  // "Rachunek", empty when none
  bool ticked = false;
};

struct DocumentCheckResult {
  QStringList messages;  // one per failing check and row, in the order they fail
  bool ok = false;
  QString buyer;                // the memo lines, each followed by CR LF
  std::vector<qint64> saleIds;  // the ticked sales, in list order
};

inline const QString kMsgSaleAfterDocument =
    QStringLiteral("Data trasakcji nie może być wyższa niz data na dokumencie sprzedaży");
inline const QString kMsgAlreadyAssigned = QStringLiteral("Wskazana pozycja ma już utworzony dokument sprzedaży");
inline const QString kMsgDatesDiffer = QStringLiteral("Niezgodne daty");
inline const QString kMsgNipsDiffer = QStringLiteral("Niezgodne numery NIP");
inline const QString kMsgNoneTicked = QStringLiteral("Nie wybrano transakcji");
inline const QString kMsgNoBuyer = QStringLiteral("Nie wprowadzono danych klienta");
inline const QString kMsgNoDocumentDate = QStringLiteral("Nie wybrano daty dokumentu sprzedaży");
inline const QString kAssignCaption = QStringLiteral("Pytanie");
inline const QString kAssignQuestion = QStringLiteral("Sprawdź poprawność danych. Czy chcesz kontynować?");

// The lines of a multi-line edit's text the way the edit shows them: CR LF, LF or CR end a line,
// a break at the very end opens no extra line, and an empty text has no lines.
QStringList MemoLines(const QString& text);
// The lines as stored: each one, the last included, followed by CR LF.
QString CrLfLines(const QStringList& lines);

// Runs every check over the rows in list order. An emptied date picker (no date) fails with its
// own message instead of being compared. Throws AppError when a row's date or id text is not one.
DocumentCheckResult CheckSaleDocument(const std::vector<SaleRowText>& rows, const std::optional<QDate>& documentDate,
                                      const QStringList& memoLines);

// Stores the document (buyer, date) and links every checked sale to it; returns the new id.
// Call only with a result whose ok is true.
int AssignSaleDocument(const DocumentCheckResult& checked, const QDate& documentDate);

// The whole press of "Przypisz do transakcji" but the list reload: asks kAssignQuestion, runs the
// checks, shows each failure message in order, and assigns when all pass. Returns the new document
// id, or nullopt when the user said No or a check failed (nothing stored then).
std::optional<int> ConfirmCheckAndAssign(const std::vector<SaleRowText>& rows, const std::optional<QDate>& documentDate,
                                         const QStringList& memoLines);
