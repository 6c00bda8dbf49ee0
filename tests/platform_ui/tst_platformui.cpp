// The platform's window helpers: version text, wheel to arrow keys, the
// form's key preview, per-control key, click and show events, upper-case
// typing, the lines of a message box, windows placed on the screen and
// controls pinned to their edges.
#include "platform/ui/events.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/version.h"
#include "platform/ui/wheelkeys.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {
// Records the keys it gets and ignores them, so that they climb to its parent.
class KeySink : public QWidget {
public:
    // Exercises the zui window helpers through real Qt events, and exercises two pure functions,
    // versionText and fitFrame, by comparing their output with table rows. KeySink records each
    // key it gets and then ignores it, so the key climbs to the parent; it also counts the wheel
    // events that reach it and accepts them. sendWheel delivers one synthetic wheel event
    // synchronously, so the counts are final when it returns. The tests on showing, placement and
    // anchors need windows that are actually exposed, so they wait for exposure before they check
    // anything.
    QList<int> keys;
    // Counts only the wheel events the sink itself receives; a wheel event turned into keys before
    // reaching it leaves this at 0.
    int wheels = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        keys << e->key();
        // Ignored, so the key propagates to the parent widgets, which is what the key preview test
        // relies on.
        e->ignore();
    }
    void wheelEvent(QWheelEvent *e) override
    {
        ++wheels;
        // Accepted, so a wheel event that reaches the sink stops here instead of climbing further.
        e->accept();
    }
};

void sendWheel(QWidget *w, QPoint angle)
{
    // A position of (5, 5) inside w, mapped to global coordinates, an empty pixel delta and the
    // given angle delta, where 120 is one notch of a standard wheel.
    QWheelEvent ev(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &ev);
}
} // namespace

class TestPlatformUi : public QObject {
    Q_OBJECT
private slots:
    void versionText_data()
    {
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<QString>("text");
        // The rows cover one-digit parts, two digits, hundreds and the largest quint16, 65535.
        // Each expected text is what versionText must return for those four parts.
        QTest::newRow("plain") << QList<int>{1, 7, 0, 2} << "1.7.0.2";
        QTest::newRow("two digits keep the last") << QList<int>{1, 12, 0, 4321} << "1.2.0.432";
        QTest::newRow("hundreds") << QList<int>{950, 99, 100, 7} << "50.9.0.7";
        QTest::newRow("largest parts") << QList<int>{65535, 0, 9, 65535} << "63.0.9.655";
    }
    void versionText()
    {
        QFETCH(QList<int>, parts);
        QFETCH(QString, text);
        QCOMPARE(zui::versionText(quint16(parts[0]), quint16(parts[1]), quint16(parts[2]), quint16(parts[3])), text);
    }

    void wheelGivesOneArrowKey_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("wheels");
        // One notch each way gives one arrow key. 240 is two notches and still gives a single Up.
        // A zero delta gives Down. A horizontal turn gives no key and reaches the sink's
        // wheelEvent once.
        QTest::newRow("away from the user") << QPoint(0, 120) << QList<int>{Qt::Key_Up} << 0;
        QTest::newRow("towards the user") << QPoint(0, -120) << QList<int>{Qt::Key_Down} << 0;
        QTest::newRow("fast turn, one key") << QPoint(0, 240) << QList<int>{Qt::Key_Up} << 0;
        QTest::newRow("no distance") << QPoint(0, 0) << QList<int>{Qt::Key_Down} << 0;
        QTest::newRow("sideways passes") << QPoint(120, 0) << QList<int>{} << 1;
    }
    void wheelGivesOneArrowKey()
    {
        QFETCH(QPoint, angle);
        QFETCH(QList<int>, keys);
        QFETCH(int, wheels);
        // Called twice in a row, so that a helper which stacked a second handler would show up as
        // doubled keys.
        zui::installWheelToArrowKeys();
        zui::installWheelToArrowKeys(); // once only: a second filter would double the keys
        KeySink sink;
        sendWheel(&sink, angle);
        QCOMPARE(sink.keys, keys);
        // A count of 0 means the vertical wheel event was consumed before it reached the sink's
        // wheelEvent.
        QCOMPARE(sink.wheels, wheels);
    }

    void keyPreviewSeesEachKeyOnce()
    {
        QWidget window, other;
        auto *layout = new QVBoxLayout(&window);
        auto *inner = new QWidget;
        auto *sink = new KeySink;
        layout->addWidget(inner);
        (new QVBoxLayout(inner))->addWidget(sink);
        // seen holds the keys in the order the preview ran on them; sinkHadItFirst holds how many
        // keys the sink had recorded at each of those calls.
        QList<int> seen;
        QList<int> sinkHadItFirst;
        zui::KeyPreview preview(&window, [&](QKeyEvent *e) {
            seen << e->key();
            sinkHadItFirst << sink->keys.size();
        });
        // The key climbs sink -> inner -> window, yet the preview runs once, before the control.
        QTest::keyClick(sink, Qt::Key_F3);
        QTest::keyClick(sink, Qt::Key_F3);
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        // other is not inside window, so its B must never reach the preview.
        QTest::keyClick(&other, Qt::Key_B);
        // QTest presses Ctrl itself before the A, as a keyboard does.
        QCOMPARE(seen, (QList<int>{Qt::Key_F3, Qt::Key_F3, Qt::Key_Control, Qt::Key_A}));
        // Trace: at the first F3 the sink had 0 keys and at the second it had 1, so the preview
        // ran before the sink each time. Ctrl and A were sent to the window itself and arrive when
        // the sink already has 2.
        QCOMPARE(sinkHadItFirst, (QList<int>{0, 1, 2, 2}));
        QCOMPARE(sink->keys, (QList<int>{Qt::Key_F3, Qt::Key_F3})); // not consumed
    }

    void keyPressBeforeTheControl()
    {
        QLineEdit edit;
        QString typedBefore;
        QString chars;
        // Each call overwrites typedBefore, so the check below sees the text as it was at the last
        // call, the Ctrl+Return.
        zui::onKeyPress(&edit, [&](QChar c) {
            chars += c;
            typedBefore = edit.text();
        });
        QTest::keyClicks(&edit, "ab");
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_Shift); // types nothing
        // Return and keypad Enter each give a carriage return, Ctrl+Return gives a line feed, and
        // Shift alone gives no character.
        QCOMPARE(chars, QStringLiteral("ab\r\r\n"));
        // QLineEdit inserts nothing for the return keys, so the text stays as the two letters
        // typed.
        QCOMPARE(edit.text(), QStringLiteral("ab"));
        QCOMPARE(typedBefore, QStringLiteral("ab"));
    }

    void clickIsPressAndReleaseInside()
    {
        QLineEdit edit;
        edit.resize(100, 20);
        int clicks = 0;
        // Counts only a left-button press and a left-button release that both land inside the
        // control.
        zui::onClick(&edit, [&] { ++clicks; });
        QTest::mouseClick(&edit, Qt::LeftButton);
        QTest::mouseClick(&edit, Qt::RightButton);
        QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(500, 5));
        // Trace: the left click counts (1), the right click does not, and the press at (5, 5)
        // released at x = 500, past the 100 px width, does not either.
        QCOMPARE(clicks, 1);
    }

    // A page shown by the program (its window shown, the page chosen again)
    // comes on view; the restored window's show does only when asked for.
    void showComesOnView_data()
    {
        // everyShow picks Shows::All over Shows::ByProgram; afterRestore is the count expected
        // once the window is minimized and restored.
        QTest::addColumn<bool>("everyShow");
        QTest::addColumn<int>("afterRestore");
        QTest::newRow("the program's shows") << false << 2;
        QTest::newRow("every show") << true << 3;
    }

    void showComesOnView()
    {
        QFETCH(bool, everyShow);
        QFETCH(int, afterRestore);
        QWidget window;
        auto *page = new QWidget(&window);
        int shows = 0;
        zui::onShow(page, [&] { ++shows; }, everyShow ? zui::Shows::All : zui::Shows::ByProgram);
        // Registering the callback does not fire it, even though the page is already set to be
        // shown with its window.
        QCOMPARE(shows, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(shows, 1);
        page->hide();
        // Hiding the page does not count as a show.
        QCOMPARE(shows, 1);
        page->show();
        QCOMPARE(shows, 2);
        window.setWindowState(Qt::WindowMinimized);
        window.setWindowState(Qt::WindowNoState);
        QVERIFY(page->isVisible());
        // Trace: the window's show gives 1 and the page shown again gives 2. The restore brings
        // the count to 3 only in Shows::All.
        QCOMPARE(shows, afterRestore);
    }

    void passwordCharUnderASkinnedWindow()
    {
        QWidget window;
        // The style sheet on the parent window reaches the child QLineEdit; the masking must still
        // hold under it.
        window.setStyleSheet(QStringLiteral("QLineEdit { color: navy; }"));
        auto *edit = new QLineEdit(&window);
        zui::setPasswordChar(edit, QLatin1Char('*'));
        edit->setText(QStringLiteral("7095"));
        window.show();
        // Four digits are shown as four stars, while text() keeps the typed digits.
        QCOMPARE(edit->displayText(), QStringLiteral("****"));
        QCOMPARE(edit->text(), QStringLiteral("7095"));
    }

    void upperCaseTyping()
    {
        QLineEdit edit;
        zui::setUpperCase(&edit);
        QTest::keyClicks(&edit, "zuv");
        // é goes through with its text, since keyClicks would not produce it; it must come out as
        // É.
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
        QTest::keyClicks(&edit, "dedu 1");
        // Digits and the space pass through unchanged, while the letters, é included, come out
        // upper case.
        QCOMPARE(edit.text(), QStringLiteral("ZUVÉDEDU 1"));
    }

    void messageBoxBreaksLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << QStringLiteral("Imagem salva com sucesso!")
                                  << QStringList{QStringLiteral("Imagem salva com sucesso!")};
        // A lone carriage return breaks the line.
        QTest::newRow("outdated register")
            << QStringLiteral("O cadastro deste visitante esta a mais de 30 dias sem atualização!\rDeseja atualizar o cadastro?")
            << QStringList{QStringLiteral("O cadastro deste visitante esta a mais de 30 dias sem atualização!"),
                           QStringLiteral("Deseja atualizar o cadastro?")};
        QTest::newRow("no destination")
            << QStringLiteral("Não possui destino cadastrado!\rSerá exibido todos os destinos!")
            << QStringList{QStringLiteral("Não possui destino cadastrado!"), QStringLiteral("Será exibido todos os destinos!")};
        // "\r \r" leaves a line that holds a single space.
        QTest::newRow("badge in use")
            << QStringLiteral("O crachá já esta em uso por outro visitante!\r \rDeseja continuar sem informar o crachá?")
            << QStringList{QStringLiteral("O crachá já esta em uso por outro visitante!"), QStringLiteral(" "),
                           QStringLiteral("Deseja continuar sem informar o crachá?")};
        // "\r\r" leaves an empty line, while "\r\n" makes one break, not two.
        QTest::newRow("database's own text")
            << QStringLiteral("O banco de dados não conseguiu gravar\r\rMensagem do banco de dados: CRACHA < 0\r\ncheck")
            << QStringList{QStringLiteral("O banco de dados não conseguiu gravar"), QString(),
                           QStringLiteral("Mensagem do banco de dados: CRACHA < 0"), QStringLiteral("check")};
        QTest::newRow("line feed") << QStringLiteral("primeira\nsegunda")
                                   << QStringList{QStringLiteral("primeira"), QStringLiteral("segunda")};
    }
    void messageBoxBreaksLines()
    {
        // The real box, answered by a click once it is up: the hook would
        // take its place.
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // An empty hook lets messageDlg show the real QMessageBox; the previous hook is saved so
        // it can be restored afterwards.
        const zui::MessageHook previous = zui::setMessageHook({});
        QString shown;
        int shownHeight = 0;
        int lineHeight = 0;
        bool found = false;
        QTimer poll;
        // Runs every 20 ms inside the box's modal loop. Once the box is up and visible, the timer
        // stops, the label's text and heights are read, and the first button is clicked, which
        // ends messageDlg.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                found = true;
                shown = label->text();
                shownHeight = label->heightForWidth(label->width());
                // heightForWidth returns a negative value when the label does not trade height for
                // width, so the size hint stands in.
                if (shownHeight < 0)
                    shownHeight = label->sizeHint().height();
                lineHeight = label->fontMetrics().lineSpacing();
            }
            box->buttons().constFirst()->click();
        });
        poll.start(20);
        // Must return MbOk as an int, which is the button the poll clicked.
        QCOMPARE(zui::messageDlg(text, zui::MsgType::Warning, zui::MbOk), int(zui::MbOk));
        zui::setMessageHook(previous);
        QVERIFY(found);
        // The label's text split at line feeds must match the rows, so every break the row asks
        // for has become a '\n'.
        QCOMPARE(shown.split(QLatin1Char('\n')), lines);
        // Drawn as at least that many lines (a long one may wrap further).
        QVERIFY2(shownHeight >= lines.size() * lineHeight,
                 qPrintable(QStringLiteral("%1 px for %2 lines of %3 px").arg(shownHeight).arg(lines.size()).arg(lineHeight)));
    }

    void fitFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("placed");
        const QRect screen(0, 0, 1024, 768);
        // Worked rows on a 1024x768 area. At (900, 700) a 300x200 frame ends at (1200, 900), so it
        // moves back to (1024 − 300, 768 − 200) = (724, 568). A top panel of 28 px pushes y from 0
        // to 28.
        QTest::newRow("inside stays") << QRect(100, 50, 300, 200) << screen << QSize(270, 50)
                                      << QRect(100, 50, 300, 200);
        QTest::newRow("past the right and bottom edges moves back")
            << QRect(900, 700, 300, 200) << screen << QSize(270, 50) << QRect(724, 568, 300, 200);
        QTest::newRow("above a panel at the top moves below it")
            << QRect(10, 0, 300, 200) << QRect(0, 28, 1024, 740) << QSize(270, 50) << QRect(10, 28, 300, 200);
        // A frame that is wider and taller than the area becomes the area. One that is only too
        // tall keeps x = 200 and width 500, and takes y = 0 and height 768.
        QTest::newRow("larger than the area is made its size")
            << QRect(-7, 6, 1039, 779) << screen << QSize(270, 50) << screen;
        QTest::newRow("larger only in height keeps its width")
            << QRect(200, -20, 500, 900) << screen << QSize(270, 50) << QRect(200, 0, 500, 768);
        // The minimum 1200x800 is larger than the area, so the frame takes that size at the area's
        // top-left corner, (0, 0).
        QTest::newRow("larger even at its minimum keeps its top-left corner on the area")
            << QRect(-50, -30, 1300, 900) << screen << QSize(1200, 800) << QRect(0, 0, 1200, 800);
        // The area starts at x = 1024. The right edge 2000 + 400 = 2400 passes 1024 + 1280 = 2304,
        // so x becomes 1904; the bottom 1200 passes 1024, so y becomes 724.
        QTest::newRow("on a second screen")
            << QRect(2000, 900, 400, 300) << QRect(1024, 0, 1280, 1024) << QSize(270, 50)
            << QRect(1904, 724, 400, 300);
    }
    void fitFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QSize, minimum);
        QFETCH(QRect, placed);
        QCOMPARE(zui::fitFrame(frame, available, minimum), placed);
    }

    // A real window, frame counted: centred when first shown, made smaller
    // where the screen is smaller, and left where the user put it afterwards.
    void windowPlacedOnTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Window geometry plus the frame margins, so placement is judged on the whole window as
        // drawn.
        auto frameOf = [](QWidget &w) { return w.geometry().marginsAdded(w.windowHandle()->frameMargins()); };

        QWidget small;
        small.resize(300, 200);
        zui::placeOnScreen(&small);
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QCOMPARE(small.size(), QSize(300, 200));
        // Within 1 px of the area's centre, since halving an odd difference rounds.
        QVERIFY(qAbs(frameOf(small).center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frameOf(small).center().y() - area.center().y()) <= 1);
        small.move(area.topLeft() + QPoint(40, 30));
        small.hide();
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        // The second show keeps where the user moved the window, so placeOnScreen centres the
        // window only on its first show.
        QCOMPARE(small.pos(), area.topLeft() + QPoint(40, 30));

        QWidget large;
        large.setMinimumSize(270, 50);
        // 15 px wider and 30 px taller than the area, so the window has to shrink, and its minimum
        // of 270x50 still fits.
        large.resize(area.width() + 15, area.height() + 30);
        zui::placeOnScreen(&large);
        large.show();
        QVERIFY(QTest::qWaitForWindowExposed(&large));
        // The frame margins must not be zero, or the comparison below would not show that the
        // frame was counted.
        QVERIFY(!large.windowHandle()->frameMargins().isNull());
        // The whole window, frame included, fills the available area exactly.
        QCOMPARE(frameOf(large), area);
    }

    // Pinned controls follow the window's right and bottom edges by its
    // difference from its drawn size, and come back with it.
    void anchorsFollowTheEdges()
    {
        QWidget window;
        window.resize(400, 300);
        QWidget stretched(&window), moved(&window), both(&window), corner(&window), free(&window);
        const QRect s(10, 10, 380, 20), m(300, 40, 90, 20), b(10, 70, 380, 200), c(300, 270, 90, 20),
            f(10, 40, 50, 20);
        stretched.setGeometry(s);
        moved.setGeometry(m);
        both.setGeometry(b);
        corner.setGeometry(c);
        free.setGeometry(f);
        // 400x300 is the designed size, and offsets are taken from it, so resizing back to it
        // gives the original geometries exactly.
        zui::Anchors anchors(&window, QSize(400, 300));
        anchors.pin(&stretched, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
        anchors.pin(&moved, Qt::TopEdge | Qt::RightEdge);
        anchors.pin(&both, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
        anchors.pin(&corner, Qt::RightEdge | Qt::BottomEdge);
        anchors.pin(&free, Qt::LeftEdge | Qt::TopEdge);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The window shrinks by 15 in width and 30 in height.
        window.resize(385, 270);
        // Pinned left and right, so the width goes from 380 to 365.
        QCOMPARE(stretched.geometry(), QRect(10, 10, 365, 20));
        // Pinned right only, so the control keeps its width and x goes from 300 to 285.
        QCOMPARE(moved.geometry(), QRect(285, 40, 90, 20));
        // Pinned on all four sides, so the width becomes 365 and the height goes from 200 to 170.
        QCOMPARE(both.geometry(), QRect(10, 70, 365, 170));
        // Pinned right and bottom, so the control moves to (285, 240).
        QCOMPARE(corner.geometry(), QRect(285, 240, 90, 20));
        // Pinned left and top only, so it does not move.
        QCOMPARE(free.geometry(), f);

        window.resize(400, 300);
        QCOMPARE(stretched.geometry(), s);
        QCOMPARE(moved.geometry(), m);
        QCOMPARE(both.geometry(), b);
        QCOMPARE(corner.geometry(), c);
    }
};

QTEST_MAIN(TestPlatformUi)
#include "tst_platformui.moc"
