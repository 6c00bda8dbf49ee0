// The desk's windows on a gatehouse's 1024x768 screen, framed by a window
// manager (the suite runs under Xvfb with twm on the xcb platform): each
// window with its frame and title bar lies on the screen's available area,
// and what a doorman needs of it is whole on the screen. Also the console's
// filter caption, which stands in its box's frame without the frame's line
// running through it.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "minutes/memorando.h"
#include "registers/cadastro.h"
#include "reports/imp.h"
#include "reports/qrprev.h"

#include <QGroupBox>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window's frame as the window manager drew it.
QRect frameOf(QWidget *w) { return w->geometry().marginsAdded(w->windowHandle()->frameMargins()); }

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Empty when the control is whole on the screen: inside the available area
// and not cut by its window or by the parents it lies in.
QString cut(QWidget *control)
{
    const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
    if (!available().contains(global))
        return control->objectName() + QStringLiteral(" off the screen at ") + describe(global);
    // A panel its children cover whole (the camera area) shows through them.
    QRegion seen = control->visibleRegion();
    for (QWidget *child : control->findChildren<QWidget *>())
        if (child->isVisible())
            seen += child->visibleRegion().translated(child->mapTo(control, QPoint(0, 0)));
    seen &= control->rect();
    if (!control->isVisible() || seen.boundingRect() != control->rect())
        return control->objectName() + QStringLiteral(" cut by its window: ") + describe(seen.boundingRect());
    return {};
}

enum class Window { Console, RegisterVisitor, RegisterDoormen, RegisterSettings, Minutes, Preview };

} // namespace

Q_DECLARE_METATYPE(Window)

class TestDeskOnScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;
    static inline QPointer<TQRStandardPreview> preview;

    // Opens the window the row names, on its page, and gives what must be
    // whole on the screen.
    static QWidget *open(Window which, QList<QWidget *> *needed)
    {
        TFrmPrincipal *m = FrmPrincipal;
        TFrmCadastro *c = FrmCadastro;
        switch (which) {
        case Window::Console:
            *needed = {m->GroupBox1, m->GroupBox2, m->Panel2, m->suiImagePanel3, m->suiImagePanel4,
                       m->suiImagePanel5, m->suiImagePanel6, m->suiImagePanel7, m->suiImagePanel8,
                       m->suiImagePanel9, m->suiImagePanel10};
            return m;
        case Window::RegisterVisitor:
            m->Visitante1Click();
            *needed = {c->Button12, c->DBNavigator1, c->DBGrid1, c->suiImagePanel1, c->Button1, c->BitBtn1};
            return c;
        case Window::RegisterDoormen:
            m->CadastrarZodazades1Click();
            ConsoleSite::logInAdministrator();
            *needed = {c->Button12, c->suiButton3, c->DBNavigator2, c->DBGrid5};
            return c;
        case Window::RegisterSettings:
            m->Configurao1Click();
            ConsoleSite::logInAdministrator();
            *needed = {c->Button12, c->LabelReinicio, c->DBNavigator7, c->PageControl3};
            return c;
        case Window::Minutes:
            m->AtaEletrnica1Click();
            *needed = {FrmAta->DBGrid1, FrmAta->DBMemo1, FrmAta->DBNavigator1, FrmAta->DBMemo2, FrmAta->Panel5,
                       FrmAta->DBMemo3};
            return FrmAta;
        case Window::Preview: {
            // Maximized, as every report of the desk opens it.
            preview = new TQRStandardPreview(nullptr, FrmImp->preparePages(QStringLiteral("QuickRep1")));
            preview->ShowAndUpdate();
            *needed = {static_cast<QWidget *>(preview->ToolBar1), preview->StatusBar};
            return preview;
        }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    }
    void init()
    {
        site = std::make_unique<ConsoleSite>(QStringLiteral("sqlite"), sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
        site->login();
        QVERIFY(!FrmPrincipal->suiImagePanel2->isVisible());
    }
    void cleanup()
    {
        delete preview.data();
        site.reset();
    }

    void windowsOnTheScreen_data()
    {
        QTest::addColumn<Window>("which");
        QTest::newRow("console") << Window::Console;
        QTest::newRow("register window, Visitante") << Window::RegisterVisitor;
        QTest::newRow("register window, Zodazade") << Window::RegisterDoormen;
        QTest::newRow("register window, Configuração") << Window::RegisterSettings;
        QTest::newRow("minutes window") << Window::Minutes;
        QTest::newRow("print preview") << Window::Preview;
    }
    void windowsOnTheScreen()
    {
        QFETCH(Window, which);
        QList<QWidget *> needed;
        QWidget *w = open(which, &needed);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The window manager frames the window once it is on the screen; its
        // place is settled only then.
        QTRY_VERIFY2_WITH_TIMEOUT(!w->windowHandle()->frameMargins().isNull(), "no window manager framed the window",
                                  20000);
        QVERIFY(w->windowHandle()->frameMargins().top() > w->windowHandle()->frameMargins().bottom()); // a title bar
        QTRY_VERIFY2_WITH_TIMEOUT(available().contains(frameOf(w)),
                                  qPrintable(describe(frameOf(w)) + QStringLiteral(" on ") + describe(available())),
                                  20000);
        for (QWidget *control : std::as_const(needed)) {
            const QString fault = cut(control);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    // The caption of the filter in force stands in the search box's frame,
    // after its title; as at the title, the frame's line stops at its text
    // instead of running through it.
    void filterCaptionOffTheFrameLine()
    {
        TFrmPrincipal *w = FrmPrincipal;
        w->Edit3->setText(QStringLiteral("silva"));
        QTest::keyClick(w->Edit3, Qt::Key_Return);
        QCOMPARE(w->Label32->text(), QStringLiteral("Filtro Nome do Visitante: silva"));
        QCOMPARE(w->Label32->parentWidget(), static_cast<QWidget *>(w->GroupBox1));

        const QImage box = w->GroupBox1->grab().toImage();
        const QColor line(0x7F, 0x9D, 0xB9);
        // The frame's top line, found at the box's right end, clear of the caption.
        const int probe = box.width() - 20;
        int row = -1;
        for (int y = 0; y < 30 && row < 0; ++y)
            if (box.pixelColor(probe, y) == line)
                row = y;
        QVERIFY2(row >= 0, "the search box shows no frame line");
        const QRect caption = w->Label32->geometry();
        QVERIFY(caption.top() <= row && row <= caption.bottom()); // the caption stands in the frame
        const int textWidth = w->Label32->fontMetrics().horizontalAdvance(w->Label32->text());
        QVERIFY(caption.width() >= textWidth);
        int struck = 0;
        for (int x = caption.left(); x <= caption.left() + textWidth; ++x)
            struck += box.pixelColor(x, row) == line ? 1 : 0;
        QCOMPARE(struck, 0);
        // The line goes on after the caption.
        QCOMPARE(box.pixelColor(caption.left() + textWidth + 40, row), line);
    }
};

QTEST_MAIN(TestDeskOnScreen)
#include "tst_desk_on_screen.moc"
