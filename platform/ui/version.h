#pragma once
// The version text of the program file: major, minor and release each as
// the decimal text of the part plus 100 from its third character on (at most
// two characters), the build as the first three characters of its decimal
// text, joined with ".". 1.7.0.2 gives "1.7.0.2"; 1.12.0.4321 gives "1.2.0.432".
#include <QString>

namespace zui {

QString versionText(quint16 major, quint16 minor, quint16 release, quint16 build);

} // namespace zui
