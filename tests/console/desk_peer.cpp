// A second desk over the desk folder it is given, logged in as the second
// doorman, that does what the suite asks on its standard input, one line at
// a time, as a doorman at another gatehouse would, and answers once it is
// done:
//   IN <visitor> <badge>   checks the visitor in with that badge ("IN <visit>")
//   AGAIN                  confirms the check-in left open by a refusal again ("IN <visit>")
//   OUT <visitor> <visit>  checks the visit out from "Visitantes no local" ("OUT <visit>")
//   DEL <destination>      deletes the destination on the register window's "Destino" page,
//                          logged in as its administrator ("DELETED <destination>", or
//                          "KEPT <destination> <what was said>")
// A step that does not end as asked answers "FAILED <why>".
#include "app/program.h"
#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "registers/cadastro.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void answer(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The visitor chosen in the search grid, followed by the lists as the
// selection timer follows it.
bool select(TFrmPrincipal *w, const QString &visitor)
{
    DM->dbFILTRO->requery();
    if (!DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor))
        return false;
    LastSelectedVisitorId = QStringLiteral("A");
    w->Timer2Timer();
    return w->DBEdit1->text() == visitor;
}

// "Confirmar Previsão" on the open forecast panel.
QString confirm(TFrmPrincipal *w)
{
    if (!w->Panel6->isVisible())
        return QStringLiteral("FAILED no forecast panel");
    w->Button6Click();
    if (w->Panel6->isVisible())
        return QStringLiteral("FAILED the panel stayed open");
    DM->dbVISITA->requery();
    DM->dbVISITA->last();
    return QStringLiteral("IN ") + DM->dbVISITA->fieldByName(QStringLiteral("ID_VISITA"))->asString();
}

QString checkIn(TFrmPrincipal *w, const QString &visitor, const QString &badge)
{
    if (!select(w, visitor))
        return QStringLiteral("FAILED no visitor ") + visitor;
    w->suiButton9Click();
    if (!w->Panel6->isVisible())
        return QStringLiteral("FAILED no forecast panel");
    w->Edit11->setText(badge);
    return confirm(w);
}

QString checkOut(TFrmPrincipal *w, const QString &visitor, const QString &visit)
{
    if (!select(w, visitor))
        return QStringLiteral("FAILED no visitor ") + visitor;
    w->PageControl1->setCurrentIndex(1);
    DM->dbNOLOCAL->requery();
    if (!DM->dbNOLOCAL->locate(QStringLiteral("ID_VISITA"), visit))
        return QStringLiteral("FAILED visit not inside ") + visit;
    w->tNOLOCALTimer();
    w->suiButton10Click();
    DM->dbVISITA->requery();
    if (!DM->dbVISITA->locate(QStringLiteral("ID_VISITA"), visit) ||
        DM->dbVISITA->fieldByName(QStringLiteral("SAIDA"))->isNull())
        return QStringLiteral("FAILED visit still open ") + visit;
    return QStringLiteral("OUT ") + visit;
}

// The delete the administrator confirms; what the desk said is the caller's.
QString deleteDestination(TFrmPrincipal *w, const QString &destination)
{
    w->CadastrarDestinodoVisitante1->trigger();
    TFrmCadastro *c = FrmCadastro;
    if (c->Panel1->isVisible()) {
        c->Edit3->setText(QStringLiteral("ZUVEDEDU"));
        c->Edit4->setText(QStringLiteral("7095"));
        c->suiButton1Click();
    }
    zdb::DataSet *rows = DM->dbDESTINO;
    rows->requery();
    if (!rows->locate(QStringLiteral("ID_DESTINO"), destination))
        return QStringLiteral("FAILED no destination ") + destination;
    c->DBNavigator8->click(zui::NavButton::Delete);
    rows->requery();
    const bool kept = rows->locate(QStringLiteral("ID_DESTINO"), destination);
    c->hide();
    return (kept ? QStringLiteral("KEPT ") : QStringLiteral("DELETED ")) + destination;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The 30-day question is answered No; any other box is a failure the
    // suite hears.
    QString said;
    zui::setMessageHook([&](const zui::MessageRecord &r) {
        if (r.text == QLatin1String("Apaga registro?"))
            return int(zui::MbOk);
        said = r.text;
        return int(zui::MbNo);
    });
    TDMAdo::setProgramFolder(app.arguments().value(1));
    program::createAll();
    TFrmPrincipal *w = FrmPrincipal;
    w->show();
    w->DBLookupComboBox1->setCurrentIndex(0);
    w->Edit1->setText(QStringLiteral("SEGUNDO"));
    w->Edit2->setText(QStringLiteral("senha2"));
    w->suiButton8Click();
    if (LoggedDoormanId.isEmpty())
        return 2;
    answer(QStringLiteral("READY ") + LoggedDoormanId);
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        said.clear();
        QString reply = QStringLiteral("FAILED unknown step");
        zui::guard([&] {
            if (words.value(0) == QLatin1String("IN") && words.size() == 3)
                reply = checkIn(w, words[1], words[2]);
            else if (words.value(0) == QLatin1String("AGAIN") && words.size() == 1)
                reply = confirm(w);
            else if (words.value(0) == QLatin1String("OUT") && words.size() == 3)
                reply = checkOut(w, words[1], words[2]);
            else if (words.value(0) == QLatin1String("DEL") && words.size() == 2) {
                reply = deleteDestination(w, words[1]);
                if (reply.startsWith(QLatin1String("KEPT ")))
                    reply += QLatin1Char(' ') + std::exchange(said, {}).simplified();
            }
        });
        if (!said.isEmpty() && !said.contains(QStringLiteral("30 dias")))
            reply = QStringLiteral("FAILED said: ") + said.simplified();
        answer(reply);
        QCoreApplication::processEvents();
    }
    return 0;
}
