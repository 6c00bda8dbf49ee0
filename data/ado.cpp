/*
 * Sets up two connections: one for the settings file and one for the desk's database, whose
 * connection string is read from a file found beside the program. The constructor only creates
 * both connections; DataModuleCreate then sets the settings file's SQLite string, looks for the
 * connection file, reads it and opens the desk's connection. A missing file or a failed open is
 * reported, and creation goes on. A read error escapes to the caller.
 */
#include "data/ado.h"
#include "data/splash.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

TDMAdo *DMAdo = nullptr;

namespace {
// Empty until setProgramFolder is called; programFolder then falls back to the application folder.
QString g_folder;
const QString kConnectionFileName = QStringLiteral("Zelmoracfg.txt");
} // namespace

TDMAdo::TDMAdo(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMAdo"));
    ADOConnection = new zdb::Connection(this);
    ADOConnection->setObjectName(QStringLiteral("ADOConnection"));
    ADOConnection1 = new zdb::Connection(this);
    ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
}

QString TDMAdo::programFolder()
{
    return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder;
}

void TDMAdo::setProgramFolder(const QString &folder) { g_folder = folder; }

QString TDMAdo::settingsFilePath()
{
    return QDir(programFolder()).filePath(QStringLiteral("ZELMORA_ZODAZADE.db"));
}

QString TDMAdo::findConnectionFile(const QString &folder)
{
    const QDir dir(folder);
    // The exact name is tried first, so a listing is needed only when the letter case differs.
    // Hidden files are listed too, and the first case-insensitive match wins.
    const QString exact = dir.filePath(kConnectionFileName);
    if (QFile::exists(exact))
        return exact;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (name.compare(kConnectionFileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

QString TDMAdo::readConnectionFile(const QString &path)
{
    return zdb::readConnectionFile(path);
}

void TDMAdo::DataModuleCreate()
{
    const QString folder = programFolder();
    // The settings connection is only given its string here; nothing opens it in this method.
    ADOConnection->setConnectionString(QStringLiteral("Provider=SQLite;") +
                                       zdb::connectionItem(QStringLiteral("Data Source"), settingsFilePath()));

    const QString path = findConnectionFile(folder);
    // Not fatal: connectionText stays empty, and the open below is tried with an empty string.
    if (path.isEmpty())
        zui::showMessage(QStringLiteral("O arquivo de configuração não foi localizado. Favor avisar Suporte Técnico!"));

    splashStatus(QStringLiteral("Configurando Servidor de Banco de Dados."));
    QString connectionText;
    if (!path.isEmpty()) {
        splashStatus(QStringLiteral("Arquivo de Configuração encontrado."));
        connectionText = readConnectionFile(path); // a read error ends the creation here
    }
    // A failed open is only shown on the splash, not thrown. ADOConnection1 is then left closed,
    // which TDM::DataModuleCreate checks with isOpen before it creates indexes.
    try {
        ADOConnection1->close();
        ADOConnection1->setConnectionString(connectionText);
        ADOConnection1->open();
        splashStatus(QStringLiteral("Servidor de Banco de Dados Configurado!"));
    } catch (const std::exception &) {
        splashStatus(QStringLiteral("Servidor de Banco não encontrado!"));
    }
}
