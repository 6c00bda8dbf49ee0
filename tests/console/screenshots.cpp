// Pictures of the main window as a doorman sees it on an X display: before
// login (the cover) and after login (the console), on a small SQLite desk.
// Run under Xvfb by scripts/console-screenshots.sh.
#include "consolesite.h"

#include "console/principal.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

namespace {

bool shoot(QWidget *w, const QString &path)
{
    QTest::qWait(1300); // one tick of the clock timer
    QApplication::processEvents();
    const QRect r = w->frameGeometry();
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    if (shot.isNull())
        shot = w->grab();
    const bool ok = !shot.isNull() && shot.save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("screens"));
    QDir().mkpath(out);
    ConsoleSite site(QStringLiteral("sqlite"), sampleVisitors());
    if (!ConsoleSite::showMain())
        return 2;
    bool ok = shoot(FrmPrincipal, out + QStringLiteral("/console-before-login.png"));
    site.login();
    ok = shoot(FrmPrincipal, out + QStringLiteral("/console-after-login.png")) && ok;
    return ok ? 0 : 1;
}
