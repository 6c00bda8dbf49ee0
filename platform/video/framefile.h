#pragma once
// Picture files written by the views' frame capture.
#include <QImage>
#include <QString>

namespace zvideo {

// The file a capture of `name` writes. The desk builds its names with the
// Windows separator, so '\' counts as a folder separator; a relative name is
// taken in the storage folder; the extension is always ".jpg" (added when
// missing, replacing any other). Empty when the name names no file.
QString captureFilePath(const QString &name, const QString &storagePath);

// Writes the picture as a JPEG of quality 100, creating the folder when it is
// missing. The file appears whole or not at all; an existing one is replaced.
bool writeJpegFile(const QImage &image, const QString &path, QString *error);

} // namespace zvideo
