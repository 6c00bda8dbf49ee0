// Page 1 and the database test: the login test, the connection file and the
// test of the new database.
#include "installer/uprincipal.h"
#include "platform/db/connectionstring.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFileInfo>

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
    // Each line of the box is one item as the user sees it; the writer
    // spreads a long one over as many file lines as the desk's reader needs.
    QString reason;
    if (!zdb::writeConnectionFile(connectionFilePath(), Memo1->toPlainText().split(QLatin1Char('\n')), &reason)) {
        zui::showErrorBox(reason);
        return;
    }
    enableStep(Button4);
}

bool TFrmCriaBanco::useConnectionFile(QString *error)
{
    const QString path = connectionFilePath();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("Arquivo de configuração não encontrado: %1").arg(path);
        return false;
    }
    QString text;
    try {
        text = zdb::readConnectionFile(path);
    } catch (const std::exception &e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
    ConnParams p;
    if (!paramsFromConnectionText(text, &p, error))
        return false;
    // The test is of the installed database, never of a login's default one.
    if (p.catalog.isEmpty())
        p.catalog = QLatin1String(kCatalog);
    ADOConnection1.setParams(p);
    return true;
}

void TFrmCriaBanco::Button13Click()
{
    // The desk will know only the connection file: test what it says.
    ADOConnection1.close();
    QString error;
    if (useConnectionFile(&error) && ADOConnection1.open(&error)) {
        zui::messageDlg(QStringLiteral("Conexão com o Database efetuado com sucesso!"),
                        zui::MsgType::Information, zui::MbOk);
        Memo2->appendPlainText(QStringLiteral("Database criado com sucesso, prossiga com a instalação!"));
        enableStep(Button11);
    } else {
        zui::messageDlg(QStringLiteral("Não conectou com o Database.\nTente criar novamente o Database!"),
                        zui::MsgType::Warning, zui::MbOk);
    }
}
