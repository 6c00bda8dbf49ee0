#include "app/program.h"
#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/splash.h"
#include "reports/imp.h"
#include "minutes/memorando.h"
#include "reports/qrprev.h"
#include "platform/db/dberror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/translations.h"
#include "registers/cadastro.h"

#include <QApplication>

namespace program {

namespace {
// The console's menus open the register window on a page, whose lock is then
// fitted to that page, and the minutes window; the console's logout locks the
// register window again.
void wireWindows()
{
    FrmPrincipal->openRegisterWindow = [](int page) {
        FrmCadastro->show();
        FrmCadastro->raise();
        FrmCadastro->PageControl1->setCurrentIndex(page);
        FrmCadastro->PageControl1Change();
    };
    FrmPrincipal->openMinutesWindow = [] {
        FrmAta->show();
        FrmAta->raise();
    };
    // An administrator unlocked the register window for the doorman on duty,
    // not for whoever sits down after him.
    FrmPrincipal->doormanLoggedOut = [] { FrmCadastro->suiButton3Click(); };
}
} // namespace

bool createAll()
{
    // Before any window: Qt's dialogs and the reasons Qt gives speak Portuguese.
    zui::installQtTranslations();
    FrmSplash = new TFrmSplash(TFrmSplash::Design::Desk);
    FrmSplash->show();
    FrmSplash->repaint();
    zui::setApplicationTitle(QStringLiteral("ZELMORA Controle de Acesso"));

    // An error inside a creation handler is reported and creation goes on.
    DMAdo = new TDMAdo(qApp);
    zui::guard([] { DMAdo->DataModuleCreate(); });
    DM = new TDM(DMAdo, qApp);
    // A settings file or a database that cannot be opened (missing, refused
    // by the disk or the server, not the desk's) would leave a login cover
    // without places and every save refused: the desk says why in its own
    // words and stops, to be started again once that is mended.
    bool openingRefused = false;
    zui::guard([&openingRefused] {
        try {
            DM->DataModuleCreate();
        } catch (const zdb::DbError &e) {
            openingRefused = true;
            zui::showErrorBox(startFailureText(e, DM->failedAtStart() == DM->dbCFG, TDMAdo::settingsFilePath()));
        }
    });
    if (openingRefused) {
        FrmSplash->hide();
        return false;
    }
    FrmPrincipal = new TFrmPrincipal();
    // From the main window on, errors that reach the application are dropped.
    zui::setDropErrors(true);
    FrmCadastro = new TFrmCadastro();
    FrmAta = new TFrmAta();
    FrmImp = new TFrmImp();
    wireWindows();
    // Every report preview opens in the desk's own preview window.
    TQRStandardPreview::install();

    FrmSplash->hide();
    return true;
}

int run(QApplication &app)
{
    if (!createAll()) {
        destroyAll();
        return 1;
    }
    FrmPrincipal->show();
    const int rc = app.exec();
    destroyAll();
    return rc;
}

void destroyAll()
{
    delete FrmImp;
    delete FrmAta;
    delete FrmCadastro;
    delete FrmPrincipal;
    delete FrmSplash;
    delete DM;
    delete DMAdo;
    FrmImp = nullptr;
    FrmAta = nullptr;
    FrmCadastro = nullptr;
    FrmPrincipal = nullptr;
    FrmSplash = nullptr;
    DM = nullptr;
    DMAdo = nullptr;
}

} // namespace program
