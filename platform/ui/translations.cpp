#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace zui {

QStringList installQtTranslations()
{
    // Owned by the application: a second start in the same application
    // (the suites start the desk many times) finds them in place.
    static QPointer<QTranslator> installed;
    static QStringList loaded;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return {};
    if (installed && installed->parent() == app)
        return loaded;
    loaded.clear();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" gathers the catalogues of every Qt module installed (the widgets
    // and the printing dialogs live in "qtbase"); a system that ships only
    // the base catalogue still gets the dialogs.
    for (const QString &name : {QStringLiteral("qt_pt_BR"), QStringLiteral("qtbase_pt_BR")}) {
        auto *translator = new QTranslator(app);
        if (!translator->load(name, folder)) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        installed = translator;
        loaded << name;
        break;
    }
    return loaded;
}

} // namespace zui
