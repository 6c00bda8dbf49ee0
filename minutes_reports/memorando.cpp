/*
 * Builds the minutes window as an empty top-level window of 800 by 600.
 */
#include "minutes_reports/memorando.h"

TFrmAta *FrmAta = nullptr;

TFrmAta::TFrmAta(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmAta"));
    setWindowTitle(QStringLiteral("Ata Eletrônica"));
    resize(800, 600);
}
