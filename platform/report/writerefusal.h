#pragma once
// Why a file the desk meant to write was refused, in words for the person at
// the desk: the system's own texts are English and name no cure.
#include <QFileDevice>
#include <QString>

namespace zrep {

// The reason for a refused write of `path`, given the writer's error and the
// system's text for it: the folder is missing, the folder or the file is
// read-only, or the disk is full; any other refusal carries the system's text.
// Reads the folder as it is now, so it is asked right after the refusal.
QString writeRefusalReason(const QString &path, QFileDevice::FileError error, const QString &systemText);

} // namespace zrep
