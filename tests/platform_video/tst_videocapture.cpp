// Frame capture to JPEG files: what is written and under which name, what is
// never left behind, and how long a capture may hold the caller.
#include "videotestsupport.h"
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

using namespace zvideo;
using namespace videotest;

namespace {

// True when every quantisation table of the JPEG is all ones, which is what
// quality 100 gives.
bool quantisedAtQuality100(const QByteArray &jpeg)
{
    // Checks CameraView's frame capture to JPEG files using the synthetic cameras that
    // initTestCase enables before any view is made. runningView starts a preview and returns a
    // view only after the preview has signalled that it started and a frame has arrived, so each
    // capture below has a live frame. filesUnder lists the temporary folder as sorted relative
    // paths, which lets a test state exactly which files a capture leaves. quantisedAtQuality100
    // walks the JPEG's marker segments to confirm the quality. Failed captures are expected to
    // write nothing and to emit one OnLog whose second argument is the text the user sees.
    int tables = 0;
    // Starts at 2 to skip the FF D8 start marker. Each segment is FF, a marker byte and a
    // big-endian length that counts its own two bytes but not the marker.
    for (qsizetype i = 2; i + 4 <= jpeg.size();) {
        if (uchar(jpeg[i]) != 0xFF)
            return false;
        const uchar marker = uchar(jpeg[i + 1]);
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // The start-of-scan marker ends the headers; no quantisation table comes after it.
        if (marker == 0xDA) // scan data follows
            break;
        if (marker == 0xDB) {
            // A segment may hold several tables. For a single 8-bit table the length is 67 = 2 + 1
            // + 64, so t runs over the 65 bytes from i + 4 up to i + 69.
            for (qsizetype t = i + 4; t < i + 2 + length;) {
                // A non-zero high nibble of the table's first byte means 16-bit entries; zero
                // means 8-bit entries.
                const bool wide = uchar(jpeg[t]) >> 4;
                ++t;
                for (int k = 0; k < 64; ++k, t += wide ? 2 : 1) {
                    const int q = wide ? (uchar(jpeg[t]) << 8) | uchar(jpeg[t + 1]) : uchar(jpeg[t]);
                    if (q != 1)
                        return false;
                }
                ++tables;
            }
        }
        // Skips the two marker bytes plus the length, which already covers the length field
        // itself.
        i += 2 + length;
    }
    // Requires at least one table, so a file with no DQT segment does not pass.
    return tables > 0;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    // Hidden entries are included. An empty folder adds no line, so the list names only files,
    // each prefixed by its folders.
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isDir())
            for (const QString &f : filesUnder(fi.filePath()))
                files << fi.fileName() + '/' + f;
        else
            files << fi.fileName();
    }
    // Sorted, so the comparisons do not depend on the order the file system lists entries in.
    files.sort();
    return files;
}

std::unique_ptr<CameraView> runningView(const QString &device, int size, int role = mr_NotMultiplexed)
{
    auto view = std::make_unique<CameraView>();
    view->setMultiplexedRole(role);
    view->setVideoDevice(position(device));
    view->setVideoSize(size);
    // The spy is made before StartPreview, so it also catches a started signal emitted during the
    // call.
    QSignalSpy started(view.get(), &CameraView::OnPreviewStarted);
    // Fails if the start is refused, if no started signal arrives within 3 s, or if no frame
    // arrives.
    if (!view->StartPreview() || !started.wait(3000) || !waitForFrame(view.get()))
        return nullptr;
    return view;
}

// Times a quality-100 encode into memory, the same setting the capture files are checked for, to
// give the time budget its encoding share.
int encodeMs(const QImage &frame)
{
    QElapsedTimer t;
    t.start();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.write(frame);
    return int(t.elapsed());
}

} // namespace

class TestVideoCapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { enableSyntheticCameras(); }

    void writesAJpegOfTheFrame_data();
    void writesAJpegOfTheFrame();
    void slaveCapturesItsSlotsInput();
    void existingFileIsReplaced();
    void unwritableDestinationLeavesNothing_data();
    void unwritableDestinationLeavesNothing();
    void nothingIsWrittenWithoutRunningPreview();
    void severalViewsSideBySide();
    void captureHoldsTheCallerAboutOneFrameTime_data();
    void captureHoldsTheCallerAboutOneFrameTime();
};

void TestVideoCapture::writesAJpegOfTheFrame_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("role");
    // %1 in name and storage is replaced with the temporary folder before use; an empty storage
    // path leaves the name as given.
    QTest::addColumn<QString>("name");      // given to the capture, %1 the temporary folder
    QTest::addColumn<QString>("storage");   // %1 the temporary folder
    QTest::addColumn<QString>("written");   // relative to the temporary folder
    QTest::addColumn<QSize>("frameSize");
    // For the mosaic row (-1), each of the four cells must show its own input.
    QTest::addColumn<int>("input");         // input shown, -1 for the mosaic

    // A name with no extension gets ".jpg" added.
    QTest::newRow("entry shot, no extension") << Webcam1 << 0 << int(mr_NotMultiplexed) << "%1/E17" << ""
                                              << "E17.jpg" << QSize(640, 480) << 0;
    QTest::newRow("other extension replaced") << Webcam2 << 2 << int(mr_NotMultiplexed) << "%1/S17-2.bmp" << ""
                                              << "S17-2.jpg" << QSize(1280, 720) << 0;
    // Backslashes work as folder separators, and the missing folders fotos/2024 are created.
    QTest::newRow("windows separators, missing folders made") << Webcam1 << 1 << int(mr_NotMultiplexed)
                                                              << "%1\\fotos\\2024\\E5-3" << "" << "fotos/2024/E5-3.jpg"
                                                              << QSize(320, 240) << 0;
    // A relative name is placed under the storage path.
    QTest::newRow("relative name in the storage path") << Webcam1 << 1 << int(mr_NotMultiplexed) << "123"
                                                       << "%1/portraits" << "portraits/123.jpg" << QSize(320, 240) << 0;
    QTest::newRow("mosaic of the card") << Card << 0 << int(mr_MultiplexedMosaic4) << "%1/E9-4.jpg" << ""
                                        << "E9-4.jpg" << QSize(720, 480) << -1;
}

void TestVideoCapture::writesAJpegOfTheFrame()
{
    QFETCH(QString, device);
    QFETCH(int, size);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, storage);
    QFETCH(QString, written);
    QFETCH(QSize, frameSize);
    QFETCH(int, input);

    QTemporaryDir dir;
    auto view = runningView(device, size, role);
    QVERIFY(view);
    // Waits until cell 3 shows input 3, so all four cells are filled before the capture.
    if (role == mr_MultiplexedMosaic4) // wait until every input has been seen
        QVERIFY(waitForFrame(view.get(), [](const QImage &f) { return inputShown(f, mosaicCell(f, 3)) == 3; }));
    view->setStoragePath(storage.replace("%1", dir.path()));

    QVERIFY(view->FrameCaptureToFile(fc_JpegFile, name.replace("%1", dir.path())));
    // Exactly the one file, under the expected name, is left in the folder; nothing else is kept.
    QCOMPARE(filesUnder(dir.path()), QStringList{written});

    QFile file(dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Starts with the JPEG start-of-image marker and ends with its end-of-image marker.
    QVERIFY(bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9"));
    QVERIFY(quantisedAtQuality100(bytes));
    // QBuffer's constructor takes a non-const pointer; here the buffer is only read from.
    QBuffer buffer(const_cast<QByteArray *>(&bytes));
    QImageReader reader(&buffer);
    // The format is detected from the bytes, not from the file name.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), frameSize);
    if (input >= 0) {
        QCOMPARE(inputShown(image), input);
    } else {
        for (int cell = 0; cell < 4; ++cell)
            QCOMPARE(inputShown(image, mosaicCell(image, cell)), cell);
    }
}

void TestVideoCapture::slaveCapturesItsSlotsInput()
{
    QTemporaryDir dir;
    CameraView master, slave;
    slave.setMultiplexedRole(mr_MultiplexedSlave);
    master.setMultiplexedRole(mr_MultiplexedMaster);
    master.setVideoDevice(position(Card));
    master.setVideoSize(1);
    // The slave is bound to slot 2 of the master before the master is started.
    QVERIFY(master.BindMosaicSlot(2, slave.GrabberInstanceId()));
    QVERIFY(!slave.FrameCaptureToFile(fc_JpegFile, dir.filePath("E1-3"))); // master not started yet
    QVERIFY(master.StartPreview());
    QVERIFY(waitForFrame(&slave));

    QVERIFY(slave.FrameCaptureToFile(fc_JpegFile, dir.filePath("E1-3")));
    const QImage image(dir.filePath("E1-3.jpg"));
    QCOMPARE(image.size(), QSize(640, 480));
    // The slave's picture shows only its slot's input, 2, not the master's mosaic.
    QCOMPARE(inputShown(image), 2);
}

void TestVideoCapture::existingFileIsReplaced()
{
    QTemporaryDir dir;
    QFile old(dir.filePath("55.jpg"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old file is larger than the new picture, so a write that did not truncate it would leave
    // stale bytes after the new JPEG.
    old.write(QByteArray(300000, 'x')); // larger than the new picture
    old.close();

    auto view = runningView(Webcam1, 1);
    QVERIFY(view);
    QVERIFY(view->FrameCaptureToFile(fc_JpegFile, dir.filePath("55")));
    QCOMPARE(filesUnder(dir.path()), QStringList{"55.jpg"});
    QImageReader reader(dir.filePath("55.jpg"));
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.read().size(), QSize(320, 240));
}

void TestVideoCapture::unwritableDestinationLeavesNothing_data()
{
    // The file "plain" and the folder "E2.jpg" are made before each row, so each destination is
    // blocked in its own way.
    QTest::addColumn<QString>("name"); // inside the temporary folder, which holds the file "plain" and the folder "E2.jpg"
    // The reason the user is shown, %1 the temporary folder; it goes on with
    // the system's own words where the system gave the reason.
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder that is a file")
        << "plain/fotos/E1" << "Não foi possível gravar %1/plain/fotos/E1.jpg: Não foi possível criar a pasta %1/plain/fotos";
    // Nothing is expected after ": " in the reason, because it is the system's own words.
    QTest::newRow("name taken by a folder") << "E2" << "Não foi possível gravar %1/E2.jpg: ";
    QTest::newRow("no file name") << "fotos/" << "\"%1/fotos/\" não indica um arquivo";
}

void TestVideoCapture::unwritableDestinationLeavesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // An empty folder does not show in filesUnder, so before lists only "plain".
    QVERIFY(QDir(dir.path()).mkdir("E2.jpg"));
    const QStringList before = filesUnder(dir.path());

    auto view = runningView(Webcam1, 1);
    QVERIFY(view);
    QSignalSpy logged(view.get(), &CameraView::OnLog);
    QVERIFY(!view->FrameCaptureToFile(fc_JpegFile, dir.filePath(name)));
    QCOMPARE(filesUnder(dir.path()), before);
    QCOMPARE(logged.count(), 1);
    // The second argument of OnLog is the text shown to the user.
    const QString shown = logged.at(0).at(1).toString();
    // The reason must begin as expected and must not end with a bare ": ", so some system text has
    // to follow.
    QVERIFY2(shown.startsWith(reason.arg(dir.path())) && !shown.endsWith(QLatin1String(": ")), qPrintable(shown));
    QVERIFY(view->isPreviewing()); // a failed capture leaves the preview alone
}

void TestVideoCapture::nothingIsWrittenWithoutRunningPreview()
{
    QTemporaryDir dir;
    CameraView idle;
    idle.setVideoDevice(position(Webcam1));
    QSignalSpy idleLog(&idle, &CameraView::OnLog);
    // The view was never started, so the capture fails with one log entry.
    QVERIFY(!idle.FrameCaptureToFile(fc_JpegFile, dir.filePath("E1")));
    QCOMPARE(idleLog.count(), 1);
    QCOMPARE(idleLog.at(0).at(1).toString(), QStringLiteral("Não há imagem ao vivo para capturar"));

    auto view = runningView(Webcam2, 1);
    QVERIFY(view);
    QSignalSpy viewLog(view.get(), &CameraView::OnLog);
    // A destination of 0 is not fc_JpegFile, so the capture is refused even though the preview is
    // running.
    QVERIFY(!view->FrameCaptureToFile(0, dir.filePath("E2"))); // only JPEG files are offered
    view->StopPreview();
    QVERIFY(!view->FrameCaptureToFile(fc_JpegFile, dir.filePath("E3")));
    // One entry for the refused destination and one for the capture after StopPreview, in that
    // order.
    QCOMPARE(viewLog.count(), 2);
    QCOMPARE(viewLog.at(0).at(1).toString(), QStringLiteral("O destino de captura 0 não está disponível"));
    QCOMPARE(viewLog.at(1).at(1).toString(), QStringLiteral("Não há imagem ao vivo para capturar"));

    CameraView failing;
    failing.setVideoDevice(position(Broken));
    QSignalSpy logged(&failing, &CameraView::OnLog);
    // The Broken device lets the preview start, then reports its failure through OnLog within 3 s,
    // and after that a capture fails.
    QVERIFY(failing.StartPreview());
    QVERIFY(logged.wait(3000));
    QVERIFY(!failing.FrameCaptureToFile(fc_JpegFile, dir.filePath("E4")));

    QVERIFY(filesUnder(dir.path()).isEmpty());
}

void TestVideoCapture::severalViewsSideBySide()
{
    QTemporaryDir dir;
    auto first = runningView(Webcam1, 0);
    auto second = runningView(Webcam2, 2);
    auto card = runningView(Card, 2, mr_MultiplexedMaster);
    QVERIFY(first && second && card);
    CameraView slave, idle;
    slave.setMultiplexedRole(mr_MultiplexedSlave);
    // The slave gets slot 2 of the card, which the written list below expects as input 2.
    QVERIFY(card->BindMosaicSlot(2, slave.GrabberInstanceId()));
    QVERIFY(waitForFrame(&slave));
    idle.setVideoDevice(position(Webcam1));
    QSignalSpy idleLog(&idle, &CameraView::OnLog);

    // One result per shot, in order; a shot that cannot be had leaves no file
    // and costs the others nothing.
    const QList<bool> results = CameraView::FrameCapturesToFiles(
        fc_JpegFile, {{first.get(), dir.filePath("E9")},
                      {&idle, dir.filePath("E9-2")},
                      {second.get(), dir.filePath("sub\\E9-3")},
                      {&slave, dir.filePath("E9-4.bmp")},
                      {first.get(), QStringLiteral("/")}});
    // Trace: the idle view has no live image, and "/" names no file, so those two entries are
    // false while the other three are true.
    QCOMPARE(results, (QList<bool>{true, false, true, true, false}));
    // The .bmp extension is replaced, the backslash makes the sub folder, and the failed shots
    // leave nothing.
    QCOMPARE(filesUnder(dir.path()), (QStringList{"E9-4.jpg", "E9.jpg", "sub/E9-3.jpg"}));
    const struct {
        const char *file;
        QSize size;
        int input;
    } written[] = {{"E9.jpg", {640, 480}, 0}, {"sub/E9-3.jpg", {1280, 720}, 0}, {"E9-4.jpg", {320, 240}, 2}};
    for (const auto &w : written) {
        const QImage image = QImageReader(dir.filePath(w.file), "jpeg").read();
        QCOMPARE(image.size(), w.size);
        QCOMPARE(inputShown(image), w.input);
    }
    QCOMPARE(idleLog.count(), 1); // told on this thread, once the shots are done
    QCOMPARE(idleLog.at(0).at(1).toString(), QStringLiteral("Não há imagem ao vivo para capturar"));

    // Destination 0 fails for each entry; an empty list gives an empty result. Neither call writes
    // a file, so the count stays at 3.
    QCOMPARE(CameraView::FrameCapturesToFiles(0, {{first.get(), dir.filePath("E10")}}), QList<bool>{false});
    QCOMPARE(CameraView::FrameCapturesToFiles(fc_JpegFile, {}), QList<bool>{});
    QCOMPARE(filesUnder(dir.path()).size(), 3);
}

void TestVideoCapture::captureHoldsTheCallerAboutOneFrameTime_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("role");
    QTest::newRow("webcam") << Webcam1 << int(mr_NotMultiplexed);
    // A slot's input comes round only every fourth frame of the card.
    QTest::newRow("slave of a cycling master") << Card << int(mr_MultiplexedSlave);
}

void TestVideoCapture::captureHoldsTheCallerAboutOneFrameTime()
{
    QFETCH(QString, device);
    QFETCH(int, role);
    // In memory where the machine has it: what is measured is the wait for a
    // frame, not a busy disk's flush.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zvideo-XXXXXX") : QString());

    std::unique_ptr<CameraView> view;
    CameraView slave;
    CameraView *shot = nullptr;
    if (role == mr_MultiplexedSlave) {
        slave.setMultiplexedRole(mr_MultiplexedSlave);
        view = runningView(device, 0, mr_MultiplexedMaster);
        QVERIFY(view);
        QVERIFY(view->BindMosaicSlot(1, slave.GrabberInstanceId()));
        QVERIFY(waitForFrame(&slave));
        shot = &slave;
    } else {
        view = runningView(device, 0);
        QVERIFY(view);
        shot = view.get();
    }
    // The frame interval must be positive, or the time budget below would mean nothing.
    const int frameTime = shot->frameIntervalMs();
    QVERIFY(frameTime > 0);
    int encode = 0;
    for (int i = 0; i < 3; ++i)
        encode = qMax(encode, encodeMs(shot->currentFrame()));
    // One frame's wait, the encode counted twice, and 40 ms to spare; for example, a 33 ms frame
    // and a 10 ms encode allow 93 ms.
    const int allowed = frameTime + 2 * encode + 40;

    std::vector<int> took;
    for (int i = 0; i < 12; ++i) {
        // 7·i mod 30 gives waits of 0, 7, 14, 21, 28, 5, 12 ms and so on, so the captures start at
        // different points of the frame cycle.
        QTest::qWait(7 * i % 30); // land at different points of the frame cycle
        QElapsedTimer t;
        t.start();
        QVERIFY(shot->FrameCaptureToFile(fc_JpegFile, dir.filePath(QString("E%1").arg(i))));
        took.push_back(int(t.elapsed()));
    }
    // Two captures may lose the processor to the rest of a parallel test run;
    // a capture that waits for a whole cycle of the card does so far more often.
    std::sort(took.begin(), took.end());
    // After an ascending sort of 12 times, index 9 is the third longest, so the two slowest
    // captures are not counted.
    const int longest = took[took.size() - 3];
    QVERIFY2(longest <= allowed, qPrintable(QString("the third longest of 12 captures took %1 ms; a frame is %2 ms, "
                                                    "encoding %3 ms")
                                                .arg(longest).arg(frameTime).arg(encode)));
}

QTEST_MAIN(TestVideoCapture)
#include "tst_videocapture.moc"
