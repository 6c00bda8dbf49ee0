// Pictures of the installer as a user sees it on a real X display: the splash,
// each wizard page, filled by a run on SQLite in a scratch installation, and
// the folder browser.
// Run under Xvfb by scripts/installer-screenshots.sh.
#include "windowshot.h"
#include "data/splash.h"
#include "installer/uprincipal.h"
#include "wizardsite.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

bool shoot(QWidget *w, const QString &path) { return shootWindow(w, path, 300); }

} // namespace

int installerScene(const QString &out)
{

    WizardSite site;
    if (!site.ok())
        return 2;
    MessageRecorder messages;
    bool ok = true;

    FrmSplash = new TFrmSplash(TFrmSplash::Design::Installer);
    FrmSplash->show();
    FrmSplash->setStatus(QStringLiteral("Localizando Servidores do PostgreSQL!"));
    ok = shoot(FrmSplash, out + QStringLiteral("/splash.png")) && ok;
    zui::setApplicationTitle(QStringLiteral("Instalador de Banco de Dados"));

    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    FrmSplash->hide();
    w.show();
    ok = shoot(&w, out + QStringLiteral("/page1-start.png")) && ok;

    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QStringLiteral("SQLite")));
    w.Button9->click();
    w.Button10->click();
    ok = shoot(&w, out + QStringLiteral("/page1.png")) && ok;

    w.Button4->click();
    w.Button1->click();
    w.Button13->click();
    ok = shoot(&w, out + QStringLiteral("/page2.png")) && ok;

    w.Button11->click();
    w.Button2->click();
    w.Button14->click();
    ok = shoot(&w, out + QStringLiteral("/page3.png")) && ok;

    w.Button5->click();
    ok = shoot(&w, out + QStringLiteral("/page4.png")) && ok;

    // The folder browser is Qt's own dialog: Portuguese like the wizard.
    bool browsed = false;
    QTimer::singleShot(0, [&] {
        const auto open = [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); };
        if (QTest::qWaitFor([&] { return open() != nullptr; }, 5000)) {
            QFileDialog *d = open();
            browsed = shoot(d, out + QStringLiteral("/folder-dialog.png"));
            d->reject();
        }
    });
    w.findChild<QToolButton *>(QStringLiteral("DirectoryEdit1Button"))->click();
    ok = browsed && ok;

    for (const zui::MessageRecord &m : messages.records)
        qInfo("box %s: %s", qPrintable(m.caption), qPrintable(QString(m.text).replace('\n', QLatin1String(" / "))));
    delete FrmSplash;
    return ok ? 0 : 1;
}
