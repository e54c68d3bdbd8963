#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Every file the program writes: written beside its target and renamed into place, so the target
// is always either the earlier file, untouched, or the new one whole. Failures throw AppError with
// a text the user can read, and leave nothing of the attempt behind.
namespace files {

// Writes bytes as the whole content of path.
void writeFile(const QString& path, const QByteArray& bytes);
// Writes a copy of source as target.
void copyFile(const QString& source, const QString& target);
// Writes a copy of source as target where no file of that name is: false, with nothing written,
// when target exists, even if it appeared during the copy.
bool copyFileAsNew(const QString& source, const QString& target);
// Puts source, a finished file beside target, in target's place in one step (rename(2)); an
// earlier target is replaced whole. When it fails, source and target stay as they were.
void replaceFile(const QString& source, const QString& target);

// For tests: asked before every replaceFile; a text it gives makes that rename fail with it.
using RenameFault = std::function<QString(const QString& source, const QString& target)>;
// Sets the fault (an empty one takes it away) and returns the one set before.
RenameFault setRenameFault(RenameFault fault);

}  // namespace files
