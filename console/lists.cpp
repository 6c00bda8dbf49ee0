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

#include <QDateEdit>
#include <QImageReader>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

namespace {

const QString kPortraitSuffix = QStringLiteral(" - IMAGEM DO FILTRO DE VISITANTE");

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
    if (id == LastSelectedVisitorId)
        return;
    Timer2->stop();
    // The filter carries only the whole number read from the probe.
    bool ok = false;
    const qlonglong key = id.toLongLong(&ok);
    zdb::Query *visits = DM->dbVISITAS;
    visits->setFilter(QStringLiteral("ID_VISITANTE = ") + (ok ? QString::number(key) : QStringLiteral("-1")));
    visits->close();
    visits->open();
    const QString current = DM->dbFILTRO->active() && !DM->dbFILTRO->isEmpty()
                                ? DM->dbFILTRO->fieldByName(QStringLiteral("ID_VISITANTE"))->asString()
                                : QString();
    if (!id.isEmpty()) {
        desk::showPictureFile(suiImagePanel1, photoFile(current));
        // The visitor may have been registered at another desk since the
        // visitor table was read.
        if (DM->dbFILTRO->recordCount() > 0)
            DM->dbVISITANTE->readAndLocate(current);
    }
    Label11->setText(current + kPortraitSuffix);
    Label11->adjustSize();
    LastSelectedVisitorId = id;
    Timer2->start();
}

void TFrmPrincipal::listTimerTick(int page, zui::DBEdit *probe, zdb::Query *list)
{
    if (PageControl1->currentIndex() != page)
        return;
    const QString current = DBEdit5->text();
    if (current.isEmpty())
        return;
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
