// Device lists, positions in them and what the views refuse; the file names of
// captures; the V4L2 side as far as a machine without cameras can show it.
#include "platform/video/framefile.h"
#include "platform/video/v4l2device.h"
#include "videotestsupport.h"
#include <QTemporaryDir>

using namespace zvideo;
using namespace videotest;

// QtTest runs each private slot as a test; initTestCase runs once before the rest, and a slot
// ending in _data fills the rows for the slot of the same name, which then runs once per row.
class TestVideoDevices : public QObject {
    Q_OBJECT
private slots:
    // Every test below counts on the synthetic devices being listed;
    // syntheticDevicesFollowTheRealOnes turns them off for a moment and calls this again to bring
    // them back.
    void initTestCase() { enableSyntheticCameras(); }

    void syntheticDevicesFollowTheRealOnes();
    void extraSyntheticWebcamsComeLast();
    void fiftyHertzWebcamGivesTwentyFiveFrames();
    void deviceLists_data();
    void deviceLists();
    void positionsOutsideTheListsAreRefused_data();
    void positionsOutsideTheListsAreRefused();
    void deviceBeyondTheListLeavesTheViewWithoutDevice();
    void standardsFollowTheInput();
    void captureFilePath_data();
    void captureFilePath();
    void nodesSortByBusThenNodeNumber_data();
    void nodesSortByBusThenNodeNumber();
    void filesThatAreNoCaptureNodesAreNotListed();
    void v4l2SourceOnANonDeviceFailsToOpen();
};

// The list is the real V4L2 devices in enumerate order followed by the four synthetic ones in a
// fixed order; on a machine without cameras real is empty and the list is just those four.
void TestVideoDevices::syntheticDevicesFollowTheRealOnes()
{
    const QStringList real = [] {
        QStringList names;
        for (const DeviceDescription &d : v4l2::enumerate())
            names << d.name;
        return names;
    }();
    const QStringList synthetic = {Webcam1, Webcam2, Card, Broken};
    QCOMPARE(VideoDeviceList(), real + synthetic);

    // The synthetic devices are turned back on before the comparison, because a failing QCOMPARE
    // returns from the test at once and the later tests would then run without them.
    qunsetenv("ZELMORA_SYNTHETIC_CAMERAS");
    const QStringList without = VideoDeviceList();
    enableSyntheticCameras();
    QCOMPARE(without, real);
}

// With the variable at 4 the list gains only Webcam 3 and 4, so the number counts the two usual
// webcams too; at 99 only six names are added, so the count is capped.
void TestVideoDevices::extraSyntheticWebcamsComeLast()
{
    const QStringList usual = VideoDeviceList();
    qputenv("ZELMORA_SYNTHETIC_WEBCAMS", "4");
    const QStringList four = VideoDeviceList();
    qputenv("ZELMORA_SYNTHETIC_WEBCAMS", "99");
    const qsizetype most = VideoDeviceList().size();
    // Unset before the checks so that a failure cannot leave the extra webcams in place for later
    // tests; the last check also shows the list is read afresh on each call.
    qunsetenv("ZELMORA_SYNTHETIC_WEBCAMS");
    QCOMPARE(four, (usual + QStringList{"Synthetic Webcam 3", "Synthetic Webcam 4"}));
    QCOMPARE(most, usual.size() + 6);
    QCOMPARE(VideoDeviceList(), usual);
}

// 25 frames a second means a 40 ms interval (1000 / 25); the control's old value and the variable
// are put back at the end so the next tests see the webcam as before.
void TestVideoDevices::fiftyHertzWebcamGivesTwentyFiveFrames()
{
    qputenv("ZELMORA_SYNTHETIC_WEBCAMS", "3");
    // The third webcam exists only while the variable is 3 or more, so position must find it here.
    const int third = position(QStringLiteral("Synthetic Webcam 3"));
    QVERIFY(third > 0);
    // The place found in the name list is used directly as an index into enumerateDevices, so both
    // lists must share one order.
    const DeviceDescription device = enumerateDevices().at(third);
    const int mains = synthetic::PowerLineFrequency;
    // The control list is read at id minus one, so control ids are taken as one-based places in
    // that list.
    const int before = deviceControls(device).at(mains - 1).value;
    QVERIFY(setDeviceControl(device, mains, 1)); // 50 Hz
    CameraView view;
    view.setVideoDevice(third);
    QVERIFY(view.StartPreview());
    QVERIFY(waitForFrame(&view));
    QCOMPARE(view.frameIntervalMs(), 40);
    view.StopPreview();
    setDeviceControl(device, mains, before);
    qunsetenv("ZELMORA_SYNTHETIC_WEBCAMS");
}

// A webcam has no analog standards, so its index is -1; the card lists three and starts on the
// first.
void TestVideoDevices::deviceLists_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QStringList>("subtypes");
    QTest::addColumn<QStringList>("standards");
    QTest::addColumn<int>("standardIndex");

    QTest::newRow("webcam") << Webcam1 << QStringList{"Camera 1"}
                            << QStringList{"640x480", "320x240", "1280x720"} << QStringList{"YUYV", "MJPG"}
                            << QStringList() << -1;
    QTest::newRow("four-input card") << Card << QStringList{"Composite 1", "Composite 2", "Composite 3", "Composite 4"}
                                     << QStringList{"720x480", "640x480", "320x240"} << QStringList{"UYVY", "YUYV"}
                                     << QStringList{"PAL-M", "NTSC-M", "PAL-N"} << 0;
}

// A new view has no device and empty lists; choosing one fills every list from the device and puts
// input, size and subtype at their first entries, and choosing -1 empties them again.
void TestVideoDevices::deviceLists()
{
    QFETCH(QString, device);
    CameraView view;
    QCOMPARE(view.VideoDevice(), -1);
    QVERIFY(view.VideoInputs().isEmpty());

    view.setVideoDevice(position(device));
    QCOMPARE(view.VideoDevice(), position(device));
    QTEST(view.VideoInputs(), "inputs");
    QTEST(view.VideoSizeList(), "sizes");
    QTEST(view.VideoSubtypeList(), "subtypes");
    QTEST(view.AnalogStandardList(), "standards");
    QTEST(view.AnalogStandardIndex(), "standardIndex");
    QCOMPARE(view.VideoInput(), 0);
    QCOMPARE(view.VideoSize(), 0);
    QCOMPARE(view.VideoSubtype(), 0);

    view.setVideoDevice(-1);
    QCOMPARE(view.VideoDevice(), -1);
    QVERIFY(view.VideoInputs().isEmpty());
    QVERIFY(view.VideoSizeList().isEmpty());
    QCOMPARE(view.VideoInput(), -1);
}

// The card has 4 inputs, 3 sizes, 2 subtypes and 3 standards, so 4, 3, 2 and 3 are the first
// positions past each end; a webcam has no standards, so even 0 is out, and without a device even
// input 0 is out.
void TestVideoDevices::positionsOutsideTheListsAreRefused_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("position");

    QTest::newRow("input -1") << Card << "input" << -1;
    QTest::newRow("input past the end") << Card << "input" << 4;
    QTest::newRow("size -1") << Card << "size" << -1;
    QTest::newRow("size past the end") << Card << "size" << 3;
    QTest::newRow("subtype -1") << Card << "subtype" << -1;
    QTest::newRow("subtype past the end") << Card << "subtype" << 2;
    QTest::newRow("standard -1") << Card << "standard" << -1;
    QTest::newRow("standard past the end") << Card << "standard" << 3;
    QTest::newRow("standard of a webcam") << Webcam1 << "standard" << 0;
    QTest::newRow("input without device") << QString() << "input" << 0;
    QTest::newRow("role 2") << Card << "role" << 2;
}

// A refused setting must change none of the five values and raise exactly one OnLog.
void TestVideoDevices::positionsOutsideTheListsAreRefused()
{
    QFETCH(QString, device);
    QFETCH(QString, setting);
    QFETCH(int, position);

    CameraView view;
    if (!device.isEmpty())
        view.setVideoDevice(videotest::position(device));
    // Move off the defaults first, so that a refusal cannot pass for a reset.
    if (device == Card) {
        view.setVideoInput(1);
        view.setVideoSize(1);
        view.setVideoSubtype(1);
        view.setAnalogStandardIndex(1);
        view.setMultiplexedRole(mr_MultiplexedMosaic4);
    }
    // All five values are taken, so a refusal that disturbs some other setting fails as well.
    const QList<int> before = {view.VideoInput(), view.VideoSize(), view.VideoSubtype(),
                               view.AnalogStandardIndex(), view.MultiplexedRole()};
    // The spy starts after the setup so that only the log of the refused call is counted.
    QSignalSpy logged(&view, &CameraView::OnLog);

    if (setting == "input")
        view.setVideoInput(position);
    else if (setting == "size")
        view.setVideoSize(position);
    else if (setting == "subtype")
        view.setVideoSubtype(position);
    else if (setting == "standard")
        view.setAnalogStandardIndex(position);
    else
        view.setMultiplexedRole(position);

    const QList<int> after = {view.VideoInput(), view.VideoSize(), view.VideoSubtype(),
                              view.AnalogStandardIndex(), view.MultiplexedRole()};
    QCOMPARE(after, before);
    QCOMPARE(logged.count(), 1);
}

// An out-of-range device does not keep the card: the view drops to no device, clears its lists,
// logs once and can no longer start.
void TestVideoDevices::deviceBeyondTheListLeavesTheViewWithoutDevice()
{
    CameraView view;
    view.setVideoDevice(position(Card));
    QSignalSpy logged(&view, &CameraView::OnLog);
    view.setVideoDevice(99);
    QCOMPARE(view.VideoDevice(), -1);
    QVERIFY(view.VideoInputs().isEmpty());
    QVERIFY(view.AnalogStandardList().isEmpty());
    QCOMPARE(logged.count(), 1);
    QVERIFY(!view.StartPreview());
}

// The standard is kept per input: input 1 gets 2, input 3 gets 1 and the untouched inputs stay at
// 0, which gives 0, 2, 0, 1 below while the list stays the same.
void TestVideoDevices::standardsFollowTheInput()
{
    CameraView view;
    view.setVideoDevice(position(Card));
    view.setVideoInput(1);
    view.setAnalogStandardIndex(2);
    view.setVideoInput(3);
    view.setAnalogStandardIndex(1);

    const QList<int> expected = {0, 2, 0, 1};
    for (int input = 0; input < 4; ++input) {
        view.setVideoInput(input);
        QCOMPARE(view.AnalogStandardList(), QStringList({"PAL-M", "NTSC-M", "PAL-N"}));
        QCOMPARE(view.AnalogStandardIndex(), expected[input]);
    }

    // A new device starts over with its own lists.
    view.setVideoDevice(position(Webcam1));
    QVERIFY(view.AnalogStandardList().isEmpty());
    // Back on the card the stored choices are gone, so input 1 is at 0 again rather than 2.
    view.setVideoDevice(position(Card));
    view.setVideoInput(1);
    QCOMPARE(view.AnalogStandardIndex(), 0);
}

// The rows show the rules: no extension, a trailing dot or any extension other than jpg in any
// case becomes .jpg; a dot in a folder is no extension; backslashes become slashes; relative names
// go under storage, absolute ones ignore it; a name with no file part gives an empty path.
void TestVideoDevices::captureFilePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("storage");
    QTest::addColumn<QString>("path");

    QTest::newRow("no extension") << "/photos/E12" << "" << "/photos/E12.jpg";
    QTest::newRow("jpg kept") << "/photos/E12.jpg" << "" << "/photos/E12.jpg";
    QTest::newRow("jpg in capitals kept") << "/photos/E12.JPG" << "" << "/photos/E12.JPG";
    QTest::newRow("other extension replaced") << "/photos/S12-2.bmp" << "" << "/photos/S12-2.jpg";
    QTest::newRow("jpeg replaced") << "/photos/S12.jpeg" << "" << "/photos/S12.jpg";
    QTest::newRow("trailing dot") << "/photos/E12." << "" << "/photos/E12.jpg";
    QTest::newRow("dot in a folder name") << "/photos.d/E12" << "" << "/photos.d/E12.jpg";
    QTest::newRow("windows separators") << "/photos\\S7-4" << "" << "/photos/S7-4.jpg";
    QTest::newRow("relative to storage path") << "sub/E3" << "/store" << "/store/sub/E3.jpg";
    QTest::newRow("storage with windows separators") << "E3" << "/store\\cams" << "/store/cams/E3.jpg";
    QTest::newRow("absolute ignores storage") << "/photos/E3" << "/store" << "/photos/E3.jpg";
    QTest::newRow("folder only") << "/photos/" << "" << "";
    QTest::newRow("empty") << "" << "/store" << "";
}

void TestVideoDevices::captureFilePath()
{
    QFETCH(QString, name);
    QFETCH(QString, storage);
    QTEST(zvideo::captureFilePath(name, storage), "path");
}

// Buses compare as strings, so pci-0000:03:00.0 sorts before usb-1 and usb-2; within a bus node
// numbers compare as numbers, so 2 comes before 10.
void TestVideoDevices::nodesSortByBusThenNodeNumber_data()
{
    QTest::addColumn<QStringList>("nodes"); // "bus|number"
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("numbers as numbers") << QStringList{"usb-1|10", "usb-1|2", "usb-1|0"} << QList<int>{0, 2, 10};
    QTest::newRow("bus first") << QStringList{"usb-2|0", "pci-0000:03:00.0|4", "usb-1|2"} << QList<int>{4, 2, 0};
    QTest::newRow("already sorted") << QStringList{"usb-1|0", "usb-1|1"} << QList<int>{0, 1};
}

void TestVideoDevices::nodesSortByBusThenNodeNumber()
{
    QFETCH(QStringList, nodes);
    QList<v4l2::NodeInfo> infos;
    for (const QString &n : nodes) {
        v4l2::NodeInfo info;
        // section splits at the bar: the first field is the bus and everything after it the
        // number; no bus here holds a bar.
        info.busInfo = n.section('|', 0, 0);
        info.number = n.section('|', 1).toInt();
        infos << info;
    }
    v4l2::sortNodes(infos);
    QList<int> order;
    for (const auto &i : infos)
        order << i.number;
    QTEST(order, "order");
}

// Regular files named like video nodes, a name with no number and a link to /dev/null are placed
// in the folder; enumerate over it must list none of them, and describe must fail on a plain file.
void TestVideoDevices::filesThatAreNoCaptureNodesAreNotListed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"video0", "video1", "videoX"}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a device");
    }
    QVERIFY(QFile::link("/dev/null", dir.filePath("video2")));
    QVERIFY(v4l2::enumerate(dir.path()).isEmpty());
    DeviceDescription d;
    QString bus;
    QVERIFY(!v4l2::describe(dir.filePath("video0"), &d, &bus));
}

// Both a device that is no camera and a missing path must fail to open with an error that starts
// with the path, list no controls and refuse any control change.
void TestVideoDevices::v4l2SourceOnANonDeviceFailsToOpen()
{
    for (const QString &path : {QStringLiteral("/dev/null"), QStringLiteral("/nonexistent/video0")}) {
        DeviceDescription d;
        d.kind = DeviceKind::V4l2;
        d.key = path;
        d.inputs = {"Camera 1"};
        d.sizes = {QSize(640, 480)};
        StreamConfig config;
        config.inputs = {0};
        config.size = QSize(640, 480);
        QString error;
        QVERIFY(!makeFrameSource(d)->open(config, &error));
        QVERIFY2(error.startsWith(path), qPrintable(error));
        QVERIFY(deviceControls(d).isEmpty());
        QVERIFY(!setDeviceControl(d, 1, 0));
    }
}

// QTEST_MAIN supplies main, which creates the application and runs every slot; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestVideoDevices)
#include "tst_videodevices.moc"
