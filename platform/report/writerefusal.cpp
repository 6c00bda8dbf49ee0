#include "platform/report/writerefusal.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace zrep {

QString writeRefusalReason(const QString &path, QFileDevice::FileError error, const QString &systemText)
{
    // The writer tells a full disk apart by itself (ENOSPC); the rest is
    // read from the folder, since an open's error says no more than "open".
    if (error == QFileDevice::ResourceError)
        return QStringLiteral("O disco está cheio.");
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("A pasta não existe.");
    // isWritable asks access(), which answers for a read-only file system
    // even to the administrator.
    const QStorageInfo disk(folder.absoluteFilePath());
    if (disk.isReadOnly() || !folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("A pasta ou o arquivo é somente leitura.");
    if (disk.isValid() && disk.bytesAvailable() <= 0)
        return QStringLiteral("O disco está cheio.");
    QString said = systemText.trimmed();
    if (!said.endsWith(QLatin1Char('.')))
        said += QLatin1Char('.');
    return QStringLiteral("O sistema informou: %1").arg(said);
}

} // namespace zrep
