// The console's cameras on synthetic devices: the start-up at login in both
// modes, the flags that the views' events keep and the buttons panel that
// follows them, enlarging and full screen, and the entry and exit shots that
// every save of a visit stores.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/db/moment.h"
#include "platform/video/cameraview.h"
#include "platform/video/synthetic.h"
#include "registers/cadastro.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using zvideo::CameraView;

namespace {

QStringList flags()
{
    return {CameraActive.begin(), CameraActive.end()};
}

QList<CameraView *> views()
{
    TFrmPrincipal *w = FrmPrincipal;
    return {w->Camera1, w->Camera2, w->Camera3, w->Camera4};
}

bool showsPicture(CameraView *view)
{
    return QTest::qWaitFor([view] { return !view->currentFrame().isNull(); }, 20000);
}

// The synthetic input whose colour fills a picture's left edge, -1 for none.
int inputShown(const QImage &image)
{
    const QColor c = image.pixelColor(2, image.height() / 2);
    for (int input = 0; input < 4; ++input) {
        const QColor want = zvideo::synthetic::inputColour(input);
        if (qAbs(c.red() - want.red()) < 12 && qAbs(c.green() - want.green()) < 12 &&
            qAbs(c.blue() - want.blue()) < 12)
            return input;
    }
    return -1;
}

// A whole JPEG (start and end markers) that decodes to a picture of `size`
// showing `input` of its synthetic device.
void checkShot(const QString &path, const QSize &size, int input)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = f.readAll();
    QVERIFY2(bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9"), qPrintable(path));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(inputShown(image), input);
}

} // namespace

class TestConsoleCameras : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ConsoleSite> site;
    QString photos;


    // The program over a desk whose dbCFG gets `settings` (an SQL SET list),
    // its photo folder in a temporary folder, the main window shown; logged in
    // unless told not to.
    void start(const QString &settings, const QString &engine = QStringLiteral("sqlite"), bool logIn = true,
               const QString &photoFolder = {})
    {
        folder = std::make_unique<QTemporaryDir>();
        photos = photoFolder.isNull() ? folder->filePath(QStringLiteral("fotos")) : photoFolder;
        QString sql = QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1'").arg(photos);
        if (!settings.isEmpty())
            sql += QStringLiteral(", ") + withDevicePositions(settings);
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors(), true, sql + QStringLiteral(" WHERE ID_CFG = 1;"));
        QVERIFY(ConsoleSite::showMain());
        if (logIn) {
            site->login();
            QVERIFY(!FrmPrincipal->suiImagePanel2->isVisibleTo(FrmPrincipal));
        }
    }


    // The check-out's save of the same visit.
    static void checkOut(int id)
    {
        zdb::Table *v = DM->dbVISITA;
        QVERIFY(v->locate(QStringLiteral("ID_VISITA"), id));
        v->edit();
        v->fieldByName("SAIDA")->setAsString(zdb::nowText());
        v->post();
    }

    QStringList photoFiles() const
    {
        return QDir(photos).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void initTestCase() { qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1"); }
    void cleanup()
    {
        site.reset();
        folder.reset();
    }

    void webcamStartup_data();
    void webcamStartup();
    void registerCameraPrepared_data();
    void registerCameraPrepared();
    void secondLoginOnRunningCameras_data();
    void secondLoginOnRunningCameras();
    void captureCardShotsOnlyMarkedInputs_data() { testdb::engineRows(); }
    void captureCardShotsOnlyMarkedInputs();
    void entryThenExitShots_data() { testdb::engineRows(); }
    void entryThenExitShots();
    void unwritablePhotoFolderKeepsTheVisit_data() { testdb::engineRows(); }
    void unwritablePhotoFolderKeepsTheVisit();
    void relativePhotoFolderIsTheCurrentFolders();
    void buttonsPanelFollowsTheFlags_data();
    void buttonsPanelFollowsTheFlags();
    void enlargeAndRestore();
    void fullScreen();
};

void TestConsoleCameras::webcamStartup_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("expectedFlags");
    QTest::addColumn<QStringList>("running"); // per camera: its device's name, empty for a view without picture
    QTest::addColumn<QList<QSize>>("sizes");  // frame size per running camera
    QTest::addColumn<bool>("viewsReset");     // the start-up set every view's device and role

    const QString w1 = QStringLiteral("Synthetic Webcam 1"), w2 = QStringLiteral("Synthetic Webcam 2"),
                  card = QStringLiteral("Synthetic Capture Card");
    // Camera 1 starts with its own columns although only camera 2 is marked.
    QTest::newRow("only camera 2 marked")
        << "CAM1_DISPOSITIVO = %W1, CAM1_TAMANHO = 1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2"
        << QStringList{"S", "S", "", ""} << QStringList{w1, w2, "", ""}
        << QList<QSize>{{320, 240}, {640, 480}} << true;
    QTest::newRow("none marked") << "CAM1_DISPOSITIVO = %W1, CAM2_DISPOSITIVO = %W2" << QStringList{"", "", "", ""}
                                 << QStringList{"", "", "", ""} << QList<QSize>{} << false;
    QTest::newRow("device beyond the list")
        << "CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = 99"
        << QStringList{"S", "", "", ""} << QStringList{w1, "", "", ""} << QList<QSize>{{640, 480}} << true;
    QTest::newRow("one device asked by two cameras")
        << "CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM3_ATIVO = 1, CAM3_DISPOSITIVO = %W1"
        << QStringList{"S", "", "", ""} << QStringList{w1, "", "", ""} << QList<QSize>{{640, 480}} << true;
    QTest::newRow("four inputs as a mosaic, input and standard refused")
        << "CAM1_DISPOSITIVO = %W1, CAM4_ATIVO = 1, CAM4_DISPOSITIVO = %CARD, CAM4_4IMPUTS = 1,"
           " CAM4_ENTRADA = 9, CAM4_TAMANHO = 2, CAM4_FORMATO = 7"
        << QStringList{"S", "", "", "S"} << QStringList{w1, "", "", card} << QList<QSize>{{640, 480}, {320, 240}} << true;
}

void TestConsoleCameras::webcamStartup()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, expectedFlags);
    QFETCH(QStringList, running);
    QFETCH(QList<QSize>, sizes);
    QFETCH(bool, viewsReset);
    start(settings, QStringLiteral("sqlite"), false);
    // A role left on a view by earlier work: a start-up that touches the views resets it.
    FrmPrincipal->Camera3->setMultiplexedRole(zvideo::mr_MultiplexedMosaic4);
    site->login();

    const QStringList devices = zvideo::VideoDeviceList();
    int shown = 0;
    for (int n = 0; n < 4; ++n) {
        CameraView *view = views()[n];
        if (running[n].isEmpty())
            continue;
        QVERIFY2(showsPicture(view), qPrintable(view->objectName()));
        QCOMPARE(devices.value(view->VideoDevice()), running[n]);
        QCOMPARE(view->currentFrame().size(), sizes[shown++]);
    }
    QTRY_COMPARE(flags(), expectedFlags);
    // Nothing else starts late: a synthetic device gives pictures within milliseconds.
    QTest::qWait(300);
    QCOMPARE(flags(), expectedFlags);
    for (int n = 0; n < 4; ++n)
        if (running[n].isEmpty())
            QVERIFY2(views()[n]->currentFrame().isNull(), qPrintable(views()[n]->objectName()));

    QCOMPARE(FrmPrincipal->Camera3->MultiplexedRole(),
             viewsReset ? int(zvideo::mr_NotMultiplexed) : int(zvideo::mr_MultiplexedMosaic4));
    if (running[3] == QLatin1String("Synthetic Capture Card"))
        QCOMPARE(FrmPrincipal->Camera4->MultiplexedRole(), int(zvideo::mr_MultiplexedMosaic4));
    QVERIFY(!FrmPrincipal->CameraMaster->isPreviewing());
    // After the next clock tick the buttons panel shows only if a camera runs.
    const QString clock = FrmPrincipal->Panel7->text();
    QTRY_VERIFY(FrmPrincipal->Panel7->text() != clock);
    QCOMPARE(FrmPrincipal->Panel5->isVisibleTo(FrmPrincipal), expectedFlags.contains("S"));

    // A check-in shoots exactly the cameras that run.
    const int id = ConsoleSite::saveOpenVisit();
    QStringList expectedFiles;
    const char *suffixes[] = {"", "-2", "-3", "-4"};
    for (int n = 0; n < 4; ++n)
        if (expectedFlags[n] == QLatin1String("S"))
            expectedFiles << QStringLiteral("E%1%2.jpg").arg(id).arg(QLatin1String(suffixes[n]));
    expectedFiles.sort();
    QCOMPARE(photoFiles(), expectedFiles);
}

void TestConsoleCameras::registerCameraPrepared_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("device"); // the register camera's, empty for none
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("role");

    QTest::newRow("webcam mode, camera 2 lends") << "CAMERAS = 2, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2, CAM2_TAMANHO = 2"
                                                 << "Synthetic Webcam 2" << 2 << int(zvideo::mr_NotMultiplexed);
    QTest::newRow("webcam mode, camera 1 lends though unmarked")
        << "CAMERAS = 1, CAM1_DISPOSITIVO = %W1, CAM1_TAMANHO = 1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2"
        << "Synthetic Webcam 1" << 1 << int(zvideo::mr_NotMultiplexed);
    QTest::newRow("webcam mode, mosaic camera lends") << "CAMERAS = 4, CAM4_ATIVO = 1, CAM4_DISPOSITIVO = %CARD, CAM4_4IMPUTS = 1"
                                                      << "Synthetic Capture Card" << 0 << int(zvideo::mr_MultiplexedMosaic4);
    QTest::newRow("webcam mode, camera 3 unmarked") << "CAMERAS = 3, CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM3_DISPOSITIVO = %W2"
                                                    << "" << -1 << int(zvideo::mr_NotMultiplexed);
    QTest::newRow("capture-card mode") << "DISPOSITIVO = 1, CAMERAS = 2, CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %CARD"
                                       << "" << -1 << int(zvideo::mr_MultiplexedSlave);
}

void TestConsoleCameras::registerCameraPrepared()
{
    QFETCH(QString, settings);
    QFETCH(QString, device);
    QFETCH(int, size);
    QFETCH(int, role);
    start(settings);
    QTRY_VERIFY(flags().contains("S"));
    CameraView *cad = FrmCadastro->CameraCad;
    QCOMPARE(zvideo::VideoDeviceList().value(cad->VideoDevice()), device);
    QCOMPARE(cad->VideoSize(), size);
    QCOMPARE(cad->MultiplexedRole(), role);
    // Prepared, not started: the console camera keeps the device.
    QVERIFY(!cad->isPreviewing());
    for (int slot = 0; slot < 4; ++slot)
        QVERIFY(FrmPrincipal->CameraMaster->MosaicSlotBinding(slot) != cad->GrabberInstanceId());
}

void TestConsoleCameras::secondLoginOnRunningCameras_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("expectedFlags");
    QTest::newRow("webcam mode") << "CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2"
                                 << QStringList{"S", "S", "", ""};
    QTest::newRow("capture-card mode")
        << "DISPOSITIVO = 1, CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %CARD, CAM2_ATIVO = 1, CAM4_ATIVO = 1"
        << QStringList{"S", "S", "N", "S"};
}

void TestConsoleCameras::secondLoginOnRunningCameras()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, expectedFlags);
    start(settings);
    QTRY_COMPARE(flags(), expectedFlags);
    FrmPrincipal->Logout1Click();
    QTest::qWait(100);
    QCOMPARE(flags(), expectedFlags); // the logout leaves the cameras running
    site->login();
    // A view that is given its device again stops and starts once more; the
    // flags settle where they were and the pictures flow again.
    QTest::qWait(300);
    QTRY_COMPARE(flags(), expectedFlags);
    for (int n = 0; n < 4; ++n)
        if (expectedFlags[n] == QLatin1String("S")) {
            const QImage before = views()[n]->currentFrame();
            QVERIFY(QTest::qWaitFor([&] { return views()[n]->currentFrame() != before; }, 20000));
        }
}

void TestConsoleCameras::captureCardShotsOnlyMarkedInputs()
{
    QFETCH(QString, engine);
    // Input 3 is not a camera in use: the mosaic still shows it, no shot takes it.
    start("DISPOSITIVO = 1, CAM1_ATIVO = 1, CAM2_ATIVO = 1, CAM4_ATIVO = 1,"
          " CAM1_DISPOSITIVO = %CARD, CAM1_TAMANHO = 1, CAM1_FORMATO = 2,"
          " CAM2_DISPOSITIVO = %W1, CAM2_TAMANHO = 2",
          engine);
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "N", "S"}));
    QTRY_VERIFY(w->CameraMaster->isPreviewing());
    QCOMPARE(zvideo::VideoDeviceList().value(w->CameraMaster->VideoDevice()), QStringLiteral("Synthetic Capture Card"));
    QCOMPARE(w->CameraMaster->AnalogStandardList().value(w->CameraMaster->AnalogStandardIndex()), QStringLiteral("PAL-N"));
    for (int n = 0; n < 4; ++n) {
        CameraView *slave = views()[n];
        QCOMPARE(slave->MultiplexedRole(), int(zvideo::mr_MultiplexedSlave));
        QCOMPARE(w->CameraMaster->MosaicSlotBinding(n), slave->GrabberInstanceId());
        QVERIFY(QTest::qWaitFor([&] { return inputShown(slave->currentFrame()) == n; }, 20000));
    }

    const int id = ConsoleSite::saveOpenVisit();
    QVERIFY(id > 0);
    const QString e = QStringLiteral("E%1").arg(id);
    QCOMPARE(photoFiles(), (QStringList{e + "-2.jpg", e + "-4.jpg", e + ".jpg"}));
    checkShot(photos + "/" + e + ".jpg", QSize(640, 480), 0);
    checkShot(photos + "/" + e + "-2.jpg", QSize(640, 480), 1);
    checkShot(photos + "/" + e + "-4.jpg", QSize(640, 480), 3);

    // The master stopping takes every input down with it; its start brings
    // back the inputs marked in use, as when the register window gives the card back.
    w->CameraMaster->StopPreview();
    QTRY_COMPARE(flags(), (QStringList{"N", "N", "N", "N"}));
    w->CameraMaster->StartPreview();
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "N", "S"}));
}

void TestConsoleCameras::entryThenExitShots()
{
    QFETCH(QString, engine);
    // Three cameras of three devices; camera 3 shows input 3 of the card.
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1,"
          " CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2, CAM2_TAMANHO = 2,"
          " CAM3_ATIVO = 1, CAM3_DISPOSITIVO = %CARD, CAM3_ENTRADA = 2, CAM3_TAMANHO = 2",
          engine);
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "S", ""}));
    QVERIFY(camerasShowing({1, 2, 3}));
    const int id = ConsoleSite::saveOpenVisit();
    const QString e = QStringLiteral("E%1").arg(id), s = QStringLiteral("S%1").arg(id);
    // Names as the visit lists read them, and nothing else left in the folder.
    QCOMPARE(photoFiles(), (QStringList{e + "-2.jpg", e + "-3.jpg", e + ".jpg"}));
    checkShot(photos + "/" + e + ".jpg", QSize(640, 480), 0);
    checkShot(photos + "/" + e + "-2.jpg", QSize(1280, 720), 0);
    checkShot(photos + "/" + e + "-3.jpg", QSize(320, 240), 2);
    QMap<QString, QByteArray> entry;
    for (const QString &name : photoFiles()) {
        QFile f(photos + "/" + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        entry[name] = f.readAll();
    }

    // Camera 2 stops between the entry and the exit: no exit shot of it.
    FrmPrincipal->Camera2->StopPreview();
    QTRY_COMPARE(flags(), (QStringList{"S", "N", "S", ""}));
    QTest::qWait(100); // later frames differ, so a rewritten entry shot would show
    checkOut(id);
    QCOMPARE(photoFiles(), (QStringList{e + "-2.jpg", e + "-3.jpg", e + ".jpg", s + "-3.jpg", s + ".jpg"}));
    checkShot(photos + "/" + s + ".jpg", QSize(640, 480), 0);
    checkShot(photos + "/" + s + "-3.jpg", QSize(320, 240), 2);
    for (auto it = entry.cbegin(); it != entry.cend(); ++it) {
        QFile f(photos + "/" + it.key());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() == it.value(), qPrintable(it.key()));
    }
}

void TestConsoleCameras::unwritablePhotoFolderKeepsTheVisit()
{
    QFETCH(QString, engine);
    // A folder below a plain file can be neither made nor written, even by root.
    QTemporaryDir top;
    const QString blocker = top.filePath(QStringLiteral("plain"));
    testdb::writeFile(blocker, "not a folder");
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2", engine, true,
          blocker + QStringLiteral("/fotos"));
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "", ""}));
    const int id = ConsoleSite::saveOpenVisit();
    QVERIFY(id > 0);
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
    QCOMPARE(QDir(top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"plain"});
    // The row is in the database, and the exit save goes through as well.
    DM->dbVISITA->requery();
    QVERIFY(DM->dbVISITA->locate(QStringLiteral("ID_VISITA"), id));
    checkOut(id);
    DM->dbVISITA->requery();
    QVERIFY(DM->dbVISITA->locate(QStringLiteral("ID_VISITA"), id));
    QVERIFY(!DM->dbVISITA->fieldByName("SAIDA")->asString().isEmpty());
    QCOMPARE(QDir(top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"plain"});
}

void TestConsoleCameras::relativePhotoFolderIsTheCurrentFolders()
{
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(cwd.path()));
    auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1", QStringLiteral("sqlite"), true, QStringLiteral("FOTOS"));
    QTRY_COMPARE(flags(), (QStringList{"S", "", "", ""}));
    QVERIFY(camerasShowing({1}));
    const int id = ConsoleSite::saveOpenVisit();
    checkShot(cwd.filePath(QStringLiteral("FOTOS/E%1.jpg").arg(id)), QSize(640, 480), 0);
    QVERIFY(!QDir(cwd.filePath(QStringLiteral("FOTOS/FOTOS"))).exists());
}

void TestConsoleCameras::buttonsPanelFollowsTheFlags_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("stopped"); // the view whose stop takes the last camera down
    QTest::newRow("webcam") << "CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1" << "Camera1";
    QTest::newRow("capture card") << "DISPOSITIVO = 1, CAM2_ATIVO = 1, CAM1_DISPOSITIVO = %CARD" << "CameraMaster";
}

void TestConsoleCameras::buttonsPanelFollowsTheFlags()
{
    QFETCH(QString, settings);
    QFETCH(QString, stopped);
    TFrmPrincipal *w = nullptr;
    auto areaColour = [&w] { return w->Panel2->palette().color(QPalette::Window); };
    const QColor grey(0xE7, 0xE7, 0xE7), green(0x00, 0xFF, 0x00);

    start(settings, QStringLiteral("sqlite"), false);
    w = FrmPrincipal;
    QTRY_COMPARE(areaColour(), green);
    QVERIFY(!w->Panel5->isVisibleTo(w));
    site->login();
    // The clock ticks once a second: its next tick after the flag shows the
    // panel. The tick is told by the clock's text, so a busy machine that
    // delays the tick delays the check with it.
    auto nextTick = [&w] {
        const QString clock = w->Panel7->text();
        return QTest::qWaitFor([&] { return w->Panel7->text() != clock; }, 20000);
    };
    QTRY_VERIFY(flags().contains("S"));
    QVERIFY(nextTick());
    QVERIFY(w->Panel5->isVisibleTo(w));
    QCOMPARE(areaColour(), grey);

    // The card's inputs are flagged from the settings before the card runs:
    // the view is stopped once its own start has come.
    CameraView *view = w->findChild<CameraView *>(stopped);
    QTRY_VERIFY(view->isPreviewing());
    view->StopPreview();
    QTRY_VERIFY(!flags().contains("S"));
    QVERIFY(nextTick());
    QVERIFY(!w->Panel5->isVisibleTo(w));
    QCOMPARE(areaColour(), green);
}

void TestConsoleCameras::enlargeAndRestore()
{
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2");
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "", ""}));
    const QRect area = w->Panel2->contentsRect();
    QFrame *cells[] = {w->Panel9, w->Panel10, w->Panel11, w->Panel12};
    QList<QRect> atStart;
    for (QFrame *c : cells)
        atStart << c->geometry();
    // Which cell a point of the camera area shows.
    auto cellAt = [&](QPoint p) -> QWidget * {
        for (QWidget *hit = w->Panel2->childAt(p); hit; hit = hit->parentWidget())
            if (hit->parentWidget() == w->Panel2)
                return hit;
        return nullptr;
    };
    const QPoint inCell4 = atStart[3].center();

    QTest::mouseClick(w->Camera1, Qt::LeftButton);
    QCOMPARE(w->Panel9->geometry(), area);
    QTRY_COMPARE(w->Camera1->size(), area.size()); // the view follows its cell
    QCOMPARE(cellAt(inCell4), w->Panel9);

    // Alt with the digit does what a click does; the last enlarged is in front.
    QTest::keyClick(w->Edit3, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(w->Panel10->geometry(), area);
    QCOMPARE(cellAt(inCell4), w->Panel10);

    // Restoring the front one uncovers the other.
    QTest::mouseClick(w->Camera2, Qt::LeftButton);
    QCOMPARE(w->Panel10->geometry(), atStart[1]);
    QCOMPARE(cellAt(atStart[1].center()), w->Panel9);
    QCOMPARE(cellAt(inCell4), w->Panel9);
    QTest::keyClick(w->Edit3, Qt::Key_1, Qt::AltModifier);
    QCOMPARE(w->Panel9->geometry(), atStart[0]);
    QTRY_COMPARE(w->Camera1->size(), QSize(163, 123));
    QCOMPARE(cellAt(inCell4), w->Panel12);
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(cells[n]->geometry(), atStart[n]);
        QCOMPARE(cellAt(atStart[n].center()), cells[n]);
    }

    // An idle view enlarges too, and the state outlives logout and login.
    QTest::keyClick(w->Edit3, Qt::Key_4, Qt::AltModifier);
    w->Logout1Click();
    site->login();
    QCOMPARE(w->Panel12->geometry(), area);
    QCOMPARE(cellAt(atStart[0].center()), w->Panel12);
}

void TestConsoleCameras::fullScreen()
{
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1");
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE(flags(), (QStringList{"S", "", "", ""}));
    auto fullScreenWindow = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowState() & Qt::WindowFullScreen)
                return top;
        return static_cast<QWidget *>(nullptr);
    };

    // Esc leaves it; a second Ctrl with the digit brings it back; a click leaves it.
    QTest::keyClick(w->Edit3, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(w->Camera1->Display_FullScreen());
    QVERIFY(!w->Camera2->Display_FullScreen());
    QTest::keyClick(fullScreenWindow(), Qt::Key_Escape);
    QTRY_VERIFY(!w->Camera1->Display_FullScreen());
    QTest::keyClick(w->Edit3, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(w->Camera1->Display_FullScreen());
    QTest::mouseClick(fullScreenWindow(), Qt::LeftButton);
    QTRY_VERIFY(!w->Camera1->Display_FullScreen());

    // Ctrl+Alt with the digit enlarges and goes full screen at once.
    QTest::keyClick(w->Edit3, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(w->Camera3->Display_FullScreen());
    QCOMPARE(w->Panel11->geometry(), w->Panel2->contentsRect());
}

QTEST_MAIN(TestConsoleCameras)
#include "tst_console_cameras.moc"
