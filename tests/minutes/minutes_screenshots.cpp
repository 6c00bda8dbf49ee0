// Pictures of the minutes window on an X display, over a small SQLite desk:
// a contested memorandum on view (the confirm button offered), then the
// confirm login box open over the grid. Run under Xvfb by
// scripts/minutes-screenshots.sh.
#include "consolesite.h"
#include "minutessample.h"
#include "windowshot.h"

#include "console/principal.h"
#include "data/dms.h"
#include "minutes/memorando.h"

#include <QAction>
#include <QTest>

int minutesScene(const QString &out)
{
    ConsoleSite site(QStringLiteral("sqlite"), doormen() + memoranda());
    if (!ConsoleSite::showMain())
        return 2;
    site.login();
    FrmPrincipal->AtaEletrnica1->trigger();
    if (!QTest::qWaitForWindowExposed(FrmAta))
        return 2;
    FrmAta->activateWindow();
    DM->dbATA->locate(QStringLiteral("ID_ATA"), 2);
    bool ok = shootWindow(FrmAta, out + QStringLiteral("/minutes-contested.png"));
    QTest::mouseClick(FrmAta->suiButton3, Qt::LeftButton);
    FrmAta->Edit3->setText(QStringLiteral("ZUVEDEDU"));
    FrmAta->Edit4->setText(QStringLiteral("7095"));
    ok = shootWindow(FrmAta, out + QStringLiteral("/minutes-confirm-login.png")) && ok;
    return ok ? 0 : 1;
}
