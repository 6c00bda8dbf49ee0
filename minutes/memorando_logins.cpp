// The contest and confirm logins of the minutes window. Each is a doorman's
// signature on the memorandum on view, so the login must be his own: the
// login typed exactly and the password checked against his stored hash.
#include "minutes/memorando.h"
#include "data/dms.h"
#include "data/passwords.h"
#include "minutes/memorandorules.h"
#include "platform/db/moment.h"
#include "platform/ui/messagebox.h"

QString TFrmAta::doormanOf(const QString &login, const QString &password)
{
    zdb::Query *q = DM->dbLOGIN;
    return passwords::matchLogin(*q, QStringLiteral("dbZODAZADE"), login, password) ? q->fieldByName(QStringLiteral("ID_ZODAZADE"))->asString()
                                                    : QString();
}

void TFrmAta::beginStep(QFrame *panel, const QString &momentField, const QString &flagField)
{
    panel->setEnabled(true);
    zdb::DataSet *ds = DM->dbATA;
    ds->edit();
    ds->fieldByName(momentField)->setAsString(zdb::nowText());
    ds->fieldByName(flagField)->setAsBoolean(true);
}

void TFrmAta::suiButton1Click()
{
    Panel2->show();
    Panel2->raise();
}

void TFrmAta::suiButton2Click()
{
    zdb::DataSet *ds = DM->dbATA;
    // Only a memorandum on view can be contested (editing an empty list would start a new one).
    if (!ds->active() || ds->currentDisplayRow() < 0)
        return;
    const QString doorman = doormanOf(Edit1->text(), Edit2->text());
    const minutes::Verdict v =
        minutes::contestVerdict(doorman, ds->fieldByName(QStringLiteral("ID_ZODAZADE"))->asString());
    if (v != minutes::Verdict::Accepted) {
        zui::messageDlg(minutes::refusalText(v), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    beginStep(Panel1, QStringLiteral("DATA_C"), QStringLiteral("CONSTESTA"));
    ds->fieldByName(QStringLiteral("ID_ZODAZADE_C"))->setAsString(doorman);
    Edit2->clear();
    Panel2->hide();
    DBMemo2->setFocus();
}

void TFrmAta::Edit2KeyPress(QChar key)
{
    if (key == QChar(13))
        suiButton2Click();
}

void TFrmAta::Button1Click() { Panel2->hide(); }

void TFrmAta::suiButton3Click()
{
    Panel4->show();
    Panel4->raise();
}

void TFrmAta::suiButton4Click()
{
    zdb::DataSet *ds = DM->dbATA;
    if (!ds->active() || ds->currentDisplayRow() < 0)
        return;
    const QString doorman = doormanOf(Edit3->text(), Edit4->text());
    const minutes::Verdict v =
        minutes::confirmVerdict(doorman, ds->fieldByName(QStringLiteral("ID_ZODAZADE"))->asString());
    if (v != minutes::Verdict::Accepted) {
        zui::messageDlg(minutes::refusalText(v), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    beginStep(Panel5, QStringLiteral("DATA_CONF"), QStringLiteral("CONFIRMADO"));
    Panel4->hide();
    DBMemo3->setFocus();
    Edit4->clear();
}

void TFrmAta::Edit4KeyPress(QChar key)
{
    if (key == QChar(13))
        suiButton4Click();
}

void TFrmAta::Button2Click() { Panel4->hide(); }
