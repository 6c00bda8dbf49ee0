#pragma once
// Files the desk writes (pictures, exports, prepared reports, the connection
// file) are written whole or not at all. QSaveFile keeps the last bytes in a
// buffer of its own: a full or read-only disk refuses them only when that
// buffer is flushed, and commit() does not tell, so a short file would take
// the place of the good one. Every writer ends through here.
#include <QSaveFile>

namespace zplatform {

// Why a file was not put in place: the file's error and the system's text,
// taken before cancelling the writing puts a text of its own there.
struct WriteFault {
    QFileDevice::FileError error = QFileDevice::NoError;
    QString text;
};

// Puts the file in place when every byte reached the disk; otherwise leaves
// the old file as it was and gives false, `fault` (when given) saying why.
inline bool commitWhole(QSaveFile &file, WriteFault *fault = nullptr)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        if (fault)
            *fault = {file.error(), file.errorString()};
        file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    if (fault)
        *fault = {file.error(), file.errorString()};
    return false;
}

} // namespace zplatform
