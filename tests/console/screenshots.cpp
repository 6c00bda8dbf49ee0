// Pictures of the main window as a doorman sees it on an X display: before
// login (the cover) and after login (the console), on a small SQLite desk.
// Run under Xvfb by scripts/console-screenshots.sh.
#include "windowshot.h"
#include "consolesite.h"

#include "console/principal.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

namespace {

bool shoot(QWidget *w, const QString &path) { return shootWindow(w, path); }

} // namespace

int consoleScene(const QString &out)
{
    ConsoleSite site(QStringLiteral("sqlite"), sampleVisitors());
    if (!ConsoleSite::showMain())
        return 2;
    bool ok = shoot(FrmPrincipal, out + QStringLiteral("/console-before-login.png"));
    site.login();
    ok = shoot(FrmPrincipal, out + QStringLiteral("/console-after-login.png")) && ok;
    return ok ? 0 : 1;
}
