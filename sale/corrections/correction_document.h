#pragma once

#include <QString>

#include "base/html_render.h"
#include "store/correction_documents_store.h"

// The correcting document of a correction of a sale on a document (a correcting bill or invoice, as
// the corrected document was issued), filled from k_template.dat and rendered to PDF like the bill:
// the line before and after the correction and the difference, in figures and in words.

// "K/1/2026".
QString correctionDocumentNumber(const store::CorrectionDocument& document);
// "Rachunek korygujący nr K/1/2026 do rachunku 2/2026 z dnia 2026-12-02"; of an invoice's correction
// "Faktura korygująca nr K/1/2026 do faktury 2/2026 z dnia 2026-12-02".
QString correctionDocumentTitle(const store::CorrectionDocument& document);
// What {CORRECTION_ROWS} stands for: the line before, after, and their difference.
QString correctionRows(const store::CorrectionDocument& document);
// The template filled in.
TemplateText correctionDocumentHtml(const store::CorrectionDocument& document);
// "Documents/rk_<number>_<year>" ("fk_…" when it corrects an invoice), without the extension: the
// PDF's name and, for an invoice's correction, the e-invoice's.
QString correctionDocumentBaseName(const store::CorrectionDocument& document);
// Renders the correcting document of that id to "Documents/rk_<number>_<year>.pdf" ("fk_…" when it
// corrects an invoice) and returns the path. Failures, a document that does not exist among them, throw AppError.
QString renderCorrectionDocument(qint64 id);
