#pragma once
// Qt's own windows and texts (file and print dialogs, printer set-up,
// standard buttons, the reasons Qt gives for a failed file) in the desk's
// language. Both programs load them at start, before any window exists.
#include <QStringList>

namespace zui {

// Loads Qt's Brazilian Portuguese catalogues from the folder Qt keeps its
// translations in, once per application. Gives the catalogues loaded; an
// empty list when they are not installed (Qt then speaks English).
QStringList installQtTranslations();

} // namespace zui
