#pragma once
// Files the desk writes (pictures, exports, prepared reports, the connection
// file) are written whole or not at all. QSaveFile keeps the last bytes in a
// buffer of its own: a full or read-only disk refuses them only when that
// buffer is flushed, and commit() does not tell, so a short file would take
// the place of the good one. Every writer ends through here.
#include <QSaveFile>

namespace zplatform {

// Puts the file in place when every byte reached the disk; otherwise leaves
// the old file as it was and gives false, the file's error string saying why.
inline bool commitWhole(QSaveFile &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zplatform
