#include <QApplication>

#include "app/Mainform.h"
#include "base/guard.h"
#include "base/polish_locale.h"
#include "buildinfo.h"
#include "controls/VYR.DarkMode.h"

int main(int argc, char* argv[]) {
  usePolishLocale();
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  TallyrookApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tallyrook"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tallyrook"));
  QApplication::setApplicationVersion(QString::fromLatin1(buildinfo::kVersion));
  QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
  // The dark look from the start: a message box of a start that fails early has it too.
  ForceDarkAppMode();

  auto* form = new Tf_AppForm();
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  return app.exec();
}
