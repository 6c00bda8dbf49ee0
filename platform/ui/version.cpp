/*
 * Builds the dotted version text: the first three parts are kept to two digits, and the build to
 * three.
 */
#include "platform/ui/version.h"

#include <QStringList>

namespace zui {

QString versionText(quint16 major, quint16 minor, quint16 release, quint16 build)
{
    QStringList parts;
    for (quint16 part : {major, minor, release})
        parts << QString::number(int(part) + 100).mid(2, 2);
    parts << QString::number(build).left(3);
    return parts.join(QLatin1Char('.'));
}

} // namespace zui
