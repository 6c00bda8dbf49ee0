// Exit of a visitor: the open visit is closed and the badge taken back.
#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "desk/visitroad.h"
#include "platform/db/dataset.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QLineEdit>

namespace {

const QString kVisitNotFound =
    QStringLiteral("A visita selecionada não foi encontrada no banco de dados. Nenhuma saída foi registrada.");
const QString kClosedElsewhere = QStringLiteral("Esta visita já foi encerrada em outra portaria.");

} // namespace

void TFrmPrincipal::connectCheckOut()
{
    zui::connectGuarded(suiButton10, &QPushButton::clicked, this, &TFrmPrincipal::suiButton10Click);
    zui::connectGuarded(DBEdit5, &QLineEdit::textChanged, this, &TFrmPrincipal::DBEdit5Change);
    // A save keeps the id on the probe; the button must still follow the new exit time.
    zui::connectGuarded(DM->dsVISITA, &zdb::DataSource::stateChanged, this, &TFrmPrincipal::DBEdit5Change);
    // An exit undone with its unit reads the row back open under the same id.
    zui::connectGuarded(DM->dsVISITA, &zdb::DataSource::dataChanged, this, &TFrmPrincipal::DBEdit5Change);
    // The probe got its first id before it was watched.
    zui::guard([this] { DBEdit5Change(); });
}

void TFrmPrincipal::suiButton10Click()
{
    // A visit closed without a closing doorman would drop out of every list.
    if (LoggedDoormanId.isEmpty())
        return;
    if (!visitorRowFree())
        return;
    // "Visitas" lists the visits of the visitor selected in the search grid
    // only once it has followed him: until then it shows another visitor's.
    if (PageControl1->currentIndex() == 0 && DBEdit1->text() != LastSelectedVisitorId) {
        Timer2Timer();
        return;
    }
    zdb::Table *visit = DM->dbVISITA;
    // The visit being entered belongs to the check-in.
    if (visit->state() != zdb::DataSetState::Browse)
        return;
    // The visit selected in the list, not whatever row the visit table stands
    // on: the list timer may not have reached the selection yet, and a visit
    // opened at another desk is not among the rows this desk read.
    const QString selected = selectedVisitId();
    if (selected.isEmpty())
        return;
    if (!visit->readAndLocate(selected)) {
        zui::messageDlg(kVisitNotFound, zui::MsgType::Warning, zui::MbOk);
        readListsAfterExit();
        return;
    }
    if (!visit->fieldByName(QStringLiteral("SAIDA"))->isNull()) {
        // The list still shows it open: another desk closed it after the list
        // was read, and the row reached here already carries that exit.
        if (selectedVisitListedOpen()) {
            readListsAfterExit();
            zui::messageDlg(kClosedElsewhere, zui::MsgType::Information, zui::MbOk);
        }
        return;
    }
    const QVariant visitor = visit->fieldByName(QStringLiteral("ID_VISITANTE"))->value();
    // The exit and the badge taken back are one unit: a visitor who left
    // never keeps a badge because the second write was refused.
    try {
        DM->saveTogether({visit, DM->dbVISITANTE}, [&] {
            desk::requireClosingDoorman(LoggedDoormanId.toLongLong());
            desk::closeVisit(LoggedDoormanId.toLongLong());
            // A visitor with another visit open is still inside, with his badge.
            if (!desk::badgeGoesBack(visitor))
                return;
            zdb::Table *register_ = DM->dbVISITANTE;
            // The visitor may have been registered at another desk after the table was read.
            if (!register_->readAndLocate(visitor))
                throw std::runtime_error("visitor row not found");
            register_->edit();
            register_->fieldByName(QStringLiteral("CRACHA"))->clear();
            register_->post();
        });
    } catch (const zdb::DbError &e) {
        // Closed or deleted at another desk since this one read it: that
        // desk's exit and the badge it gave stand.
        if (e.kind() != zdb::DbError::Kind::ChangedElsewhere)
            throw;
        if (visit->state() != zdb::DataSetState::Browse)
            visit->cancel();
        readListsAfterExit();
        const bool gone = !visit->readAndLocate(selected);
        zui::messageDlg(gone ? kVisitNotFound : kClosedElsewhere, gone ? zui::MsgType::Warning : zui::MsgType::Information,
                        zui::MbOk);
        return;
    }
    readListsAfterExit();
}

void TFrmPrincipal::readListsAfterExit()
{
    const QVariant selected = DM->dbFILTRO->fieldByName(QStringLiteral("ID_VISITANTE"))->value();
    const QString visit = selectedVisitId();
    for (zdb::DataSet *ds :
         std::initializer_list<zdb::DataSet *>{DM->dbFILTRO, DM->dbVISITAS, DM->dbNOLOCAL, DM->dbVISITA})
        ds->requery();
    readPeriodListAgain(visit);
    backToVisitor(selected);
}

void TFrmPrincipal::DBEdit5Change()
{
    zdb::Table *visit = DM->dbVISITA;
    const bool closed = visit->active() && !visit->fieldByName(QStringLiteral("SAIDA"))->isNull();
    suiButton10->setVisible(!closed && !DBEdit5->text().isEmpty());
}
