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
    // On a match the doorman's ID_ZODAZADE is read from the login query's current row. Otherwise
    // the result is empty, which both verdicts turn into NoSuchDoorman.
    return passwords::matchLogin(*q, QStringLiteral("dbZODAZADE"), login, password) ? q->fieldByName(QStringLiteral("ID_ZODAZADE"))->asString()
                                                    : QString();
}

void TFrmAta::sign(const Signature &step)
{
    zdb::DataSet *ds = DM->dbATA;
    // Only a memorandum on view can be signed (editing an empty list would start a new one).
    if (!ds->active() || ds->currentDisplayRow() < 0)
        return;
    const QString doorman = doormanOf(step.login->text(), step.password->text());
    // The author compared against is the ID_ZODAZADE of the memorandum on view.
    const minutes::Verdict v = step.verdict(doorman, ds->fieldByName(QStringLiteral("ID_ZODAZADE"))->asString());
    if (v != minutes::Verdict::Accepted) {
        zui::messageDlg(minutes::refusalText(v), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    // The panel is enabled before edit() so the doorman can type the step's text straight away.
    step.panel->setEnabled(true);
    // The row goes into editing, and the stamped fields wait there until the navigator posts or
    // cancels.
    ds->edit();
    ds->fieldByName(QLatin1String(step.momentField))->setAsString(zdb::nowText());
    ds->fieldByName(QLatin1String(step.flagField))->setAsBoolean(true);
    if (step.signerField)
        ds->fieldByName(QLatin1String(step.signerField))->setAsString(doorman);
    // Only the password is cleared; the login stays typed for the next signature.
    step.password->clear();
    step.loginBox->hide();
    step.next->setFocus();
}

void TFrmAta::changedElsewhere(zdb::DataSet &ds)
{
    // An enabled Panel5 means a confirmation was being written, so its text is kept; otherwise the
    // contest's text is kept.
    const QString typed =
        ds.fieldByName(QLatin1String(Panel5->isEnabled() ? "CONFIRMACAO" : "CONSTESTACAO"))->asString();
    // The key is read before cancel(); after the requery the same memorandum is sought, or the
    // last one is shown if it is gone.
    const QVariant memorandum = ds.fieldByName(QStringLiteral("ID_ATA"))->value();
    ds.cancel();
    ds.requery();
    if (!ds.locate(QStringLiteral("ID_ATA"), memorandum))
        ds.last();
    Panel3->setEnabled(false);
    Panel1->setEnabled(false);
    Panel5->setEnabled(false);
    // The buttons are recomputed for the memorandum as it now stands.
    DBEdit1Change();
    QString text = QStringLiteral("Este memorando foi alterado em outra portaria depois que esta tela o leu!\n"
                                  "Nada foi gravado: o memorando aparece agora como ficou gravado.");
    if (!typed.isEmpty())
        text += QStringLiteral("\n\nO texto digitado aqui:\n") + typed;
    zui::messageDlg(text, zui::MsgType::Warning, zui::MbOk);
}

void TFrmAta::suiButton1Click()
{
    Panel2->show();
    Panel2->raise();
}

void TFrmAta::suiButton2Click()
{
    sign({Panel2, Edit1, Edit2, minutes::contestVerdict, Panel1, "DATA_C", "CONSTESTA", "ID_ZODAZADE_C", DBMemo2});
}

void TFrmAta::Edit2KeyPress(QChar key)
{
    // Character 13 is Enter, so pressing Enter in the password box signs.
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
    sign({Panel4, Edit3, Edit4, minutes::confirmVerdict, Panel5, "DATA_CONF", "CONFIRMADO", nullptr, DBMemo3});
}

void TFrmAta::Edit4KeyPress(QChar key)
{
    if (key == QChar(13))
        suiButton4Click();
}

void TFrmAta::Button2Click() { Panel4->hide(); }
