#include "settings/f_settings.h"

Tfrm_Settings::Tfrm_Settings(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("frm_Settings")); }

void Tfrm_Settings::InitSettings() {}
