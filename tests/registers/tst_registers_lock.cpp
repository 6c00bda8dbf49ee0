// The administrator lock against the keyboard and the mouse, in the real
// desk on both engines: with no administrator logged in, Tab and Shift+Tab
// from the lock's boxes, typing, Space, Return, arrows, editing keys and
// clicks on every control of a locked page reach nothing of it; the
// database stays as it was to the byte, no window opens and the focus never
// enters the page. Once an administrator logs in the same keys reach the page
// again, and a logout takes it back.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "reports/qrprev.h"
#include "platform/db/dataset.h"
#include "registers/cadastro.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kRefused = QStringLiteral("Digite um usuário ou senha válidos!");

TFrmCadastro *cad() { return FrmCadastro; }

// Every row of every table of the desk and of the settings file, each column
// as its stored bytes, in key order.
QByteArray dumpTables()
{
    const char *tables[] = {"dbVISITANTE", "dbVISITA", "dbSTATUS", "dbZODAZADE", "dbSENHA",
                            "dbLOCAL",     "dbDESTINO", "dbAGENDA", "dbATA",     "dbCFG"};
    QByteArray out;
    for (const char *t : tables) {
        const QString table = QString::fromLatin1(t);
        zdb::Connection *c = table == QLatin1String("dbCFG") ? DM->dbCFG->connection() : DM->dbVISITA->connection();
        zdb::Query q(c);
        q.sql() << QStringLiteral(" SELECT * FROM %1 ORDER BY %2 ").arg(table, zdb::keyColumnOf(table));
        q.open();
        out += "== " + table.toLatin1() + '\n';
        for (q.first(); !q.eof(); q.next()) {
            for (zdb::Field *f : q.fields()) {
                const QVariant v = f->value();
                out += f->fieldName().toUtf8() + '=' +
                       (v.isNull() ? QByteArray("<null>") : v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex()
                                                                                               : v.toString().toUtf8()) +
                       '|';
            }
            out += '\n';
        }
    }
    return out;
}

// The page of the register window a widget lies on, or -1.
int pageOf(QWidget *w)
{
    for (int i = 0; w && i < cad()->PageControl1->count(); ++i)
        if (cad()->PageControl1->widget(i)->isAncestorOf(w))
            return i;
    return -1;
}

QString nameOf(QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    for (QWidget *p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return name + QStringLiteral(" in ") + p->objectName();
    return name;
}

// What reached a page while a road of keys and clicks ran: the widgets of a
// locked page that took the focus, the windows that opened (closed at once,
// so that a modal one cannot hold the test), the message boxes shown.
class Witness : public QObject {
public:
    explicit Witness(bool locked) : m_locked(locked)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            const int page = pageOf(now);
            // Only the visitor register and the agenda are free of the lock.
            if (page >= 0 && (!m_locked || page > 1))
                focused << nameOf(now);
        });
        connect(&m_poll, &QTimer::timeout, this, [this] { closeOthers(); });
        m_poll.start(5);
    }
    ~Witness() override { closeOthers(); }

    QStringList focused;
    QStringList windows;

private:
    void closeOthers()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == cad() || w == FrmPrincipal || w->inherits("QTipLabel"))
                continue;
            windows << QString::fromLatin1(w->metaObject()->className());
            if (auto *preview = qobject_cast<TQRStandardPreview *>(w))
                preview->ExitButton->click();
            else
                w->close();
        }
    }

    bool m_locked;
    QTimer m_poll;
};

// A click refused by a disabled control is reported as a warning by the test
// library; that refusal is just what is wanted here.
QtMessageHandler previousHandler = nullptr;
void quietRefusedClicks(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("not accepted by receiving widget")))
        return;
    previousHandler(type, context, text);
}

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *to = QApplication::focusWidget();
    QTest::keyClick(to ? to : cad(), Qt::Key(key), mods);
}

void typeHere(const QString &text)
{
    for (QChar c : text) {
        QWidget *to = QApplication::focusWidget();
        QTest::keyClicks(to ? to : cad(), QString(c));
    }
}

// Roads of keys a user might take from `start`: so many Tabs or Shift+Tabs,
// a text typed, Tab, and a key that acts on whatever holds the focus; then
// the editing keys of grids and boxes.
void keyRoads(const std::function<void()> &start)
{
    const int acting[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down};
    for (int steps = 1; steps <= 16; ++steps)
        for (bool back : {true, false})
            for (int key : acting) {
                start();
                for (int i = 0; i < steps; ++i)
                    press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                typeHere(QStringLiteral("7Zq"));
                press(Qt::Key_Tab);
                press(key);
                press(Qt::Key_Insert);
                press(Qt::Key_Delete, Qt::ControlModifier);
                press(Qt::Key_F2);
                press(Qt::Key_Return, Qt::ControlModifier);
            }
}

// A click in the middle of every control shown on the page, as if nothing lay over it.
void clickEverything(QWidget *page)
{
    previousHandler = qInstallMessageHandler(quietRefusedClicks);
    const QList<QWidget *> all = page->findChildren<QWidget *>();
    for (const QPointer<QWidget> w : all) {
        if (!w || !w->isVisible())
            continue;
        QWidget *target = nullptr;
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            target = view->viewport();
        else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                 qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w))
            target = w;
        if (target)
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }
    qInstallMessageHandler(previousHandler);
}

} // namespace

class TestRegistersLock : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;

    bool open(const QString &engine, int page)
    {
        site = std::make_unique<ConsoleSite>(
            engine, sampleVisitors() + QStringLiteral("INSERT INTO dbLOCAL (DESCRICAO) VALUES ('PORTARIA DOS FUNDOS');"));
        if (!ConsoleSite::showMain())
            return false;
        site->login();
        return toFront(page);
    }
    // The window on `page`, in front and holding the keyboard; a road may
    // have closed it with "Fechar".
    bool toFront(int page)
    {
        if (!cad()->isVisible() || cad()->PageControl1->currentIndex() != page)
            ConsoleSite::registerMenuItem(page)->trigger();
        if (QApplication::activeWindow() != cad()) {
            // Shown again after "Fechar", the window is not given the keyboard
            // back by a request of its own: another window takes it first.
            FrmPrincipal->activateWindow();
            if (!QTest::qWaitFor([] { return QApplication::activeWindow() == FrmPrincipal; }))
                return false;
            cad()->activateWindow();
        }
        return QTest::qWaitFor([] { return QApplication::activeWindow() == cad(); }) &&
               cad()->PageControl1->currentIndex() == page;
    }
    // A road starts with a click in `box`, once the window is in front on `page`.
    std::function<void()> from(QWidget *box, int page)
    {
        return [this, box, page] {
            QVERIFY(toFront(page));
            QTest::mouseClick(box, Qt::LeftButton);
        };
    }
    void logInAdmin()
    {
        cad()->Edit3->setText(QStringLiteral("ZUVEDEDU"));
        cad()->Edit4->setText(QStringLiteral("7095"));
        QTest::mouseClick(cad()->suiButton1, Qt::LeftButton);
    }

private slots:
    void cleanup() { site.reset(); }

    void lockedPageUnreachable_data();
    void lockedPageUnreachable();
    void keysReachPageOnlyWhileLoggedIn_data() { testdb::engineRows(); }
    void keysReachPageOnlyWhileLoggedIn();
};

void TestRegistersLock::lockedPageUnreachable_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("byTab"); // reached by its tab from the agenda, else by the main window's menu
    const struct {
        const char *name;
        int page;
        bool byTab;
    } pages[] = {{"Local", 2, true},  {"Destino", 3, false},  {"Status", 4, true},        {"Zodazade", 5, false},
                 {"Senha", 6, true},  {"Relatório", 7, false}, {"Configuração", 8, true}};
    for (const QString &e : testdb::engines())
        for (const auto &p : pages)
            QTest::addRow("%s: %s", qPrintable(e), p.name) << e << p.page << p.byTab;
}

void TestRegistersLock::lockedPageUnreachable()
{
    QFETCH(QString, engine);
    QFETCH(int, page);
    QFETCH(bool, byTab);
    QVERIFY(open(engine, byTab ? 1 : page));
    if (byTab) {
        QTabBar *bar = cad()->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        QCOMPARE(cad()->PageControl1->currentIndex(), page);
    }
    QVERIFY(cad()->Panel1->isVisible());
    const QByteArray before = dumpTables();
    {
        Witness witness(true);
        keyRoads(from(cad()->Edit3, page));
        // The main window's way in again, while the page is on view.
        ConsoleSite::registerMenuItem(page)->trigger();
        clickEverything(cad()->PageControl1->widget(page));
        keyRoads(from(cad()->Edit4, page));
        QCOMPARE(witness.focused, QStringList());
        QCOMPARE(witness.windows, QStringList());
    }
    QCOMPARE(cad()->PageControl1->currentIndex(), page);
    QVERIFY(cad()->Panel1->isVisible());
    QCOMPARE(AdminLoggedFlag, QString());
    for (const zui::MessageRecord &box : site->boxes)
        QCOMPARE(box.text, kRefused);
    // Nothing left half typed either.
    const zdb::DataSet *const pageSets[] = {DM->dbLOCAL,     DM->dbDESTINO, DM->dbSTATUS,
                                            DM->dbZODAZADE, DM->dbSENHA,   DM->dbCFG};
    for (const zdb::DataSet *ds : pageSets)
        QCOMPARE(ds->state(), zdb::DataSetState::Browse);
    const QByteArray after = dumpTables();
    QCOMPARE(after, before);
}

void TestRegistersLock::keysReachPageOnlyWhileLoggedIn()
{
    QFETCH(QString, engine);
    QVERIFY(open(engine, 2));
    // The table moves while the page is locked; its navigator follows unseen.
    DM->dbLOCAL->last();
    logInAdmin();
    QVERIFY(!cad()->Panel1->isVisible());
    // Every control is back as the table and the window's design have it.
    zui::DBNavigator *n = cad()->DBNavigator3;
    QVERIFY(n->button(zui::NavButton::Prior)->isEnabled());
    QVERIFY(!n->button(zui::NavButton::Next)->isEnabled());
    QVERIFY(n->button(zui::NavButton::Insert)->isEnabled());
    QVERIFY(!n->button(zui::NavButton::Post)->isEnabled());
    QVERIFY(cad()->DBEdit6->isEnabled());
    QVERIFY(cad()->Button6->isEnabled());
    QVERIFY(!cad()->Panel3->isEnabled()); // the memorandum is shown, never edited there
    const QByteArray before = dumpTables();
    {
        Witness witness(false);
        keyRoads([this] {
            QVERIFY(toFront(2));
            if (AdminLoggedFlag != QLatin1String("S")) // a road may have pressed "Logout"
                logInAdmin();
            cad()->PageControl1->tabBar()->setFocus();
        });
        QVERIFY(witness.focused.contains(QStringLiteral("zui::DBEdit in DBEdit6")));
        QVERIFY(witness.focused.contains(QStringLiteral("QToolButton in DBNavigator3")));
    }
    if (DM->dbLOCAL->state() != zdb::DataSetState::Browse)
        DM->dbLOCAL->cancel();
    QVERIFY(dumpTables() != before);

    // Logged out, the page is out of reach again, its controls waiting as they were.
    QTest::mouseClick(cad()->suiButton3, Qt::LeftButton);
    QVERIFY(cad()->Panel1->isVisible());
    const QByteArray loggedOut = dumpTables();
    {
        Witness witness(true);
        keyRoads(from(cad()->Edit3, 2));
        clickEverything(cad()->TabSheet3);
        QCOMPARE(witness.focused, QStringList());
    }
    QCOMPARE(dumpTables(), loggedOut);
}

QTEST_MAIN(TestRegistersLock)
#include "tst_registers_lock.moc"
