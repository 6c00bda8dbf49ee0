/*
 * Builds a throwaway installation inside a temporary folder for the installer wizard's tests, and
 * tears it down again. The constructor lays out the folders, copies the desk's DATA scripts, and
 * writes psql and sqlite3 wrapper scripts that log their arguments and password variables before
 * running the real tools. It then writes installer.ini and exports its path and the cluster root
 * through environment variables. addCluster records the test server, and the destructor later uses
 * that record to drop the installed database before the folder disappears.
 */
#include "wizardsite.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions perms = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(bytes);
    f.close();
    // Permissions are applied only when some were asked for. An empty set leaves the file with its
    // default mode.
    return perms ? f.setPermissions(perms) : true;
}

bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        // The copy recurses into subfolders and stops at the first folder or file that fails, so a
        // partial copy reports false.
        if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

// A stand-in that notes its arguments, the password variables it sees and
// the mode and text of its password file, then runs the real tool.
QByteArray recordingTool(const QString &realTool, const QString &log)
{
    return QStringLiteral("#!/bin/sh\n"
                          "{\n"
                          "  echo \"== %1\"\n"
                          "  for a in \"$@\"; do echo \"arg: $a\"; done\n"
                          "  [ -n \"$PGPASSWORD\" ] && echo \"PGPASSWORD: $PGPASSWORD\"\n"
                          "  if [ -n \"$PGPASSFILE\" ]; then\n"
                          "    echo \"PGPASSFILE: $PGPASSFILE\"\n"
                          "    echo \"PGPASSFILE mode: $(stat -c %a \"$PGPASSFILE\")\"\n"
                          "    echo \"PGPASSFILE text: $(cat \"$PGPASSFILE\")\"\n"
                          "  fi\n"
                          "} >> '%2'\n"
                          "exec %1 \"$@\"\n")
        .arg(realTool, log)
        .toUtf8();
}

QString postgresMajor()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Names are compared as numbers, not as text. For example, {"15","9.6"} sorts to 9.6 then 15,
    // which puts 15 last, whereas a text sort would put 9.6 last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toDouble() < b.toDouble(); });
    return versions.isEmpty() ? QStringLiteral("15") : versions.last();
}

} // namespace

PgServer readPgServer()
{
    PgServer pg;
    // If the file is missing, dir stays empty and port stays 0, so valid() is false.
    QFile f(QStringLiteral(ZELMORA_PG_DIR "/conn.env"));
    if (!f.open(QIODevice::ReadOnly))
        return pg;
    pg.dir = QStringLiteral(ZELMORA_PG_DIR);
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The line is split at the first '=' only, so a value may itself contain '='. A port that
        // fails toInt() becomes 0 and leaves the server invalid.
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("ZELMORA_TEST_PG_HOST"))
            pg.host = value;
        else if (key == QLatin1String("ZELMORA_TEST_PG_PORT"))
            pg.port = value.toInt();
        else if (key == QLatin1String("ZELMORA_TEST_PG_USER"))
            pg.user = value;
        else if (key == QLatin1String("ZELMORA_TEST_PG_PASSWORD"))
            pg.password = value;
    }
    return pg;
}

WizardSite::WizardSite()
{
    // If the temporary folder failed, every path stays empty, m_ok stays false and no variables
    // are exported.
    if (!m_dir.isValid())
        return;
    const QString r = m_dir.path();
    product = r + QStringLiteral("/desk");
    server = r + QStringLiteral("/server");
    tools = r + QStringLiteral("/tools/");
    clusters = r + QStringLiteral("/clusters");
    iniPath = r + QStringLiteral("/installer.ini");
    toolLog = r + QStringLiteral("/tools.log");
    m_ok = QDir().mkpath(server + QStringLiteral("/DATA")) && QDir().mkpath(tools) && QDir().mkpath(clusters) &&
           copyTree(QStringLiteral(ZELMORA_SOURCE_DIR "/DATA"), product + QStringLiteral("/DATA"));
    const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The && chain skips writing the tools once an earlier folder step has failed.
    m_ok = m_ok && writeFile(tools + QStringLiteral("psql"), recordingTool(QStringLiteral("/usr/bin/psql"), toolLog), exec) &&
           writeFile(tools + QStringLiteral("sqlite3"), recordingTool(QStringLiteral("/usr/bin/sqlite3"), toolLog), exec) &&
           QFile::link(QStringLiteral("/usr/bin/pg_lsclusters"), tools + QStringLiteral("pg_lsclusters"));
    // writeIni() runs even after a failure, and it folds its own result into m_ok without clearing
    // an earlier false.
    writeIni();
    qputenv("ZELMORA_INSTALLER_INI", iniPath.toUtf8());
    qputenv("PG_CLUSTER_CONF_ROOT", clusters.toUtf8());
}

WizardSite::~WizardSite()
{
    // The database the wizard made keeps its files in this site's server
    // folder: it goes before the folder does, or the server is left with a
    // database whose files vanished under it (and its next checkpoint fails).
    if (m_cluster.valid()) {
        QString error;
        if (!dropInstalledDatabase(m_cluster, &error))
            qWarning("the installed database could not be dropped: %s", qPrintable(error));
    }
    qunsetenv("ZELMORA_INSTALLER_INI");
    qunsetenv("PG_CLUSTER_CONF_ROOT");
}

void WizardSite::writeIni(const QString &zodazadePath)
{
    const QString text = QStringLiteral("[Settings]\nSQLPath=%1\nZodazadePath=%2\nSqlProgramDir=%3\n"
                                        "[Defaults]\nLogin=sa\nPassword=kelpora\n")
                             .arg(server, zodazadePath.isEmpty() ? product : zodazadePath, tools);
    // writeFile is evaluated before m_ok, so the ini is rewritten even when the site has already
    // failed.
    m_ok = writeFile(iniPath, text.toUtf8()) && m_ok;
}

bool WizardSite::addCluster(const PgServer &pg)
{
    // The cluster is recorded before any files are written, so the destructor drops the database
    // even when this call fails.
    m_cluster = pg;
    const QString dir = clusters + QLatin1Char('/') + postgresMajor() + QStringLiteral("/gate");
    // The chained arg() replaces %1 with the port and then every %2 with pg.dir, so data_directory
    // and the socket folder share one base.
    const QString conf = QStringLiteral("port = %1\ndata_directory = '%2/data'\nunix_socket_directories = '%2'\n")
                             .arg(pg.port)
                             .arg(pg.dir);
    return QDir().mkpath(dir) && writeFile(dir + QStringLiteral("/postgresql.conf"), conf.toUtf8());
}

bool WizardSite::prepareServerFolder()
{
    // The server runs as its own system user: it must reach the folder and own it.
    const QString folder = server + QStringLiteral("/DATA");
    // Both the site root and the server folder must be traversable by the server's own user,
    // because it reaches DATA through them.
    for (const QString &d : {root(), server})
        if (::chmod(QFile::encodeName(d).constData(), 0755) != 0)
            return false;
    // Ownership can only be handed over when running as root. Otherwise the step is skipped and
    // still counts as success.
    if (::geteuid() == 0) {
        const passwd *pw = ::getpwnam("postgres");
        if (!pw || ::chown(QFile::encodeName(folder).constData(), pw->pw_uid, pw->pw_gid) != 0)
            return false;
    }
    return true;
}

QString WizardSite::toolLogText() const
{
    QFile f(toolLog);
    // Gives an empty string while no tool has run yet and the log does not exist.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

MessageRecorder::MessageRecorder()
{
    // The hook in place before is kept and restored by the destructor, so recorders nest. Every
    // box is answered with OK.
    m_previous = zui::setMessageHook([this](const zui::MessageRecord &rec) {
        records << rec;
        return int(zui::MbOk);
    });
}

MessageRecorder::~MessageRecorder()
{
    zui::setMessageHook(m_previous);
}

bool dropInstalledDatabase(const PgServer &pg, QString *error)
{
    const QString name = QStringLiteral("installer_cleanup");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pg.host);
        db.setPort(pg.port);
        db.setUserName(pg.user);
        db.setPassword(pg.password);
        db.setDatabaseName(QStringLiteral("postgres"));
        ok = db.open();
        if (ok) {
            QSqlQuery q(db);
            // Notices from the IF EXISTS drops are silenced. The database goes first because a
            // tablespace still holding a database cannot be dropped. error must not be null.
            ok = q.exec(QStringLiteral("SET client_min_messages = error")) &&
                 q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"ZUVEDEDU\" WITH (FORCE)")) &&
                 q.exec(QStringLiteral("DROP TABLESPACE IF EXISTS \"ZUVEDEDU\""));
            if (!ok)
                *error = q.lastError().text();
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
