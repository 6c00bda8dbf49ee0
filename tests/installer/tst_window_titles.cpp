// The titles the window system shows for the desk's and the installer's
// windows: each carries exactly its own caption, with nothing added.
// Runs under Xvfb on the xcb platform and reads _NET_WM_NAME from the server.
#include "consolesite.h"
#include "wizardsite.h"

#include "console/principal.h"
#include "minutes/memorando.h"
#include "registers/cadastro.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <xcb/xcb.h>

namespace {

// Wraps one xcb connection to the display named by the environment, opened on construction and
// closed on destruction. Every query below sends a request and blocks on its reply, so each answer
// is the server's state at that moment.
class X11 {
public:
    X11() : c(xcb_connect(nullptr, nullptr)) {}
    ~X11() { xcb_disconnect(c); }

    // Reads _NET_WM_NAME as UTF8_STRING, the title handed to the window manager, rather than Qt's
    // own windowTitle. A window without that property yields an empty string.
    QString name(xcb_window_t w) { return text(w, atom("_NET_WM_NAME"), atom("UTF8_STRING")); }
    // The client window a program made, found by its process id.
    xcb_window_t windowOf(qint64 pid, const QString &title)
    {
        // The search starts at the root of the connection's first screen and walks every
        // descendant, so a window nested under a frame is still reached.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        return find(root, quint32(pid), title);
    }

private:
    // Depth first: a child carrying both the wanted pid and title is taken, otherwise its own
    // subtree is searched, and the loop stops at the first non-zero result. Returns 0 when nothing
    // matches or the tree query fails; xcb replies are released with free.
    xcb_window_t find(xcb_window_t parent, quint32 pid, const QString &title)
    {
        xcb_query_tree_reply_t *r = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
        if (!r)
            return 0;
        const xcb_window_t *kids = xcb_query_tree_children(r);
        xcb_window_t found = 0;
        for (int i = 0; i < xcb_query_tree_children_length(r) && !found; ++i) {
            // Requiring the title as well as the pid passes over the process's other windows, so a
            // caller keeps getting 0 until the window with that caption exists.
            if (cardinal(kids[i], atom("_NET_WM_PID")) == pid && name(kids[i]) == title)
                found = kids[i];
            else
                found = find(kids[i], pid, title);
        }
        std::free(r);
        return found;
    }
    // Asks for one 32-bit CARDINAL and copies it only when exactly 4 bytes came back; an absent
    // property or a value of another type leaves 0.
    quint32 cardinal(xcb_window_t w, xcb_atom_t property)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        quint32 v = 0;
        if (r && xcb_get_property_value_length(r) == 4)
            std::memcpy(&v, xcb_get_property_value(r), 4);
        std::free(r);
        return v;
    }
    // The length argument counts 32-bit units, so 4096 allows up to 16384 bytes of title. A failed
    // request leaves an empty string.
    QString text(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
        QString t;
        if (r)
            t = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return t;
    }
    // only_if_exists is 0, so the server creates the atom when needed; a failed request gives
    // XCB_ATOM_NONE.
    xcb_atom_t atom(const char *n)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(n)), n), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    xcb_connection_t *c;
};

// Opens a new connection on each call, so every retry of a QTRY macro reads the property afresh.
// winId gives the native window id Qt made for the widget.
QString shownTitle(QWidget *w)
{
    X11 x;
    return x.name(xcb_window_t(w->winId()));
}

} // namespace

class TestWindowTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (the suite runs under xvfb-run)");
    }

    void deskWindows()
    {
        ConsoleSite site(QStringLiteral("sqlite"), sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
        // The title reaches the server only after Qt sends its requests, so the comparison is
        // retried until it matches or the macro's default timeout ends.
        QTRY_COMPARE(shownTitle(FrmPrincipal), QStringLiteral("Quelvaro V.1.0.0.1"));
        site.login();
        QVERIFY(FrmPrincipal->windowTitle().startsWith(QStringLiteral("Quelvaro - Bem Vindo ")));
        // The greeting is built at login; the server's title must equal Qt's title exactly, with
        // nothing appended.
        QTRY_COMPARE(shownTitle(FrmPrincipal), FrmPrincipal->windowTitle());

        FrmCadastro->show();
        QVERIFY(QTest::qWaitForWindowExposed(FrmCadastro));
        QTRY_COMPARE(shownTitle(FrmCadastro), QStringLiteral("Cadastro"));
        FrmAta->show();
        QVERIFY(QTest::qWaitForWindowExposed(FrmAta));
        QTRY_COMPARE(shownTitle(FrmAta), QStringLiteral("Memorando (ATA Eletrônica)"));
    }

    // Real boxes, not the tests' hook: their captions as the screen shows them.
    void deskBoxes_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("title");
        QTest::newRow("warning") << false << QStringLiteral("Aviso");
        QTest::newRow("plain box: the program's title") << true << QStringLiteral("ZELMORA Controle de Acesso");
    }
    void deskBoxes()
    {
        QFETCH(bool, plain);
        QFETCH(QString, title);
        ConsoleSite site(QStringLiteral("sqlite"));
        QVERIFY(ConsoleSite::showMain());
        // With the hook cleared, the calls below put up a real QMessageBox, the widget
        // activeModalWidget finds.
        zui::setMessageHook(nullptr);
        QString seen;
        QTimer poll;
        poll.setInterval(50);
        // The box runs its own modal loop, so this 50 ms poll fires inside it. Once a visible box
        // has a non-empty title, the title is kept and the box is closed with done(0), which lets
        // the showMessage or messageDlg call return.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen = shownTitle(box);
            if (!seen.isEmpty())
                box->done(0);
        });
        poll.start();
        if (plain)
            zui::showMessage(QStringLiteral("texto"));
        else
            zui::messageDlg(QStringLiteral("texto"), zui::MsgType::Warning, zui::MbOk);
        QCOMPARE(seen, title);
    }

    // The installer program itself: its explanation box, then its wizard.
    void installerWindows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("title");
        QTest::newRow("wizard") << QStringList() << QStringLiteral("Assistente de Criação do Banco de Dados");
        // QProcess passes the program itself as the first argument, so this list holds only the
        // flag that brings up the box.
        QTest::newRow("explanation box") << QStringList{QStringLiteral("\\S")} << QStringLiteral("Informação");
    }
    void installerWindows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, title);
        WizardSite site;
        QVERIFY(site.ok());
        QProcess installer;
        installer.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        installer.start(QStringLiteral(MORVANTE_PROGRAM), arguments);
        QVERIFY(installer.waitForStarted());
        X11 x;
        // Qt stores the client's pid in _NET_WM_PID, so the child's processId locates its window;
        // up to 20 seconds are allowed. The process is killed afterwards because its windows are
        // never closed.
        QTRY_VERIFY_WITH_TIMEOUT(x.windowOf(installer.processId(), title) != 0, 20000);
        installer.kill();
        installer.waitForFinished();
    }
};

QTEST_MAIN(TestWindowTitles)
#include "tst_window_titles.moc"
