#include "data/program.h"
#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/splash.h"
#include "minutes_reports/imp.h"
#include "minutes_reports/memorando.h"
#include "minutes_reports/qrprev.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/translations.h"
#include "registers/cadastro.h"

#include <QApplication>

namespace program {

void createAll()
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
    zui::guard([] { DM->DataModuleCreate(); });
    FrmPrincipal = new TFrmPrincipal();
    // From the main window on, errors that reach the application are dropped.
    zui::setDropErrors(true);
    FrmCadastro = new TFrmCadastro();
    FrmAta = new TFrmAta();
    FrmImp = new TFrmImp();
    // Every report preview opens in the desk's own preview window.
    TQRStandardPreview::install();

    FrmSplash->hide();
}

int run(QApplication &app)
{
    createAll();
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
