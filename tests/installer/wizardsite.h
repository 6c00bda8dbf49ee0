#pragma once
// A small installation for the wizard tests: the desk's folder with its DATA
// scripts, the server's folder, a tools folder whose psql and sqlite3 record
// the arguments and password file they were given before running the real
// tools, a cluster list for pg_lsclusters, and installer.ini naming them all.
#include "platform/ui/messagebox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct PgServer {
    QString host, user, password;
    int port = 0;
    QString dir; // the private cluster's folder (data/ and its socket)
    bool valid() const { return port > 0; }
    QString dataSource() const { return QStringLiteral("localhost:%1").arg(port); }
};

// The private test cluster, from the file its fixture writes.
PgServer readPgServer();

class WizardSite {
public:
    WizardSite();
    ~WizardSite();

    bool ok() const { return m_ok; }
    QString root() const { return m_dir.path(); }
    QString product;   // ZodazadePath
    QString server;    // SQLPath
    QString tools;     // SqlProgramDir, with its closing slash
    QString clusters;  // PG_CLUSTER_CONF_ROOT
    QString iniPath;
    QString toolLog;   // what the tool stand-ins recorded

    // Writes installer.ini; a value given overrides the site's own.
    void writeIni(const QString &zodazadePath = QString());
    // Lists a running cluster for pg_lsclusters.
    bool addCluster(const PgServer &pg);
    // Makes SQLPath/DATA usable as a tablespace folder by the server.
    bool prepareServerFolder();
    QString toolLogText() const;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    PgServer m_cluster; // the cluster listed, whose installed database lives in this site's folders
};

// Records every message box and answers it with OK.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<zui::MessageRecord> records;
    zui::MessageRecord last() const { return records.isEmpty() ? zui::MessageRecord{} : records.last(); }

private:
    zui::MessageHook m_previous;
};

// Drops the database and tablespace the wizard makes on the test cluster.
bool dropInstalledDatabase(const PgServer &pg, QString *error);
