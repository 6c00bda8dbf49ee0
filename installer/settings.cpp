#include "installer/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace morvante {

QString settingsPath()
{
    const QString fromEnv = qEnvironmentVariable("ZELMORA_INSTALLER_INI");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/installer.ini");
}

QString readSetting(const QString &key)
{
    const QString path = settingsPath();
    // QSettings would happily report an empty store for a missing file, but
    // must never create one: check first and only read.
    if (!QFileInfo(path).isFile())
        return {};
    const QSettings ini(path, QSettings::IniFormat);
    return ini.value(key).toString();
}

} // namespace morvante
