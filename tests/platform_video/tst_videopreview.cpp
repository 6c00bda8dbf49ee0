// Running views: their events and the thread they come on, busy and failing
// devices, the mosaic, a master feeding its slaves, click, full screen and the
// device settings dialog.
#include "videotestsupport.h"
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QSlider>
#include <QThread>
#include <memory>

using namespace zvideo;
using namespace videotest;

namespace {

// Records the thread every event of a view comes on.
struct EventLog {
    // Direct connections run each lambda on whichever thread emits, so threads holds the emitting
    // thread; with the view as context the connections end when the view is destroyed.
    explicit EventLog(CameraView *view)
        : started(view, &CameraView::OnPreviewStarted), inactive(view, &CameraView::OnInactive),
          logged(view, &CameraView::OnLog)
    {
        QObject::connect(view, &CameraView::OnPreviewStarted, view, [this] { threads << QThread::currentThread(); },
                         Qt::DirectConnection);
        QObject::connect(view, &CameraView::OnInactive, view, [this] { threads << QThread::currentThread(); },
                         Qt::DirectConnection);
    }
    // The spies keep every emission and its arguments, so tests can count them and read the view
    // passed as argument 0.
    QSignalSpy started;
    QSignalSpy inactive;
    QSignalSpy logged;
    // Filled only by OnPreviewStarted and OnInactive, in the order they were raised.
    QList<QThread *> threads;
};

} // namespace

class TestVideoPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { enableSyntheticCameras(); }

    void startAndStopRaiseEventsOnTheUiThread();
    void startWithoutDeviceIsRefused();
    void busyDeviceIsRefused();
    void failingDeviceOnlyLogs();
    void settingsOfARunningViewRebuildIt();
    void mosaicShowsTheFourInputs();
    void masterFeedsItsBoundSlaves();
    void clickRaisesOnClick();
    void fullScreenShowsTheVideoAlone();
    void settingsDialogDrivesTheDeviceControls();
};

// Size 1 of the webcam is 320x240; start returns at once and OnPreviewStarted follows, while stop
// clears the frame and the previewing flag before it returns and only OnInactive comes later.
void TestVideoPreview::startAndStopRaiseEventsOnTheUiThread()
{
    CameraView view;
    view.setVideoDevice(position(Webcam1));
    view.setVideoSize(1);
    EventLog events(&view);

    QVERIFY(view.StartPreview());
    QCOMPARE(events.started.count(), 0); // raised later, between other events
    QVERIFY(events.started.wait(3000));
    QVERIFY(view.isPreviewing());
    QVERIFY(waitForFrame(&view));
    QCOMPARE(view.currentFrame().size(), QSize(320, 240));
    QCOMPARE(inputShown(view.currentFrame()), 0);

    // A second start on a running view succeeds without a second OnPreviewStarted, as the count of
    // 1 below shows.
    QVERIFY(view.StartPreview()); // already running: nothing new
    view.StopPreview();
    QVERIFY(!view.isPreviewing());
    QVERIFY(view.currentFrame().isNull());
    QVERIFY(events.inactive.wait(3000));
    // The pause lets any late duplicate event arrive before the counts are taken.
    QTest::qWait(100);
    QCOMPARE(events.started.count(), 1);
    QCOMPARE(events.inactive.count(), 1);
    QCOMPARE(events.threads, QList<QThread *>({qApp->thread(), qApp->thread()}));
    QCOMPARE(events.started.at(0).at(0).value<CameraView *>(), &view);

    view.StopPreview(); // stopped already: no second event
    QTest::qWait(100);
    QCOMPARE(events.inactive.count(), 1);
}

// No device and a slave with no master are both refused at once and raise no events.
void TestVideoPreview::startWithoutDeviceIsRefused()
{
    CameraView view;
    EventLog events(&view);
    QVERIFY(!view.StartPreview());
    view.setMultiplexedRole(mr_MultiplexedSlave);
    QVERIFY(!view.StartPreview()); // a slave that no master feeds
    QTest::qWait(150);
    QCOMPARE(events.started.count(), 0);
    QCOMPARE(events.inactive.count(), 0);
    QVERIFY(!view.isPreviewing());
}

// The refusal is synchronous: the log is counted right after StartPreview, before any event loop
// runs.
void TestVideoPreview::busyDeviceIsRefused()
{
    CameraView first, second;
    first.setVideoDevice(position(Card));
    second.setVideoDevice(position(Card));
    second.setVideoInput(2);
    EventLog secondEvents(&second);

    QVERIFY(first.StartPreview());
    QVERIFY(!second.StartPreview());
    QCOMPARE(secondEvents.logged.count(), 1);
    QTest::qWait(150);
    QCOMPARE(secondEvents.started.count(), 0);

    // Also as a mosaic: the card stays one device whatever the view makes of it.
    second.setMultiplexedRole(mr_MultiplexedMosaic4);
    QVERIFY(!second.StartPreview());

    first.StopPreview(); // frees the device at once, as the portrait capture relies on
    second.setMultiplexedRole(mr_NotMultiplexed);
    QVERIFY(second.StartPreview());
    QVERIFY(secondEvents.started.wait(3000));
    // The second view shows the input it chose earlier, input 2.
    QVERIFY(waitForFrame(&second, [](const QImage &f) { return inputShown(f) == 2; }));
}

// Start accepts the request and the failure arrives as one OnLog whose argument 1 holds the
// message, with no start or inactive event.
void TestVideoPreview::failingDeviceOnlyLogs()
{
    CameraView view;
    view.setVideoDevice(position(Broken));
    EventLog events(&view);

    QVERIFY(view.StartPreview()); // accepted: the open fails on the worker
    QVERIFY(events.logged.wait(3000));
    QCOMPARE(events.logged.at(0).at(1).toString(), QStringLiteral("Synthetic Broken Camera: o dispositivo não responde"));
    QTest::qWait(150);
    QCOMPARE(events.started.count(), 0);
    QCOMPARE(events.inactive.count(), 0);
    QVERIFY(!view.isPreviewing());

    // The failed try holds nothing: the device can be tried again, by any view.
    CameraView other;
    other.setVideoDevice(position(Broken));
    QSignalSpy otherLogged(&other, &CameraView::OnLog);
    QVERIFY(other.StartPreview());
    QVERIFY(otherLogged.wait(3000));
    // A second view on the same device gets the device's own error again, not a busy message, so
    // the failed open released it.
    QVERIFY(!otherLogged.at(0).at(1).toString().contains("in use"));
}

// Device and size changes on a running view rebuild it in place: the card's size 0 is 720x480 and
// size 2 is 320x240, and since the totals at the end are two each, the switch from webcam to card
// raises neither OnInactive nor a new OnPreviewStarted.
void TestVideoPreview::settingsOfARunningViewRebuildIt()
{
    CameraView view;
    view.setVideoDevice(position(Webcam1));
    EventLog events(&view);
    QVERIFY(view.StartPreview());
    QVERIFY(events.started.wait(3000));

    view.setVideoDevice(position(Card));
    view.setVideoInput(3);
    QVERIFY(waitForFrame(&view, [](const QImage &f) { return f.size() == QSize(720, 480) && inputShown(f) == 3; }));
    view.setVideoSize(2);
    QVERIFY(waitForFrame(&view, [](const QImage &f) { return f.size() == QSize(320, 240); }));
    QVERIFY(view.isPreviewing());

    // The webcam is free again once the card took its place.
    CameraView other;
    other.setVideoDevice(position(Webcam1));
    QVERIFY(other.StartPreview());
    other.StopPreview();

    // A device that cannot open ends the preview; so does no device.
    view.setVideoDevice(position(Broken));
    QVERIFY(events.inactive.wait(3000));
    QVERIFY(!view.isPreviewing());
    view.setVideoDevice(position(Webcam2));
    QVERIFY(view.StartPreview());
    QVERIFY(events.started.wait(3000));
    view.setVideoDevice(-1);
    QVERIFY(events.inactive.wait(3000));
    QTest::qWait(100);
    // The two starts are Webcam 1 and Webcam 2; the two inactive events come from the broken
    // device and from device -1.
    QCOMPARE(events.started.count(), 2);
    QCOMPARE(events.inactive.count(), 2);
}

// Each of the four cells must show the input of the same number in a 720x480 frame; with a
// one-input webcam only cell 0 has a picture and cell 3 stays black.
void TestVideoPreview::mosaicShowsTheFourInputs()
{
    CameraView view;
    view.setMultiplexedRole(mr_MultiplexedMosaic4);
    view.setVideoDevice(position(Card));
    QVERIFY(view.StartPreview());
    QVERIFY(waitForFrame(&view, [](const QImage &f) {
        for (int cell = 0; cell < 4; ++cell)
            if (inputShown(f, mosaicCell(f, cell)) != cell)
                return false;
        return f.size() == QSize(720, 480);
    }));

    // A one-input device as a mosaic fills the first cell only.
    view.setVideoDevice(position(Webcam2));
    QVERIFY(waitForFrame(&view, [](const QImage &f) {
        return inputShown(f, mosaicCell(f, 0)) == 0 && f.pixelColor(mosaicCell(f, 3).center()) == Qt::black;
    }));
}

// slotOf crosses slaves and slots, so slave i must show input slotOf[i] and slave 1 holds slot 0;
// slaves show frames and report previewing but never raise their own start or inactive events.
void TestVideoPreview::masterFeedsItsBoundSlaves()
{
    CameraView master;
    std::unique_ptr<CameraView> slaves[4];
    master.setMultiplexedRole(mr_MultiplexedMaster);
    master.setVideoDevice(position(Card));
    const int slotOf[4] = {2, 0, 3, 1};
    // The logs are held by shared_ptr because EventLog contains QSignalSpy objects, which cannot
    // be copied into a QList.
    QList<std::shared_ptr<EventLog>> slaveEvents;
    for (int i = 0; i < 4; ++i) {
        slaves[i] = std::make_unique<CameraView>();
        // A slave has no device of its own; its frames come only from the master slot it is bound
        // to.
        slaves[i]->setVideoDevice(-1);
        slaves[i]->setMultiplexedRole(mr_MultiplexedSlave);
        QVERIFY(master.BindMosaicSlot(slotOf[i], slaves[i]->GrabberInstanceId()));
        slaveEvents << std::make_shared<EventLog>(slaves[i].get());
    }
    // The master has slots 0 to 3, so slot 4 is refused.
    QVERIFY(!master.BindMosaicSlot(4, slaves[0]->GrabberInstanceId()));
    EventLog masterEvents(&master);

    QVERIFY(master.StartPreview());
    QVERIFY(masterEvents.started.wait(3000));
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(waitForFrame(slaves[i].get(), [&](const QImage &f) { return inputShown(f) == slotOf[i]; }),
                 qPrintable(QString("slave %1").arg(i)));
        QVERIFY(slaves[i]->isPreviewing());
    }

    // The register camera takes slot 0 over; the slave that had it goes dark.
    CameraView cad;
    cad.setMultiplexedRole(mr_MultiplexedSlave);
    QVERIFY(master.BindMosaicSlot(0, cad.GrabberInstanceId()));
    // Taking slot 0 darkens the displaced slave before BindMosaicSlot returns, with no waiting.
    QVERIFY(slaves[1]->currentFrame().isNull());
    QVERIFY(!slaves[1]->isPreviewing());
    QVERIFY(waitForFrame(&cad, [](const QImage &f) { return inputShown(f) == 0; }));
    // ... and gives it back.
    QVERIFY(master.BindMosaicSlot(0, slaves[1]->GrabberInstanceId()));
    QVERIFY(!cad.isPreviewing());
    QVERIFY(waitForFrame(slaves[1].get(), [](const QImage &f) { return inputShown(f) == 0; }));

    // Binding a slave to a second slot moves it there.
    QVERIFY(master.BindMosaicSlot(3, slaves[1]->GrabberInstanceId()));
    // Moving slave 1 to slot 3 leaves slot 0, which is then expected to read 0.
    QCOMPARE(master.MosaicSlotBinding(0), 0);
    QVERIFY(waitForFrame(slaves[1].get(), [](const QImage &f) { return inputShown(f) == 3; }));

    // Stopping the master ends every slave's preview before StopPreview returns.
    master.StopPreview();
    QVERIFY(masterEvents.inactive.wait(3000));
    for (int i = 0; i < 4; ++i)
        QVERIFY(!slaves[i]->isPreviewing());
    QTest::qWait(100);
    for (const auto &e : slaveEvents) {
        QCOMPARE(e->started.count(), 0);
        QCOMPARE(e->inactive.count(), 0);
    }
}

// Only the left button raises OnClick, and it passes the view itself.
void TestVideoPreview::clickRaisesOnClick()
{
    CameraView view;
    view.resize(160, 120);
    view.show();
    QSignalSpy clicked(&view, &CameraView::OnClick);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(50, 50));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<CameraView *>(), &view);
}

// Full screen opens a separate top-level window in full-screen state showing the video; the loop
// takes the last visible top-level other than the view, and Escape in that window turns the mode
// off.
void TestVideoPreview::fullScreenShowsTheVideoAlone()
{
    CameraView view;
    view.setVideoDevice(position(Webcam1));
    QVERIFY(view.StartPreview());
    QVERIFY(waitForFrame(&view));
    QVERIFY(!view.Display_FullScreen());

    view.setDisplay_FullScreen(true);
    QVERIFY(view.Display_FullScreen());
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &view && w->isVisible())
            window = w;
    QVERIFY(window);
    QVERIFY(window->windowState() & Qt::WindowFullScreen);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(inputShown(window->grab().toImage()), 0);

    view.setDisplay_FullScreen(true); // again: still one window
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!view.Display_FullScreen());
}

// The dialog is refused without a device and for index 1 before the preview runs; index 0 on a
// running webcam opens it with four named controls, and moving Brightness to 60 makes the sampled
// pixel bluer.
void TestVideoPreview::settingsDialogDrivesTheDeviceControls()
{
    CameraView view;
    QVERIFY(!view.DeviceSettingsDialog(0)); // no device
    view.setVideoDevice(position(Webcam2));
    QVERIFY(!view.DeviceSettingsDialog(1));
    QVERIFY(view.StartPreview());
    QVERIFY(waitForFrame(&view));
    const QColor normal = view.currentFrame().pixelColor(2, 100);

    QStringList controls;
    // The timer is armed before the call because DeviceSettingsDialog runs the dialog modally and
    // returns only after it closes; a zero-delay timer fires from inside the dialog's event loop.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QWidget *w : dialog->findChildren<QWidget *>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
                controls << w->objectName();
        if (auto *brightness = dialog->findChild<QSlider *>("Brightness"))
            brightness->setValue(60);
        dialog->accept();
    });
    QVERIFY(view.DeviceSettingsDialog(0));
    controls.sort();
    QCOMPARE(controls, QStringList({"Brightness", "Contrast", "Horizontal Flip", "Power Line Frequency"}));

    QVERIFY(waitForFrame(&view, [&](const QImage &f) { return f.pixelColor(2, 100).blue() > normal.blue() + 40; }));
    QVERIFY(setDeviceControl(enumerateDevices().at(position(Webcam2)), synthetic::Brightness, 0));
    // Setting the control back to 0 outside the dialog is expected to bring back the original
    // colour.
    QVERIFY(waitForFrame(&view, [&](const QImage &f) { return f.pixelColor(2, 100) == normal; }));
}

// QTEST_MAIN creates the application object the widgets need and runs every slot.
QTEST_MAIN(TestVideoPreview)
#include "tst_videopreview.moc"
