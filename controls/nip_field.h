#pragma once

#include <QString>
#include <optional>

class TEdit;

// A NIP field takes a NIP as people write it: the dashes and blanks of a typed or pasted
// "526-025-02-74" are dropped, and only up to ten digits remain.
void makeNipField(TEdit* edit);
// A NIP field's value: 0 for an empty field (no NIP), the number of up to ten digits once
// separators are dropped, or nothing for any other text.
std::optional<qint64> nipFieldValue(const QString& text);

// Whether a NIP as typed may be stored: yes when its check digit fits (or it has none to check),
// else the user is asked, since such a NIP is most likely mistyped.
bool acceptNipCheckDigit(const QString& text);

inline const QString kMsgNipDigits = QStringLiteral("NIP musi być liczbą całkowitą złożoną z samych cyfr.");
