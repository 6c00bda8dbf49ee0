// Doorman login and logout.
#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/passwords.h"
#include "data/sharedstate.h"
#include "platform/db/sqltext.h"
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

const QString kLoggedOutCaption = QStringLiteral("Quelvaro - Informe seu usuário e senha para entrar no sistema");

} // namespace

void TFrmPrincipal::connectLogin()
{
    connect(suiButton8, &QPushButton::clicked, this, [this] { zui::guard([this] { suiButton8Click(); }); });
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(DBLookupComboBox1)})
        zui::onKeyPress(w, [this](QChar c) { zui::guard([&] { Edit2KeyPress(c); }); });
    connect(Logout1, &QAction::triggered, this, [this] { zui::guard([this] { Logout1Click(); }); });
    zui::setUpperCase(Edit1);

    // The boxes' first texts come from the desk's settings file beside the program.
    const QString ini = QDir(TDMAdo::programFolder()).filePath(QStringLiteral("ZELMORA_ZODAZADE.ini"));
    if (QFileInfo(ini).isFile()) {
        const QSettings settings(ini, QSettings::IniFormat);
        Edit1->setText(settings.value(QStringLiteral("Defaults/Login")).toString());
        Edit2->setText(settings.value(QStringLiteral("Defaults/Password")).toString());
    }
}

void TFrmPrincipal::suiButton8Click()
{
    if (DBLookupComboBox1->keyValue().isNull()) {
        zui::messageDlg(QStringLiteral("Selecione o Local Antes logar!"), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    zdb::Query *q = DM->dbLOGIN;
    q->close();
    q->sql().clear();
    q->sql() << QStringLiteral(" SELECT * ") << QStringLiteral(" FROM dbZODAZADE ")
             << QStringLiteral(" WHERE LOGIN LIKE :Login ESCAPE '\\' ");
    q->paramByName(QStringLiteral("Login")).setValue(zdb::likeLiteral(Edit1->text()));
    q->open();
    // Of the rows with that login, the first whose stored hash the typed password opens.
    bool found = false;
    for (q->first(); !q->eof(); q->next()) {
        found = passwords::verify(q->fieldByName(QStringLiteral("SENHA"))->asString(), Edit2->text());
        if (found)
            break;
    }
    if (!found) {
        zui::messageDlg(QStringLiteral("Digite um usuário ou senha válidos!"), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    suiImagePanel2->hide();
    LoggedDoormanId = q->fieldByName(QStringLiteral("ID_ZODAZADE"))->asString();
    LoggedDoormanName = q->fieldByName(QStringLiteral("NOME"))->asString();
    CurrentLocationId = DBLookupComboBox1->keyValue().toString();
    setWindowTitle(QStringLiteral("Quelvaro - Bem Vindo ") + LoggedDoormanName + QStringLiteral(" Nª ") +
                   LoggedDoormanId + QStringLiteral(" Você esta no Local ( ") + DBLookupComboBox1->currentText() +
                   QStringLiteral(" )"));
    Timer2->start();
    setMenuEnabled(true);
    if (CheckBox1->isChecked())
        return;
    CameraStartup();
}

void TFrmPrincipal::Edit2KeyPress(QChar key)
{
    if (key == QChar(13))
        suiButton8Click();
}

void TFrmPrincipal::Logout1Click()
{
    suiImagePanel2->show();
    suiImagePanel2->raise();
    LoggedDoormanId.clear();
    LoggedDoormanName.clear();
    CurrentLocationId.clear();
    setWindowTitle(kLoggedOutCaption);
    Timer2->stop();
    setMenuEnabled(false);
}
