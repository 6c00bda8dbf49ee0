// A second desk over the desk folder it is given, for the minutes suite: it
// logs in at the console as the first doorman, opens the minutes window and
// does what the suite asks on its standard input, one line at a time, as the
// doormen at another gatehouse would, answering once the step is done:
//   CONTEST <memorandum> <login> <password> <text>   contests it with that
//       login, types the text and saves ("CONTESTED <memorandum>")
//   CONFIRM <memorandum> <login> <password> <text>   the same for the
//       author's confirmation ("CONFIRMED <memorandum>")
// A step that does not end as asked, or a message box, answers "FAILED <why>".
#include "app/program.h"
#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "minutes/memorando.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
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

// The memorandum chosen in a list read afresh, its login box filled and
// "Login" pressed, the text typed and saved with the navigator.
QString sign(TFrmAta *w, bool confirm, const QStringList &words)
{
    DM->dbATA->requery();
    if (!DM->dbATA->locate(QStringLiteral("ID_ATA"), words[1]))
        return QStringLiteral("FAILED no memorandum ") + words[1];
    zui::SkinButton *offer = confirm ? w->suiButton3 : w->suiButton1;
    if (!offer->isVisible())
        return QStringLiteral("FAILED not offered");
    QTest::mouseClick(offer, Qt::LeftButton);
    (confirm ? w->Edit3 : w->Edit1)->setText(words[2]);
    (confirm ? w->Edit4 : w->Edit2)->setText(words[3]);
    QTest::mouseClick(confirm ? w->suiButton4 : w->suiButton2, Qt::LeftButton);
    QFrame *panel = confirm ? w->Panel5 : w->Panel1;
    if (!panel->isEnabled())
        return QStringLiteral("FAILED login refused");
    QTest::keyClicks(confirm ? w->DBMemo3 : w->DBMemo2, words.mid(4).join(QLatin1Char(' ')));
    QTest::mouseClick(w->DBNavigator1->button(zui::NavButton::Post), Qt::LeftButton);
    if (DM->dbATA->state() != zdb::DataSetState::Browse)
        return QStringLiteral("FAILED not saved");
    return (confirm ? QStringLiteral("CONFIRMED ") : QStringLiteral("CONTESTED ")) + words[1];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString said;
    zui::setMessageHook([&](const zui::MessageRecord &r) {
        said = r.text;
        return int(zui::MbOk);
    });
    TDMAdo::setProgramFolder(app.arguments().value(1));
    program::createAll();
    TFrmPrincipal *console = FrmPrincipal;
    console->show();
    console->DBLookupComboBox1->setCurrentIndex(0);
    console->Edit1->setText(QStringLiteral("ZUVEDEDU"));
    console->Edit2->setText(QStringLiteral("7095"));
    console->suiButton8Click();
    if (LoggedDoormanId.isEmpty())
        return 2;
    console->AtaEletrnica1->trigger();
    TFrmAta *w = FrmAta;
    if (!QTest::qWaitForWindowExposed(w))
        return 3;
    answer(QStringLiteral("READY"));
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        said.clear();
        QString reply = QStringLiteral("FAILED unknown step");
        zui::guard([&] {
            const QString step = words.value(0);
            if ((step == QLatin1String("CONTEST") || step == QLatin1String("CONFIRM")) && words.size() >= 5)
                reply = sign(w, step == QLatin1String("CONFIRM"), words);
        });
        if (!said.isEmpty())
            reply = QStringLiteral("FAILED said: ") + said.simplified();
        answer(reply);
        QCoreApplication::processEvents();
    }
    program::destroyAll();
    return 0;
}
