// The database installer: splash, then the wizard until it is closed.
#include "data/splash.h"
#include "installer/uprincipal.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The folder browser is Qt's own dialog: it speaks Portuguese like the wizard.
    zui::installQtTranslations();
    FrmSplash = new TFrmSplash(TFrmSplash::Design::Installer);
    FrmSplash->show();
    FrmSplash->repaint();
    zui::setApplicationTitle(QStringLiteral("Instalador de Banco de Dados"));
    TFrmCriaBanco wizard(QApplication::arguments());
    FrmSplash->hide();
    wizard.show();
    const int rc = app.exec();
    delete FrmSplash;
    FrmSplash = nullptr;
    return rc;
}
