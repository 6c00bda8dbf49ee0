#pragma once
// The program started over a test database, as the console suites and the
// screenshot program need it: data module, main window, register and minutes
// windows, message boxes answered by a hook and recorded.
#include "testdb.h"

#include "platform/db/dataset.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>

class ConsoleSite {
public:
    // extraSql runs on the new database, settingsSql on its settings file,
    // then beforeStart, before the program starts; the desk's folder is a
    // temporary one unless deskFolder names one.
    explicit ConsoleSite(const QString &engine, const QString &extraSql = {}, bool withLoginDefaults = true,
                         const QString &settingsSql = {}, const QString &deskFolder = {},
                         const std::function<void(testdb::Desk &)> &beforeStart = {});
    ~ConsoleSite();

    std::unique_ptr<testdb::Desk> desk;
    QList<zui::MessageRecord> boxes;
    int answer = zui::MbOk; // the button the hook presses

    // Chooses the first place, types login and password and presses the login button.
    void login(const QString &login = QStringLiteral("ZUVEDEDU"), const QString &password = QStringLiteral("7095"));
    // Shows the main window and waits until it is on screen.
    static bool showMain();
    // Types the administrator's login and password into the register
    // window's lock and presses its button: the locked pages open.
    static void logInAdministrator(const QString &login = QStringLiteral("ZUVEDEDU"),
                                   const QString &password = QStringLiteral("7095"));
    // The console's menu item that opens the register window on `page`.
    static QAction *registerMenuItem(int page);
    // Shows the main window, logs in and waits until the four cameras show pictures.
    bool startCameras();
    // Saves a new open visit of visitor 1 at place 1 by doorman 1, as the
    // check-in does, through DM->dbVISITA; gives its id.
    static int saveOpenVisit();
    // PostgreSQL: the server ends the desk's session, as a server restart
    // does, from a connection of the test's own, and the call returns once
    // the server has let it go. No event is processed meanwhile, so no timer
    // of the desk meets the broken connection first and quietly reconnects.
    bool endServerSession();
    // PostgreSQL: the server process of the desk's session.
    static qint64 deskSession();
    // PostgreSQL: the server fails the desk's session one of the two ways a
    // gatehouse meets: its server process stopped (given back when the
    // result goes) or the session ended (null). `failed` says it was done.
    std::unique_ptr<testdb::StoppedServerProcess> failServerSession(bool stopped, bool *failed);
};

// Settings-file SQL that makes the synthetic capture card's four inputs the
// four cameras (640x480), with photos in `photoFolder`.
QString cardCamerasSettings(const QString &photoFolder);
// Settings SQL naming the synthetic devices as %W1, %W2 and %CARD, turned into
// their positions (which depend on the real devices listed before them).
QString withDevicePositions(QString text);
// Waits until each console camera named (1 to 4) shows a picture: a shot
// takes the picture on view, so a camera whose flag says it runs may still
// have nothing to store.
bool camerasShowing(const QList<int> &cameras = {1, 2, 3, 4});

// For the picture programs: says the screen is ready for picture `name` in
// `folder` and waits until the picture has been taken.
bool pictureTaken(const QString &folder, const QString &name);

// A photo file holding a whole JPEG: start and end markers, and it decodes.
bool wholeJpeg(const QString &path);

// One row read from the desk's database itself, not from a dataset's snapshot.
struct Row {
    std::unique_ptr<zdb::Query> q;
    explicit Row(const QString &sql);
    bool found() const { return !q->isEmpty(); }
    QString text(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->asString(); }
    QVariant value(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->value(); }
    QDateTime moment(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->asDateTime(); }
};

// The visitors and visits the search and painting suites work on.
QString sampleVisitors();

// Rows as wide as the desk's grids meet them, seen on 12/12/2026 at 14:00:00
// (hardRowsSeenAt), every key as long as either engine holds: visitor
// 2147483646 with a name of 100 characters, badge 12345678, CPF
// "123.456.789-09", R.G. "12.345.678-9", a blocked status and allowed times;
// visitor 2147483647 with badge 2147483647; visits 2147483644 (open since 100
// hours), 2147483645 (a stay of 100:21), 2147483646 (open, today) and
// 2147483647 (closed today), moments to the second; two destinations with
// both telephones; a doorman, a place and a memorandum with long names and
// keys of 2147483647.
QString hardRows();
extern const QDateTime hardRowsSeenAt;

// Rows made by the engine itself, numbered by `i` from 1 to `count`: an
// INSERT's SELECT giving `columns` for each.
QString engineSeries(const QString &engine, int count, const QString &columns);
// A moment `seconds` (an expression over i) after 2006-01-01, in the engine's SQL.
QString engineMoment(const QString &engine, const QString &seconds);
// The keys a whole read of a list's own statement (its parameters and
// filter) gives, in its order, over the list's connection.
QList<qlonglong> wholeReadKeys(zdb::Query *list, const QString &keyField);
