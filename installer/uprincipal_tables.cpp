// Page 3: the table script, run by the engine's own command-line tool, and
// the test of the tables.
#include "installer/uprincipal.h"
#include "installer/capture.h"
#include "installer/serverlist.h"
#include "platform/db/connectionstring.h"
#include "platform/ui/messagebox.h"

#include <QFileInfo>
#include <QTemporaryFile>

using namespace morvante;

namespace {

// A field of a password file line: ":" and "\" are escaped.
QString passFileField(const QString &value)
{
    QString v = value;
    // The backslash is doubled before colons are escaped, or the backslash added before each colon
    // would be doubled too; "a:b\c" becomes "a\:b\\c".
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char(':'), QLatin1String("\\:"));
    return v;
}

} // namespace

void TFrmCriaBanco::Button2Click()
{
    TWaitCursor wait(Button2);
    Memo3->clear();
    auto log = [this](const QString &line) { Memo3->appendPlainText(line); };
    // A line of 46 "=" signs frames the tool's output above and below.
    const QString rule(46, QLatin1Char('='));

    const QString server = ComboBox1->currentText();
    const Engine engine = engineFor(server);
    // The script lives under ZodazadePath/DATA, in the folder scriptFolder gives for the chosen
    // engine.
    const QString script = ZodazadePath + QStringLiteral("/DATA/") + scriptFolder(engine) +
                           QStringLiteral("/CRIAR_DATABASE.sql");
    log(QStringLiteral("Criando Tabelas pelo script ") + script);
    log(rule);

    if (QFileInfo::exists(script)) {
        log(QStringLiteral("Executando Script:"));
        ChildRun run;
        run.mergeErrors = true;
        run.privateFiles = true;
        // The password travels in a file only the installer's user can read,
        // removed when the tool has ended; never on the command line.
        QTemporaryFile passFile;
        if (engine == Engine::PostgreSQL) {
            const zdb::HostPort hp = zdb::splitHostPort(server);
            const QString host = hp.host;
            const int port = hp.port;
            run.program = SqlProgramDir + QStringLiteral("psql");
            // -X skips the user's psqlrc and -w forbids a password prompt, so a missing password
            // fails the run instead of leaving it waiting for input.
            run.arguments << QStringLiteral("-X") << QStringLiteral("-w");
            // With no host, psql falls back to its own default connection.
            if (!host.isEmpty())
                run.arguments << QStringLiteral("-h") << host;
            if (port > 0)
                run.arguments << QStringLiteral("-p") << QString::number(port);
            // ON_ERROR_STOP with -1 stops at the first error and runs the whole script as one
            // transaction, so a failed script leaves no partial tables behind.
            run.arguments << QStringLiteral("-U") << Edit1->text() << QStringLiteral("-d") << QLatin1String(kCatalog)
                          << QStringLiteral("-v") << QStringLiteral("ON_ERROR_STOP=1") << QStringLiteral("-1")
                          << QStringLiteral("-f") << script;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // libpq prefers PGPASSWORD to the password file, so an inherited value would override
            // the password typed here.
            env.remove(QStringLiteral("PGPASSWORD"));
            // If the file cannot be opened, PGPASSFILE is not set, and -w makes psql fail instead
            // of asking for a password.
            if (passFile.open()) {
                // Fields are host:port:database:user:password; the database is "*". With no host,
                // no port and user "ana", the line is "*:*:*:ana:<password>".
                const QString line = QStringLiteral("%1:%2:*:%3:%4\n")
                                         .arg(host.isEmpty() ? QStringLiteral("*") : passFileField(host),
                                              port > 0 ? QString::number(port) : QStringLiteral("*"),
                                              passFileField(Edit1->text()), passFileField(Edit2->text()));
                passFile.write(line.toUtf8());
                passFile.flush();
                env.insert(QStringLiteral("PGPASSFILE"), passFile.fileName());
            }
            run.environment = env;
        } else {
            run.program = SqlProgramDir + QStringLiteral("sqlite3");
            // -bail stops sqlite3 at the first failing statement; the script arrives as its input.
            run.arguments << QStringLiteral("-bail") << sqliteDatabaseFile();
            run.inputFile = script;
        }
        log(commandText(run));
        const ChildResult result = runChild(run);
        // A QTemporaryFile has a name only once opened, so this removes the file only on the
        // PostgreSQL path after a successful open.
        if (!passFile.fileName().isEmpty())
            passFile.remove();
        for (const QString &line : textLines(result.output))
            log(line);
        if (!result.started)
            log(QStringLiteral("Não foi possível executar %1: %2").arg(run.program, result.error));
        else if (result.crashed)
            log(QStringLiteral("O script terminou de forma anormal."));
        else if (result.exitCode != 0)
            log(QStringLiteral("O script terminou com o código %1.").arg(result.exitCode));
    } else {
        log(QStringLiteral("Script de criação não encontrado!"));
    }

    log(rule);
    log(QStringLiteral("Finalizado!."));
    // The next step opens whatever the outcome; the table test decides whether the run succeeded.
    enableStep(Button14);
}

void TFrmCriaBanco::Button14Click()
{
    // The test starts from a closed connection and rebuilds it from the saved file. It passes only
    // if the table opens and holds rows, so an empty table counts as failure.
    ADOConnection1.close();
    QString error;
    if (useConnectionFile(&error) && ADOTable1.reopen(&error) && ADOTable1.hasRows()) {
        zui::messageDlg(QStringLiteral("Conexão com a Tabela dbZODAZADE efetuado com sucesso!"),
                        zui::MsgType::Information, zui::MbOk);
        Memo3->appendPlainText(QStringLiteral("Tabelas criadas com sucesso, prossiga com a instalação!"));
        enableStep(Button5);
    } else {
        zui::messageDlg(QStringLiteral("Não conectou com a Tabela dbZODAZADE.\nTente criar novamente o Banco de Dados!"),
                        zui::MsgType::Warning, zui::MbOk);
    }
}
