// Doorman login and logout.
#include "console/principal.h"
#include "data/passwords.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

namespace {

// Title shown after a logout, in place of the login's title that names the doorman and the
// location.
const QString kLoggedOutCaption = QStringLiteral("Quelvaro - Informe seu usuário e senha para entrar no sistema");

} // namespace

void TFrmPrincipal::connectLogin()
{
    zui::connectGuarded(suiButton8, &QPushButton::clicked, this, &TFrmPrincipal::suiButton8Click);
    // Enter in the password box or in the location list acts as the login button; both share one
    // handler.
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(DBLookupComboBox1)})
        zui::onKeyPress(w, zui::guarded(this, &TFrmPrincipal::Edit2KeyPress));
    zui::connectGuarded(Logout1, &QAction::triggered, this, &TFrmPrincipal::Logout1Click);
    zui::setUpperCase(Edit1);

    // The boxes' first texts come from the desk's settings file beside the program.
    const QString ini = QDir(TDMAdo::programFolder()).filePath(QStringLiteral("ZELMORA_ZODAZADE.ini"));
    // Without the settings file the boxes start empty; a key missing from the file also gives an
    // empty text.
    if (QFileInfo(ini).isFile()) {
        const QSettings settings(ini, QSettings::IniFormat);
        Edit1->setText(settings.value(QStringLiteral("Defaults/Login")).toString());
        Edit2->setText(settings.value(QStringLiteral("Defaults/Password")).toString());
    }
}

void TFrmPrincipal::suiButton8Click()
{
    // The location is checked before the password, so a doorman with no location chosen is stopped
    // without a lookup.
    if (DBLookupComboBox1->keyValue().isNull()) {
        zui::messageDlg(QStringLiteral("Selecione o Local Antes logar!"), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    zdb::Query *q = DM->dbLOGIN;
    if (!passwords::matchLogin(*q, QStringLiteral("dbZODAZADE"), Edit1->text(), Edit2->text())) {
        zui::messageDlg(QStringLiteral("Digite um usuário ou senha válidos!"), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    suiImagePanel2->hide();
    // The doorman's id and name come from the row dbLOGIN stands on after the match.
    LoggedDoormanId = q->fieldByName(QStringLiteral("ID_ZODAZADE"))->asString();
    LoggedDoormanName = q->fieldByName(QStringLiteral("NOME"))->asString();
    CurrentLocationId = DBLookupComboBox1->keyValue().toString();
    setWindowTitle(QStringLiteral("Quelvaro - Bem Vindo ") + LoggedDoormanName + QStringLiteral(" Nª ") +
                   LoggedDoormanId + QStringLiteral(" Você esta no Local ( ") + DBLookupComboBox1->currentText() +
                   QStringLiteral(" )"));
    // Timer2 lets the visit lists and portrait follow the search grid only while someone is logged
    // in; the logout stops it again.
    Timer2->start();
    setMenuEnabled(true);
    // With CheckBox1 checked the login ends here and the cameras are not started.
    if (CheckBox1->isChecked())
        return;
    CameraStartup();
}

void TFrmPrincipal::Edit2KeyPress(QChar key)
{
    // Character 13 is the carriage return that Enter types.
    if (key == QChar(13))
        suiButton8Click();
}

void TFrmPrincipal::Logout1Click()
{
    // The cover is raised so it lies over every control placed after it.
    suiImagePanel2->show();
    suiImagePanel2->raise();
    LoggedDoormanId.clear();
    LoggedDoormanName.clear();
    CurrentLocationId.clear();
    setWindowTitle(kLoggedOutCaption);
    Timer2->stop();
    setMenuEnabled(false);
    // The next doorman at the desk types his own password: one click must not
    // log the one who left in again.
    Edit2->clear();
    // Only wired by the program's start; unset, the logout ends here.
    if (doormanLoggedOut)
        doormanLoggedOut();
}
