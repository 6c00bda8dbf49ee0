#include "console/principal.h"

TFrmPrincipal *FrmPrincipal = nullptr;

TFrmPrincipal::TFrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("ZELMORA Controle de Acesso"));
    resize(1024, 768);
}
