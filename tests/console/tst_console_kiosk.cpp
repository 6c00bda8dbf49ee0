// The kiosk rule on a real X display (run under Xvfb): a dock window of the
// test's own stands for the desktop's panel. It is hidden while the desk is
// the active program and shown again when the desk loses the activation, is
// minimised, meets an error, or closes.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"

#include <QGuiApplication>
#include <QtTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// A client of the display apart from the desk, as another program would be.
class OtherProgram {
public:
    OtherProgram()
    {
        c = xcb_connect(nullptr, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        dock = window(0, 0, 1280, 30);
        const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE"), dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, type, XCB_ATOM_ATOM, 32, 1, &dockType);
        plain = window(1100, 900, 100, 100);
        xcb_map_window(c, dock);
        xcb_map_window(c, plain);
        sync();
    }
    ~OtherProgram() { xcb_disconnect(c); }

    bool dockShown()
    {
        xcb_get_window_attributes_reply_t *r =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, dock), nullptr);
        const bool shown = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return shown;
    }
    // Takes the keyboard focus, as switching to another program does.
    void takeFocus() { focus(plain); }
    // Gives it to a window of the desk, as a click on its taskbar button would.
    void focus(xcb_window_t w)
    {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        sync();
    }

private:
    xcb_window_t window(int16_t x, int16_t y, uint16_t w, uint16_t h)
    {
        const xcb_window_t id = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        return id;
    }
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t *c;
    xcb_screen_t *screen;
    xcb_window_t dock, plain;
};

bool active() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

} // namespace

class TestConsoleKiosk : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;
    std::unique_ptr<OtherProgram> other;

    void activate()
    {
        FrmPrincipal->showNormal();
        other->focus(xcb_window_t(FrmPrincipal->winId()));
        QTRY_VERIFY(active());
        QTRY_VERIFY(!other->dockShown());
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (the suite runs under xvfb-run)");
    }
    void init()
    {
        other = std::make_unique<OtherProgram>();
        QVERIFY(other->dockShown());
        site = std::make_unique<ConsoleSite>(QStringLiteral("sqlite"), sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
        activate();
    }
    void cleanup()
    {
        site.reset();
        other.reset();
    }

    void switchingPrograms()
    {
        other->takeFocus();
        QTRY_VERIFY(!active());
        QTRY_VERIFY(other->dockShown());
        activate();
    }

    void minimising()
    {
        FrmPrincipal->showMinimized();
        QTRY_VERIFY(other->dockShown());
    }

    void errorShowsItWhileTheDeskStaysInFront()
    {
        testdb::exec(*site->desk, QStringLiteral("DROP TABLE dbZODAZADE;"));
        site->login();
        QVERIFY(site->boxes.isEmpty());
        QVERIFY(other->dockShown());
        QVERIFY(active());
        // Hidden again at the next activation.
        other->takeFocus();
        QTRY_VERIFY(!active());
        activate();
    }

    void closing()
    {
        FrmPrincipal->close();
        QVERIFY(other->dockShown());
    }
};

QTEST_MAIN(TestConsoleKiosk)
#include "tst_console_kiosk.moc"
