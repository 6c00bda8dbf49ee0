/*
 * Small functions that the badge's before-print step and StayText call; they read no layout or
 * dataset state.
 */
#include "reports/imprules.h"

#include "platform/db/displayformat.h"

#include <QFileInfo>

namespace imprules {

QString occupationText(const QVariant &funcao, const QString &previous)
{
    if (funcao.isNull() || funcao.toString().trimmed().isEmpty())
        return QString();
    bool ok = false;
    // The trimmed text is parsed as an integer: " 3 " gives the Entregador line, while "abc", 0 or
    // 8 keep `previous`.
    const int code = funcao.toString().trimmed().toInt(&ok);
    if (!ok)
        return previous;
    switch (code) {
    case 1: return QStringLiteral("Ocupação: Funcionário");
    case 2: return QStringLiteral("Ocupação: Visitante");
    case 3: return QStringLiteral("Ocupação: Entregador");
    case 4: return QStringLiteral("Ocupação: Manutenção");
    case 5: return QStringLiteral("Ocupação: Outros");
    case 6: return QStringLiteral("Ocupação: Morador");
    case 7: return QStringLiteral("Ocupação: Proprietário");
    default: return previous;
    }
}

QString stayText(const QDateTime &length)
{
    // An invalid moment, as a null field gives, prints as zero.
    if (!length.isValid())
        return QStringLiteral("00:00:00");
    return zdb::formatLength(QStringLiteral("hh:nn:ss"), length);
}

QString badgePhotoFile(const QString &photoFolder, const QString &visitorId, const QString &mainPicture)
{
    if (!visitorId.isEmpty()) {
        // With folder F and visitor 42, the portrait looked for is F/42.jpg.
        const QString portrait = photoFolder + QLatin1Char('/') + visitorId + QStringLiteral(".jpg");
        if (QFileInfo(portrait).isFile())
            return portrait;
    }
    // isFile makes a folder or a missing path count as absent.
    if (!mainPicture.isEmpty() && QFileInfo(mainPicture).isFile())
        return mainPicture;
    return QString();
}

} // namespace imprules
