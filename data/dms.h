#pragma once
// The data module: every dataset and data source the windows use, opened at
// start, and the rules that run when visitors and memoranda are saved.
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QObject>
#include <functional>
#include <vector>

class TDMAdo;

// The badge numbers a visitor can hold, the same on both engines (the
// positive values of PostgreSQL's INTEGER): every box that takes a badge
// refuses a number outside them.
inline constexpr zdb::IntegerRange kBadgeRange{1, 2147483647};

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(TDMAdo *ado, QObject *parent = nullptr);

    void DataModuleCreate();

    // Handlers of the datasets' events.
    void dbATAAfterInsert(zdb::DataSet &ds);
    void dbATABeforePost(zdb::DataSet &ds);
    void dbVISITANTEAfterInsert(zdb::DataSet &ds);
    void dbVISITANTEAfterEdit(zdb::DataSet &ds);
    void dbVISITANTEBeforePost(zdb::DataSet &ds);
    void dbVISITANTEPostError(zdb::DataSet &ds, const zdb::DbError &error);
    void dbVISITAAfterPost(zdb::DataSet &ds);

    // What the console does after every save of a visit (its camera shots);
    // a visit saved in a unit of writes counts as saved once the unit is.
    std::function<void()> visitSavedHook;
    // Where a refused visitor save is explained: the register window's error
    // panel, which sets this hook when it is created. It says whether the
    // panel is on view; a refusal it cannot show is said in a box.
    std::function<bool(const QString &text)> visitorSaveErrorHook;
    // What the console does when the server could not say whether a save
    // was made: it keeps nothing on screen that would save it a second time.
    std::function<void()> unconfirmedSaveHook;

    // The writes of `writes` on the desk's database as one unit: all saved
    // or none. A refused unit is rolled back, said (unless a save rule said
    // it already), and `datasets` are put back as they were before it; the
    // error then goes on to the caller. A unit whose commit the server could
    // not confirm or deny leaves every dataset to be read again (see
    // forgetUnconfirmed).

    void saveTogether(std::initializer_list<zdb::DataSet *> datasets, const std::function<void()> &writes);

    // Component order.
    zdb::Table *dbLOCAL, *dbZODAZADE, *dbSENHA, *dbVISITA, *dbVISITANTE, *dbAGENDA, *dbATA;
    zdb::Query *dbLOGIN, *dbFILTRO;
    zdb::Table *dbSTATUS, *dbZODAZADES, *dbCFG, *dbLOCAIS;
    zdb::Query *dbSENHAS, *dbVISITANTE_R, *dbRELATORIO, *dbRELATORIO1, *dbRELATORIO2;
    zdb::Table *dbDESTINO;
    zdb::Query *dbULTIMAS, *dbCHECK, *dbVISITANTES, *dbVISITAS, *dbNOLOCAL, *dbDESTINOS;

    zdb::DataSource *dsLOCAL, *dsZODAZADE, *dsSENHA, *dsVISITA, *dsVISITANTE, *dsAGENDA, *dsATA, *dsFILTRO,
        *dsSTATUS, *dsZODAZADES, *dsCFG, *dsLOCAIS, *dsVISITANTE_R, *dsRELATORIO, *dsRELATORIO1, *dsRELATORIO2,
        *dsDESTINO, *dsULTIMAS, *dsVISITAS, *dsNOLOCAL, *dsDESTINOS;

    // Every dataset, in component order.
    const std::vector<zdb::DataSet *> &components() const { return m_components; }
    // The dataset whose opening failed in DataModuleCreate; null when none did.
    zdb::DataSet *failedAtStart() const { return m_failedAtStart; }

private:
    // After a write the server could not confirm or deny: every dataset
    // holds no row until it is read again from the database, and nothing
    // is left in editing that would write it a second time.
    void forgetUnconfirmed();
    zdb::Table *table(const char *name, const char *tableName, zdb::Connection *c);
    zdb::Query *query(const char *name, const QStringList &sql, zdb::Connection *c);
    zdb::DataSource *source(const char *name, zdb::DataSet *ds);
    bool showSaveError(const QString &text); // false without a window to show it

    std::vector<zdb::DataSet *> m_components;
    zdb::DataSet *m_failedAtStart = nullptr;
    // The after-save work of visits saved in the open unit of writes.
    std::vector<std::function<void()>> m_afterCommit;
};

extern TDM *DM;

// The database refused by the machine (a full disk, read-only files, a disk
// error), as the user reads it: what the database could not do ("não
// conseguiu gravar"), what became of the work and what to do, then the
// database's own words.
QString machineRefusalText(const QString &failed, const QString &outcome, const QString &databaseText);
// Why the desk stops at start, as the user reads it: its settings file
// (`settingsFile`, at `settingsPath`) or its database could not be opened,
// then the database's own words.
QString startFailureText(const zdb::DbError &error, bool settingsFile, const QString &settingsPath);
// The server connection lost under a save or a delete (the server stopped,
// the network cut), in the same shape: the next statement connects again.
QString lostConnectionText(const QString &failed, const QString &outcome, const QString &databaseText);
// The database held by another program or desk past the wait for it (a
// lock, a deadlock), in the same shape: the same work goes through later.
QString busyText(const QString &failed, const QString &outcome, const QString &databaseText);
// The server silent past the time the desk waits for an answer (a stopped
// server, a network cut without a reset), in the same shape: the statement
// was given up, and the next one connects again.
QString noAnswerText(const QString &failed, const QString &outcome, const QString &databaseText);

// A read the user asked for (a search, a list, a report's rows): `run`
// rebuilds or reopens `ds`, whose rows are then read at once, so that a
// refusal is met here and not by a grid that would show no rows for it. A
// connection lost since the last statement is met once more, after the
// driver has connected again; a read that still fails for the connection,
// the server or the machine is said in a box and goes on to the caller,
// marked as shown. The dataset's own refusals (a statement or a parameter
// it cannot take) go on unsaid.
void readForUser(zdb::DataSet &ds, const std::function<void()> &run);
// The same for a read that is no list: what the database could not do
// ("não conseguiu ..."), what the screen shows meanwhile and what to do.
void readForUser(zdb::DataSet &ds, const std::function<void()> &run, const QString &failed, const QString &kept,
                 const QString &again);
