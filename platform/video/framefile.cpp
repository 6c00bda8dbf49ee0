/*
 * Turns a desk file name into an absolute path ending in ".jpg", then writes a picture there
 * through QSaveFile, so the target is replaced in one step.
 */
#include "framefile.h"
#include "platform/wholefile.h"
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace zvideo {

QString captureFilePath(const QString &name, const QString &storagePath)
{
    // Backslashes become slashes before splitting, so "fotos\a.png" yields folder "fotos/" and
    // file "a.png".
    QString path = QDir::fromNativeSeparators(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // With no separator slash is -1, so the folder is empty and the file is the whole name.
    const QString folder = path.left(slash + 1);
    QString file = path.mid(slash + 1);
    // A name ending in a separator, or in "." or "..", names no file.
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
        return QString();
    // "foto" becomes "foto.jpg", "foto.JPG" stays as it is, and "foto.bmp" becomes "foto.jpg".
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        file += QLatin1String(".jpg");
    else if (file.mid(dot + 1).compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0)
        file = file.left(dot) + QLatin1String(".jpg");
    path = folder + file;
    if (QDir::isRelativePath(path)) {
        const QString base = QString(storagePath).replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A relative name is placed under the storage folder, or under the current directory when
        // no folder is set.
        path = QDir(base.isEmpty() ? QDir::currentPath() : base).absoluteFilePath(path);
    }
    return QDir::cleanPath(path);
}

bool writeJpegFile(const QImage &image, const QString &path, QString *error)
{
    if (image.isNull()) {
        *error = QStringLiteral("Não há imagem para gravar");
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Não foi possível criar a pasta %1").arg(folder);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(100);
    // The encoder reports success when the file took its writes into its
    // buffer; whether the disk took them shows only when the file is put in place.
    if (!writer.write(image)) {
        *error = writer.errorString();
        // The save is discarded, so an existing file at the path stays untouched.
        file.cancelWriting();
        return false;
    }
    if (!zplatform::commitWhole(file)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zvideo
