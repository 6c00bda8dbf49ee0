// The three visit lists under the search grid, the portrait of the selected
// visitor and the eight photos of the selected visit. Timers rather than
// row-change events drive them, so that a burst of moves in a grid costs one
// reload, not one per row passed.
#include "console/principal.h"
#include "data/dms.h"
#include "data/designtexts.h"
#include "data/sharedstate.h"
#include "desk/pictures.h"
#include "platform/db/dataset.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDateEdit>
#include <QImageReader>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QScopeGuard>
#include <QTimer>

namespace {

const QString kPortraitSuffix = QStringLiteral(" - IMAGEM DO FILTRO DE VISITANTE");
const QString kVisitorRowPending =
    QStringLiteral("Há um cadastro de visitante digitado e ainda não salvo na janela \"Cadastro\" (Ctrl+Enter).\r"
                   "O que foi digitado continua lá: salve ou cancele esse cadastro e tente novamente.");

} // namespace

void TFrmPrincipal::connectLists()
{
    zui::connectGuarded(Timer2, &QTimer::timeout, this, &TFrmPrincipal::Timer2Timer);
    zui::connectGuarded(tVISITAS, &QTimer::timeout, this, &TFrmPrincipal::tVISITASTimer);
    zui::connectGuarded(tNOLOCAL, &QTimer::timeout, this, &TFrmPrincipal::tNOLOCALTimer);
    zui::connectGuarded(tULTIMAS, &QTimer::timeout, this, &TFrmPrincipal::tULTIMASTimer);
    zui::onShow(TabSheet1, [this] { TabSheet1Show(); });
    zui::onShow(TabSheet2, [this] { TabSheet2Show(); });
    zui::onShow(TabSheet3, [this] { TabSheet3Show(); });
    zui::connectGuarded(suiButton2, &QPushButton::clicked, this, &TFrmPrincipal::suiButton2Click);
    // The visitor table read again (the register window's save, cancel or
    // refresh) stands on its first row, whatever visitor is selected.
    connect(DM->dsVISITANTE, &zdb::DataSource::dataChanged, this, [this] { m_visitorRowsChanged = true; });
}

void TFrmPrincipal::Timer2Timer()
{
    const int page = PageControl1->currentIndex();
    QTimer *const lists[] = {tVISITAS, tNOLOCAL, tULTIMAS};
    for (int i = 0; i < 3; ++i) {
        if (i == page) {
            if (!lists[i]->isActive())
                lists[i]->start();
        } else {
            lists[i]->stop();
        }
    }
    const QString id = DBEdit1->text();
    if (id == LastSelectedVisitorId) {
        if (std::exchange(m_visitorRowsChanged, false) && !id.isEmpty() &&
            DM->dbVISITANTE->state() == zdb::DataSetState::Browse &&
            DM->dbVISITANTE->fieldByName(QStringLiteral("ID_VISITANTE"))->asString() != id)
            followVisitorRow(id);
        return;
    }
    // A refusal met by this tick must not leave the desk without its
    // follower: the next selection would no longer reach the lists, the
    // portrait or the register window's boxes.
    Timer2->stop();
    const auto restart = qScopeGuard([this] { Timer2->start(); });
    if (!followVisitorRow(id))
        return;
    // The filter carries only the whole number read from the probe.
    bool ok = false;
    const qlonglong key = id.toLongLong(&ok);
    zdb::Query *visits = DM->dbVISITAS;
    visits->setFilter(QStringLiteral("ID_VISITANTE = ") + (ok ? QString::number(key) : QStringLiteral("-1")));
    visits->close();
    try {
        // A list that cannot be read stays empty, said, rather than showing
        // the visits of the visitor selected before.
        readForUser(*visits, [visits] { visits->open(); });
    } catch (const zdb::DbError &) {
    }
    const QString current = DM->dbFILTRO->active() && !DM->dbFILTRO->isEmpty()
                                ? DM->dbFILTRO->fieldByName(QStringLiteral("ID_VISITANTE"))->asString()
                                : QString();
    if (!id.isEmpty())
        desk::showPictureFile(suiImagePanel1, photoFile(current));
    Label11->setText(current + kPortraitSuffix);
    Label11->adjustSize();
    LastSelectedVisitorId = id;
}

bool TFrmPrincipal::followVisitorRow(const QString &id)
{
    zdb::Query *filtro = DM->dbFILTRO;
    zdb::Table *visitor = DM->dbVISITANTE;
    if (id.isEmpty() || filtro->isEmpty())
        return true;
    if (!m_refusedFollow.isEmpty() && m_refusedFollow == id &&
        (!m_followWaitsForRow || visitor->state() != zdb::DataSetState::Browse))
        return false;
    m_refusedFollow.clear();
    // Moving the visitor table saves the row the register window has in
    // editing, as any move does. When that save is refused, or the row
    // cannot be read, the move does not happen and neither does the change
    // of visitor: the search grid goes back to the visitor whose boxes are
    // on view.
    const auto stayOnView = [&](bool waitForRow) {
        if (!filtro->locate(QStringLiteral("ID_VISITANTE"), LastSelectedVisitorId)) {
            // A filter no longer lists that visitor: the lists keep him, and
            // the failure, said once, is not met again at every tick.
            m_refusedFollow = id;
            m_followWaitsForRow = waitForRow;
        }
        return false;
    };
    {
        // A click at the console is answered at the console: the register
        // window's panel may lie behind it.
        const bool here = QApplication::activeWindow() == this;
        auto panel = here ? std::exchange(DM->visitorSaveErrorHook, nullptr) : nullptr;
        const auto givePanelBack = qScopeGuard([&] {
            if (here)
                DM->visitorSaveErrorHook = std::move(panel);
        });
        try {
            visitor->checkBrowseMode();
        } catch (const zdb::DbError &) {
            return stayOnView(true);
        }
    }
    try {
        // The visitor may have been registered at another desk since the
        // visitor table was read.
        const QString key = filtro->fieldByName(QStringLiteral("ID_VISITANTE"))->asString();
        readForUser(*visitor, [&] { visitor->readAndLocate(key); });
    } catch (const zdb::DbError &) {
        return stayOnView(false);
    }
    return true;
}

bool TFrmPrincipal::visitorRowFree()
{
    zdb::Table *visitor = DM->dbVISITANTE;
    const zdb::DataSetState state = visitor->state();
    if (state == zdb::DataSetState::Insert || (state == zdb::DataSetState::Edit && visitor->modified())) {
        zui::messageDlg(kVisitorRowPending, zui::MsgType::Warning, zui::MbOk);
        return false;
    }
    return true;
}

void TFrmPrincipal::readPeriodListAgain(const QString &visit)
{
    // Off view it is searched again when its page comes on view.
    zdb::Query *period = DM->dbULTIMAS;
    if (PageControl1->currentIndex() != 2 || !period->active())
        return;
    period->requery();
    if (!visit.isEmpty())
        period->locate(QStringLiteral("ID_VISITA"), visit);
}

void TFrmPrincipal::listTimerTick(int page, zui::DBEdit *probe, zdb::Query *list)
{
    if (PageControl1->currentIndex() != page)
        return;
    // A new visit being entered (or one being written) keeps the visit table
    // to itself. An empty probe otherwise only says that the table holds no
    // row yet: a desk started on an empty table still reaches the visits
    // other desks open.
    if (DM->dbVISITA->state() != zdb::DataSetState::Browse)
        return;
    const QString current = DBEdit5->text();
    const QString selected = probe->text();
    if (selected.isEmpty() || selected == current)
        return;
    const QString id = list->fieldByName(QStringLiteral("ID_VISITA"))->asString();
    const QString base = PhotoFolder + QLatin1Char('/');
    const struct {
        zui::ImagePanel *panel;
        QString file;
    } photos[] = {{suiImagePanel3, QStringLiteral("E") + id},
                  {suiImagePanel4, QStringLiteral("S") + id},
                  {suiImagePanel5, QStringLiteral("E") + id + QStringLiteral("-2")},
                  {suiImagePanel8, QStringLiteral("S") + id + QStringLiteral("-2")},
                  {suiImagePanel6, QStringLiteral("E") + id + QStringLiteral("-3")},
                  {suiImagePanel9, QStringLiteral("S") + id + QStringLiteral("-3")},
                  {suiImagePanel7, QStringLiteral("E") + id + QStringLiteral("-4")},
                  {suiImagePanel10, QStringLiteral("S") + id + QStringLiteral("-4")}};
    for (const auto &p : photos)
        desk::showPictureFile(p.panel, base + p.file + QStringLiteral(".jpg"));
    // A visit opened at another desk after this one read its visit table is
    // read alone; one the database no longer has leaves the current visit
    // where it was, and the next tick tries again.
    DM->dbVISITA->readAndLocate(id);
}

QString TFrmPrincipal::selectedVisitId() const
{
    switch (PageControl1->currentIndex()) {
    case 0: return DBEdit2->text();
    case 1: return DBEdit3->text();
    case 2: return DBEdit4->text();
    }
    return {};
}

bool TFrmPrincipal::selectedVisitListedOpen() const
{
    zdb::Query *const lists[] = {DM->dbVISITAS, DM->dbNOLOCAL, DM->dbULTIMAS};
    const int page = PageControl1->currentIndex();
    if (page < 0 || page > 2 || !lists[page]->active())
        return false;
    return lists[page]->fieldByName(QStringLiteral("SAIDA"))->isNull();
}

void TFrmPrincipal::tVISITASTimer() { listTimerTick(0, DBEdit2, DM->dbVISITAS); }
void TFrmPrincipal::tNOLOCALTimer() { listTimerTick(1, DBEdit3, DM->dbNOLOCAL); }
void TFrmPrincipal::tULTIMASTimer() { listTimerTick(2, DBEdit4, DM->dbULTIMAS); }

// A list that could not be read again is said rather than shown as it was.
void TFrmPrincipal::TabSheet1Show() { readForUser(*DM->dbVISITAS, [] { DM->dbVISITAS->requery(); }); }
void TFrmPrincipal::TabSheet2Show() { readForUser(*DM->dbNOLOCAL, [] { DM->dbNOLOCAL->requery(); }); }

void TFrmPrincipal::TabSheet3Show()
{
    const QDate today = zdb::currentDateTime().date();
    DateTimePicker1->setDate(today);
    DateTimePicker3->setDate(today);
    suiButton2Click();
}

void TFrmPrincipal::suiButton2Click()
{
    zdb::Query *q = DM->dbULTIMAS;
    readForUser(*q, [this, q] { periodSearch(q); });
}

void TFrmPrincipal::periodSearch(zdb::Query *q)
{
    q->close();
    q->sql().clear();
    q->sql() << QStringLiteral(
                    " SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*, dbDESTINO.* ")
             << QLatin1Char(' ') + designtext::visitJoins + QLatin1Char(' ')
             << (RadioGroup1Entrada->isChecked() ? QStringLiteral(" WHERE (dbVISITA.ENTRADA BETWEEN :Inicial and :Final) ")
                                                 : QStringLiteral(" WHERE (dbVISITA.SAIDA BETWEEN :Inicial and :Final) "))
             << QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ");
    const QString format = QStringLiteral("dd-MM-yyyy");
    const QString time = QStringLiteral("HH:mm:ss");
    q->paramByName(QStringLiteral("Inicial"))
        .setValue(DateTimePicker1->date().toString(format) + QLatin1Char(' ') + DateTimePicker2->time().toString(time));
    q->paramByName(QStringLiteral("Final"))
        .setValue(DateTimePicker3->date().toString(format) + QLatin1Char(' ') + DateTimePicker4->time().toString(time));
    q->open();
}
