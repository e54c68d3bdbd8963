#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "base/result.h"
#include "store/documents_store.h"
#include "store/sales_store.h"

// The checks before a sale document is assigned to the ticked sales, and the assignment itself.

// A ticked sale as the checks read it: its stored values, and whether it corrects another sale.
struct TickedSale {
  store::SaleRecord sale;
  bool correction = false;  // a correcting sale, which no document may carry
};

// What passed the checks: the buyer as stored and the sales to link.
struct DocumentToAssign {
  QString buyer;                                            // the memo lines, each followed by CR LF
  std::vector<qint64> saleIds;                              // the ticked sales, in list order
  std::optional<store::PaymentTerms> terms = std::nullopt;  // stored with the document when given
  store::DocumentKind kind = store::DocumentKind::Bill;
};

inline const QString kMsgSaleAfterDocument =
    QStringLiteral("Data trasakcji nie może być wyższa niz data na dokumencie sprzedaży");
inline const QString kMsgAlreadyAssigned = QStringLiteral("Wskazana pozycja ma już utworzony dokument sprzedaży");
inline const QString kMsgDatesDiffer = QStringLiteral("Niezgodne daty");
inline const QString kMsgNipsDiffer = QStringLiteral("Niezgodne numery NIP");
inline const QString kMsgNoneTicked = QStringLiteral("Nie wybrano transakcji");
inline const QString kMsgNoBuyer = QStringLiteral("Nie wprowadzono danych klienta");
inline const QString kMsgNoDocumentDate = QStringLiteral("Nie wybrano daty dokumentu sprzedaży");
inline const QString kMsgCorrectionOnDocument = QStringLiteral("Korekty nie można przypisać do rachunku.");
inline const QString kAssignCaption = QStringLiteral("Pytanie");
inline const QString kAssignQuestion = QStringLiteral("Sprawdź poprawność danych. Czy chcesz kontynować?");

// Runs every check over the ticked sales in list order; refused with one message per failing check
// and sale, in the order they fail, then one last message naming every sale at fault ("Sprzedaż nr
// 12 i 14: data późniejsza niż data dokumentu."). An emptied date picker (no date) fails with its
// own message instead of being compared.
Result<DocumentToAssign> checkSaleDocument(const std::vector<TickedSale>& ticked,
                                           const std::optional<QDate>& documentDate, const QStringList& memoLines);

// Stores the document (buyer, date, kind) and links every checked sale to it, all or nothing; returns
// the new id. Refused, nothing stored, when a sale got a document since the list was read
// (kMsgAlreadyAssigned) or is a correction (kMsgCorrectionOnDocument).
Result<int> assignSaleDocument(const DocumentToAssign& document, const QDate& documentDate);
