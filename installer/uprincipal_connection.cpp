// Page 1 and the database test: the login test, the connection file and the
// test of the new database.
#include "installer/uprincipal.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QSaveFile>

using namespace morvante;

void TFrmCriaBanco::Button9Click()
{
    TWaitCursor wait(Button9);
    ADOConnection1.close();

    ConnParams p;
    const QString server = ComboBox1->currentText();
    p.engine = engineFor(server);
    // The embedded engine has no server: its data source is the database
    // file in the folder chosen for the database.
    p.dataSource = p.engine == Engine::SQLite ? sqliteDatabaseFile() : server;
    p.user = Edit1->text();
    p.password = Edit2->text();
    ADOConnection1.setParams(p);

    Memo1->clear();
    Memo1->setPlainText(connectionItems(ADOConnection1.params()).join(QLatin1Char('\n')));
    Memo1->appendPlainText(QStringLiteral("Initial Catalog=%1;").arg(QLatin1String(kCatalog)));

    QString error;
    if (ADOConnection1.open(&error)) {
        zui::messageDlg(QStringLiteral("Conexão com Banco de Dados efetuado com sucesso!"),
                        zui::MsgType::Information, zui::MbOk);
        enableStep(Button10);
    } else {
        zui::messageDlg(QStringLiteral("Não conectou com o banco de dados.\nTente Novamente!"),
                        zui::MsgType::Warning, zui::MbOk);
    }
}

QString TFrmCriaBanco::connectionFilePath() const
{
    // The desk looks the file up without regard to letter case, so a file
    // already there under another case is the one to replace, not to double.
    const QDir dir(ZodazadePath.isEmpty() ? QStringLiteral("/") : ZodazadePath);
    const QString wanted = QLatin1String(kConnectionFileName);
    const QStringList present = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QString existing;
    for (const QString &name : present) {
        if (name == wanted)
            return dir.filePath(name);
        if (existing.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
            existing = name;
    }
    return dir.filePath(existing.isEmpty() ? wanted : existing);
}

void TFrmCriaBanco::Button10Click()
{
    TWaitCursor wait(Button10);
    const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    const QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8();

    // The file holds a password: written whole or not at all, owner only.
    QSaveFile file(connectionFilePath());
    file.setDirectWriteFallback(false);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok) {
        const QString reason = file.errorString();
        file.cancelWriting();
        zui::showErrorBox(reason);
        return;
    }
    enableStep(Button4);
}

void TFrmCriaBanco::Button13Click()
{
    ADOConnection1.close();
    ADOConnection1.setCatalog(QLatin1String(kCatalog));
    QString error;
    if (ADOConnection1.open(&error)) {
        zui::messageDlg(QStringLiteral("Conexão com o Database efetuado com sucesso!"),
                        zui::MsgType::Information, zui::MbOk);
        Memo2->appendPlainText(QStringLiteral("Database criado com sucesso, prossiga com a instalação!"));
        enableStep(Button11);
    } else {
        zui::messageDlg(QStringLiteral("Não conectou com o Database.\nTente criar novamente o Database!"),
                        zui::MsgType::Warning, zui::MbOk);
    }
}
