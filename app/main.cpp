#include <QApplication>
#include <QLocale>

#include "app/Mainform.h"
#include "base/guard.h"
#include "buildinfo.h"

int main(int argc, char* argv[]) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  TallyrookApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tallyrook"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tallyrook"));
  QApplication::setApplicationVersion(QString::fromLatin1(buildinfo::kVersion));
  QApplication::setOrganizationName(QStringLiteral("Quillmoor"));

  auto* form = new Tf_AppForm();
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  return app.exec();
}
