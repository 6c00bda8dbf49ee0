// Exit of a visitor: the open visit is closed and the badge taken back.
#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "desk/visitroad.h"
#include "platform/db/dataset.h"
#include "platform/ui/guard.h"

#include <QLineEdit>

void TFrmPrincipal::connectCheckOut()
{
    zui::connectGuarded(suiButton10, &QPushButton::clicked, this, &TFrmPrincipal::suiButton10Click);
    zui::connectGuarded(DBEdit5, &QLineEdit::textChanged, this, &TFrmPrincipal::DBEdit5Change);
    // A save keeps the id on the probe; the button must still follow the new exit time.
    zui::connectGuarded(DM->dsVISITA, &zdb::DataSource::stateChanged, this, &TFrmPrincipal::DBEdit5Change);
    // The probe got its first id before it was watched.
    zui::guard([this] { DBEdit5Change(); });
}

void TFrmPrincipal::suiButton10Click()
{
    if (DBEdit2->text().isEmpty())
        return;
    // A visit closed without a closing doorman would drop out of every list.
    if (LoggedDoormanId.isEmpty())
        return;
    const QVariant visitor = DM->dbVISITA->fieldByName(QStringLiteral("ID_VISITANTE"))->value();
    desk::closeVisit(LoggedDoormanId.toLongLong());

    zdb::Table *register_ = DM->dbVISITANTE;
    // The visitor may have been registered at another desk after the table was read.
    if (!register_->readAndLocate(visitor))
        throw std::runtime_error("visitor row not found");
    register_->edit();
    register_->fieldByName(QStringLiteral("CRACHA"))->clear();
    register_->post();

    const QVariant selected = DM->dbFILTRO->fieldByName(QStringLiteral("ID_VISITANTE"))->value();
    for (zdb::DataSet *ds :
         std::initializer_list<zdb::DataSet *>{DM->dbFILTRO, DM->dbVISITAS, DM->dbNOLOCAL, DM->dbVISITA})
        ds->requery();
    backToVisitor(selected);
}

void TFrmPrincipal::DBEdit5Change()
{
    zdb::Table *visit = DM->dbVISITA;
    const bool closed = visit->active() && !visit->fieldByName(QStringLiteral("SAIDA"))->isNull();
    suiButton10->setVisible(!closed && !DBEdit5->text().isEmpty());
}
