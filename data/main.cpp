/*
 * Shows the desk's splash, painted at once, sets the application's display name, then hides the
 * splash and ends.
 */
#include "data/splash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FrmSplash = new TFrmSplash(TFrmSplash::Design::Desk);
    FrmSplash->show();
    FrmSplash->repaint();
    QApplication::setApplicationDisplayName(QStringLiteral("ZELMORA Controle de Acesso"));
    FrmSplash->hide();
    return 0;
}
