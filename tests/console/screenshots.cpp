// Pictures of the main window as a doorman sees it on an X display: before
// login (the cover) and after login (the console), on a small SQLite desk,
// run under Xvfb by scripts/console-screenshots.sh; and the console's lists
// over rows as wide as they come (scripts/grid-screenshots.sh).
#include "windowshot.h"
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "platform/db/moment.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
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

int gridScene(const QString &out)
{
    // The day the rows' visits are seen on, so that the period list holds them.
    zdb::setClockOverride(hardRowsSeenAt);
    ConsoleSite site(QStringLiteral("sqlite"), hardRows());
    if (!ConsoleSite::showMain())
        return 2;
    site.login();
    TFrmPrincipal *w = FrmPrincipal;
    bool ok = shoot(w, out + QStringLiteral("/grids-period.png"));
    w->PageControl1->setCurrentIndex(0);
    ok = shoot(w, out + QStringLiteral("/grids-visits.png")) && ok;
    w->PageControl1->setCurrentIndex(1);
    ok = shoot(w, out + QStringLiteral("/grids-onsite.png")) && ok;
    // The rest of each row, scrolled to.
    for (zui::DBGrid *g : {w->DBGrid1, w->DBGrid4})
        g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    ok = shoot(w, out + QStringLiteral("/grids-scrolled.png")) && ok;
    w->Panel6->show();
    DM->dbDESTINOS->requery();
    ok = shoot(w, out + QStringLiteral("/grids-forecast.png")) && ok;
    return ok ? 0 : 1;
}
