// Portrait capture on the visitor page with the synthetic cameras, in both
// camera modes: the console camera lent and given back with its flag, the
// portrait file, the pictures that show it, and the roads that end a capture
// or cannot take one.
#include "consolesite.h"
#include "smalldisk.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text of the box that reports a stored portrait; the tests that save compare it whole, with
// exactly one box shown.
const QString kSaved = QStringLiteral("Imagem salva com sucesso!");
// Every capture failure box opens with this text, and the cause follows the carriage return. A
// test either appends the cause it expects or checks only this prefix and that something follows
// it.
const QString kCaptureError = QStringLiteral("Foi detectado o seguinte erro na tentativa de capturar a imagem!\r");

// The place of the named device in the list of video devices, as the text that the settings SQL
// takes.
QString devicePosition(const char *name)
{
    return QString::number(zvideo::VideoDeviceList().indexOf(QString::fromLatin1(name)));
}

// The settings a desk starts with, and the console cameras they run.
struct Settings {
    // SQL run on the settings when the desk is built, handed to ConsoleSite with the sample
    // visitors.
    QString sql;
    // Console camera numbers, counted from 1, that start() waits on. CameraActive is indexed from
    // 0, so camera n is CameraActive[n - 1].
    QList<int> running;
};

// Webcam mode: cameras 1 and 2 on the two synthetic webcams, 3 and 4 unused.
Settings webcamSettings(const QString &photos, int registerCamera)
{
    // The first two arg calls fill %1 and %2. The two-string arg then fills the lowest markers
    // left, %3 and %4, in order, so webcam 1 goes to camera 1 and webcam 2 to camera 2.
    return {QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1', DISPOSITIVO = 0, CAMERAS = %2,"
                          " CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %3, CAM1_TAMANHO = 1,"
                          " CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %4, CAM2_TAMANHO = 0 WHERE ID_CFG = 1;")
        .arg(photos)
        .arg(registerCamera)
            .arg(devicePosition("Synthetic Webcam 1"), devicePosition("Synthetic Webcam 2")),
            {1, 2}};
}

// Capture-card mode: the card's four inputs are cameras 1 to 4.
Settings cardSettings(const QString &photos, int registerCamera)
{
    // The card's settings run first, so the CAMERAS value given here is applied after them.
    return {cardCamerasSettings(photos) +
                QStringLiteral("UPDATE dbCFG SET CAMERAS = %1 WHERE ID_CFG = 1;").arg(registerCamera),
            {1, 2, 3, 4}};
}

// In camera order, so index camera - 1 gives the console view of camera number `camera`.
std::array<zvideo::CameraView *, 4> consoleCameras()
{
    TFrmPrincipal *m = FrmPrincipal;
    return {m->Camera1, m->Camera2, m->Camera3, m->Camera4};
}

// isVisibleTo(c) asks whether each widget would show with its window, so the check does not depend
// on the window being on screen. The two states test the same six widgets in opposite ways, so a
// mixed layout fails both.
bool inCameraState(TFrmCadastro *c)
{
    return c->CameraCad->isVisibleTo(c) && !c->suiImagePanel1->isVisibleTo(c) && !c->Button1->isVisibleTo(c) &&
           c->Button3->isVisibleTo(c) && c->Button4->isVisibleTo(c) && c->Button5->isVisibleTo(c);
}

// The picture state is the exact opposite of the camera state: the panel and Button1 are shown,
// the live view and Buttons 3 to 5 are hidden.
bool inPictureState(TFrmCadastro *c)
{
    return !c->CameraCad->isVisibleTo(c) && c->suiImagePanel1->isVisibleTo(c) && c->Button1->isVisibleTo(c) &&
           !c->Button3->isVisibleTo(c) && !c->Button4->isVisibleTo(c) && !c->Button5->isVisibleTo(c);
}

// A file that cannot be opened reads as empty, so a before and after comparison also catches a
// portrait that vanished.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test gets a fresh temporary photo folder in init() and its own desk, built in start() or
// directly.
class TestRegistersPortrait : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> photos;
    // Reset before the photo folder in cleanup(), so the desk is gone before its photo folder is
    // removed.
    std::unique_ptr<ConsoleSite> site;

    // The desk logged in with every camera of its settings running (flag and
    // picture: a test lends any of them and looks at the others), the register
    // window on the visitor page with visitor 1 in the boxes.
    void start(const Settings &settings)
    {
        // Every desk of these tests runs on sqlite, with the given settings SQL applied.
        site = std::make_unique<ConsoleSite>(QStringLiteral("sqlite"), sampleVisitors(), true, settings.sql);
        QVERIFY(ConsoleSite::showMain());
        site->login();
        // A camera flag may take a while to read "S" after login, so each one gets up to 20
        // seconds.
        for (int n : settings.running)
            QTRY_COMPARE_WITH_TIMEOUT(CameraActive[std::size_t(n - 1)], QStringLiteral("S"), 20000);
        QVERIFY(camerasShowing(settings.running));
        // The visitor page is opened through the main window's menu action, as a user would open
        // it.
        FrmPrincipal->Visitante1->trigger();
        QTRY_COMPARE(FrmCadastro->DBEdit17->text(), QStringLiteral("1"));
    }
    // For example, id "3" gives 3.jpg in the test's folder. The disk test builds its paths through
    // the disk instead.
    QString portrait(const QString &id) const { return photos->filePath(id + QStringLiteral(".jpg")); }

private slots:
    // Set before the first desk is built, so every desk of this test runs the synthetic cameras.
    void initTestCase() { qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1"); }
    void init() { photos = std::make_unique<QTemporaryDir>(); }
    // The desk goes first, then the folder its settings point to.
    void cleanup()
    {
        site.reset();
        photos.reset();
    }

    void roundTrip_data();
    void roundTrip();
    void firstOpening_data();
    void firstOpening();
    void unsavedVisitor();
    void anotherVisitorWhileCapturing();
    void captureWithoutPicture_data();
    void captureWithoutPicture();
    void cameraOutsideRangeOnCard();
    void refusedByTheDisk_data();
    void refusedByTheDisk();
    void closingWhileCapturing_data();
    void closingWhileCapturing();
};

void TestRegistersPortrait::roundTrip_data()
{
    QTest::addColumn<bool>("card");
    QTest::addColumn<int>("camera");
    QTest::newRow("webcam, camera 1") << false << 1;
    QTest::newRow("webcam, camera 2") << false << 2;
    QTest::newRow("card, camera 1") << true << 1;
    QTest::newRow("card, camera 3") << true << 3;
}

void TestRegistersPortrait::roundTrip()
{
    QFETCH(bool, card);
    QFETCH(int, camera);
    start(card ? cardSettings(photos->path(), camera) : webcamSettings(photos->path(), camera));
    TFrmCadastro *c = FrmCadastro;
    // The console view of the camera lent to the register. Its frame size is what both the live
    // view and the stored file must keep.
    zvideo::CameraView *lender = consoleCameras()[std::size_t(camera - 1)];
    zvideo::CameraView *master = FrmPrincipal->CameraMaster;
    // A camera that is not lent: camera 2 when camera 1 is lent, and camera 1 otherwise. It must
    // keep running throughout.
    const int other = camera == 1 ? 2 : 1;
    QTRY_COMPARE(CameraActive[std::size_t(camera - 1)], QStringLiteral("S"));
    QTRY_VERIFY(!lender->currentFrame().isNull());
    const QSize frameSize = lender->currentFrame().size();
    QVERIFY(c->Button1->isEnabled());
    QVERIFY(inPictureState(c));

    QTest::mouseClick(c->Button1, Qt::LeftButton);
    QVERIFY(inCameraState(c));
    QTRY_COMPARE(CameraActive[std::size_t(camera - 1)], QStringLiteral("N"));
    QCOMPARE(CameraActive[std::size_t(other - 1)], QStringLiteral("S"));
    // In card mode, lending rebinds the master view's mosaic slot to the register's grabber. In
    // webcam mode, the console view stops its preview instead.
    if (card)
        QCOMPARE(master->MosaicSlotBinding(camera - 1), c->CameraCad->GrabberInstanceId());
    else
        QVERIFY(!lender->isPreviewing());
    QTRY_VERIFY(!c->CameraCad->currentFrame().isNull());
    QCOMPARE(c->CameraCad->currentFrame().size(), frameSize);

    // Button5 stores the portrait and ends the capture.
    QTest::mouseClick(c->Button5, Qt::LeftButton);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, kSaved);
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Informação"));
    QVERIFY(wholeJpeg(portrait("1")));
    const QImage stored(portrait("1"));
    QCOMPARE(stored.size(), frameSize);

    // The camera is back and the portrait is on view here and at the console.
    QVERIFY(inPictureState(c));
    QTRY_COMPARE(CameraActive[std::size_t(camera - 1)], QStringLiteral("S"));
    // Giving the camera back binds the slot to the console view's grabber again, or restarts its
    // preview.
    if (card)
        QCOMPARE(master->MosaicSlotBinding(camera - 1), lender->GrabberInstanceId());
    else
        QVERIFY(lender->isPreviewing());
    QTRY_VERIFY(lender->currentFrame() != QImage());
    // The stored file is converted to the panel's image format before comparing, since a loaded
    // JPEG need not share the panel's format.
    QCOMPARE(c->suiImagePanel1->picture(), stored.convertToFormat(c->suiImagePanel1->picture().format()));
    // An empty panel would match too: the stored picture converted to no format is empty as well.
    QVERIFY(!FrmPrincipal->suiImagePanel1->picture().isNull());
    QCOMPARE(FrmPrincipal->suiImagePanel1->picture(),
             stored.convertToFormat(FrmPrincipal->suiImagePanel1->picture().format()));

    // A visit saved now takes the shot of the camera given back.
    const int visit = ConsoleSite::saveOpenVisit();
    const QString shot = photos->filePath(camera == 1 ? QStringLiteral("E%1.jpg").arg(visit)
                                                      : QStringLiteral("E%1-%2.jpg").arg(visit).arg(camera));
    QVERIFY(QFile::exists(shot));
}

void TestRegistersPortrait::firstOpening_data()
{
    QTest::addColumn<bool>("withVisitors");
    QTest::newRow("empty register") << false;
    QTest::newRow("visitor with a portrait") << true;
}

void TestRegistersPortrait::firstOpening()
{
    QFETCH(bool, withVisitors);
    // The portrait was stored before the program started.
    QImage stored(48, 36, QImage::Format_RGB32);
    stored.fill(Qt::magenta);
    QVERIFY(stored.save(portrait("1"), "JPEG"));
    // With no sample visitors the register starts empty. There is no login here, unlike start().
    site = std::make_unique<ConsoleSite>(QStringLiteral("sqlite"), withVisitors ? sampleVisitors() : QString(), true,
                                         QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1';").arg(photos->path()));
    QVERIFY(ConsoleSite::showMain());
    // The menu's click handler is called directly.
    FrmPrincipal->Visitante1Click();
    TFrmCadastro *c = FrmCadastro;
    QVERIFY(QTest::qWaitForWindowExposed(c));
    for (QPushButton *b : {c->Button1, c->Button5, c->BitBtn1})
        QCOMPARE(b->isEnabled(), withVisitors);
    // A null picture has size 0x0, so the empty register must show nothing at all.
    QCOMPARE(c->suiImagePanel1->picture().size(), withVisitors ? stored.size() : QSize(0, 0));
}

void TestRegistersPortrait::unsavedVisitor()
{
    start(webcamSettings(photos->path(), 1));
    TFrmCadastro *c = FrmCadastro;
    // The main picture is written to disk, and its path is stored in LOCAL_PRINCIPAL through edit
    // and post.
    QImage main(64, 48, QImage::Format_RGB32);
    main.fill(Qt::darkGreen);
    const QString mainFile = photos->filePath(QStringLiteral("principal.png"));
    QVERIFY(main.save(mainFile));
    DM->dbCFG->edit();
    DM->dbCFG->fieldByName(QStringLiteral("LOCAL_PRINCIPAL"))->setAsString(mainFile);
    DM->dbCFG->post();

    // A new row has no id yet. The three portrait buttons go off, and the panel falls back to the
    // main picture.
    c->DBNavigator1->click(zui::NavButton::Insert);
    QCOMPARE(c->DBEdit17->text(), QString());
    for (QPushButton *b : {c->Button1, c->Button5, c->BitBtn1})
        QVERIFY(!b->isEnabled());
    QCOMPARE(c->suiImagePanel1->picture(), main);

    // Without the main picture file the panel shows nothing; the buttons still follow the id.
    QVERIFY(QFile::remove(mainFile));
    // Cancelling returns to visitor 1, whose id turns Button1 and BitBtn1 back on even though the
    // panel has no picture to show.
    c->DBNavigator1->click(zui::NavButton::Cancel);
    QVERIFY(c->Button1->isEnabled() && c->BitBtn1->isEnabled());
    QVERIFY(c->suiImagePanel1->picture().isNull());
}

void TestRegistersPortrait::anotherVisitorWhileCapturing()
{
    start(webcamSettings(photos->path(), 1));
    TFrmCadastro *c = FrmCadastro;
    QTest::mouseClick(c->Button1, Qt::LeftButton);
    QTRY_VERIFY(!c->CameraCad->currentFrame().isNull());
    // Starting a new visitor during a capture keeps the live view, but saving stays off while
    // there is no id.
    c->DBNavigator1->click(zui::NavButton::Insert);
    QVERIFY(!c->Button5->isEnabled());
    QVERIFY(inCameraState(c));
    c->DBNavigator1->click(zui::NavButton::Cancel);
    // locate moves the table to visitor 3, and saving comes back with that id.
    QVERIFY(DM->dbVISITANTE->locate(QStringLiteral("ID_VISITANTE"), 3));
    QCOMPARE(c->DBEdit17->text(), QStringLiteral("3"));
    QVERIFY(inCameraState(c));
    QVERIFY(c->Button5->isEnabled());
    QTest::mouseClick(c->Button5, Qt::LeftButton);
    QCOMPARE(site->boxes.value(0).text, kSaved);
    QVERIFY(wholeJpeg(portrait("3")));
    // The portrait goes to the visitor in the boxes at the moment of saving, not to the one on
    // view when the capture began.
    QVERIFY(!QFile::exists(portrait("1")));
    // After the save, camera 1 is given back to the console.
    QTRY_COMPARE(CameraActive[0], QStringLiteral("S"));
}

void TestRegistersPortrait::captureWithoutPicture_data()
{
    QTest::addColumn<int>("camera");
    // 5 names no console camera; 3 is not in use, so the login gave the register camera no device.
    QTest::newRow("camera 5") << 5;
    QTest::newRow("camera 3 unused") << 3;
}

void TestRegistersPortrait::captureWithoutPicture()
{
    QFETCH(int, camera);
    start(webcamSettings(photos->path(), camera));
    TFrmCadastro *c = FrmCadastro;
    // An older portrait of the visitor must not make this capture look saved.
    QImage old(32, 32, QImage::Format_RGB32);
    old.fill(Qt::red);
    QVERIFY(old.save(portrait("1"), "JPEG"));
    const QByteArray before = fileBytes(portrait("1"));

    QTest::mouseClick(c->Button1, Qt::LeftButton);
    QVERIFY(inCameraState(c));
    // Gives any frame time to arrive before the test checks that none did.
    QTest::qWait(300);
    // No console camera was stopped.
    QVERIFY(FrmPrincipal->Camera1->isPreviewing() && FrmPrincipal->Camera2->isPreviewing());
    QCOMPARE(CameraActive[0], QStringLiteral("S"));
    QCOMPARE(CameraActive[1], QStringLiteral("S"));
    QVERIFY(c->CameraCad->currentFrame().isNull());

    QTest::mouseClick(c->Button5, Qt::LeftButton);
    QCOMPARE(site->boxes.size(), 1);
    // The cause is appended right after the carriage return of the failure prefix.
    QCOMPARE(site->boxes[0].text, kCaptureError + QStringLiteral("Não há imagem ao vivo para capturar"));
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    QCOMPARE(fileBytes(portrait("1")), before);
    // A failed save still ends the capture and leaves the console cameras running.
    QVERIFY(inPictureState(c));
    QVERIFY(FrmPrincipal->Camera1->isPreviewing() && FrmPrincipal->Camera2->isPreviewing());
}

void TestRegistersPortrait::refusedByTheDisk_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("full photo folder") << false;
    QTest::newRow("read-only photo folder") << true;
}

void TestRegistersPortrait::refusedByTheDisk()
{
    QFETCH(bool, readOnly);
    // SmallDisk gives a folder whose space or write access can be taken away. Without it the test
    // is skipped.
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    start(webcamSettings(disk.path(), 1));
    TFrmCadastro *c = FrmCadastro;
    QImage old(64, 48, QImage::Format_RGB32);
    old.fill(Qt::blue);
    // The good portrait is written before the disk is filled or made read-only.
    QVERIFY(old.save(disk.filePath("1.jpg"), "JPEG"));
    const QByteArray before = fileBytes(disk.filePath("1.jpg"));
    QVERIFY(readOnly ? disk.setReadOnly(true) : disk.fill());

    QTest::mouseClick(c->Button1, Qt::LeftButton);
    QTRY_VERIFY(!c->CameraCad->currentFrame().isNull());
    QTest::mouseClick(c->Button5, Qt::LeftButton);
    QCOMPARE(site->boxes.size(), 1);
    // QVERIFY2 prints the box's text if the prefix does not match.
    QVERIFY2(site->boxes[0].text.startsWith(kCaptureError), qPrintable(site->boxes[0].text));
    // The failure must name a cause after the prefix.
    QVERIFY(site->boxes[0].text.size() > kCaptureError.size());
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    // The good portrait stays whole and nothing of the failed one is left.
    QCOMPARE(fileBytes(disk.filePath("1.jpg")), before);
    // Only the old portrait is there; the failed save left no partial or temporary file.
    QCOMPARE(disk.files(), QStringList{QStringLiteral("1.jpg")});
    QVERIFY(inPictureState(c));

    // Once the disk takes it, the same capture replaces the portrait.
    if (readOnly)
        QVERIFY(disk.setReadOnly(false));
    else
        disk.free();
    // Cleared so that the count below covers only the second attempt.
    site->boxes.clear();
    QTest::mouseClick(c->Button1, Qt::LeftButton);
    QTRY_VERIFY(!c->CameraCad->currentFrame().isNull());
    QTest::mouseClick(c->Button5, Qt::LeftButton);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, kSaved);
    QVERIFY(wholeJpeg(disk.filePath("1.jpg")));
    QVERIFY(fileBytes(disk.filePath("1.jpg")) != before);
    QCOMPARE(disk.files(), QStringList{QStringLiteral("1.jpg")});
}

void TestRegistersPortrait::cameraOutsideRangeOnCard()
{
    // CAMERAS is 0, which names none of the card's four inputs.
    start(cardSettings(photos->path(), 0));
    TFrmCadastro *c = FrmCadastro;
    zvideo::CameraView *master = FrmPrincipal->CameraMaster;
    QTRY_VERIFY(master->isPreviewing());
    // The mosaic slot bindings before the capture; a capture with no camera must leave every one
    // of them in place.
    std::array<int, 4> bindings{};
    for (int slot = 0; slot < 4; ++slot)
        bindings[std::size_t(slot)] = master->MosaicSlotBinding(slot);
    QTest::mouseClick(c->Button1, Qt::LeftButton);
    QVERIFY(inCameraState(c));
    for (int slot = 0; slot < 4; ++slot)
        QCOMPARE(master->MosaicSlotBinding(slot), bindings[std::size_t(slot)]);
    QVERIFY(master->isPreviewing());
    // All four flags stay "S", since no camera was lent.
    QCOMPARE(CameraActive, (std::array<QString, 4>{"S", "S", "S", "S"}));
    // Button4 ends the capture without saving, and nothing has to be given back.
    QTest::mouseClick(c->Button4, Qt::LeftButton);
    QVERIFY(inPictureState(c));
    QCOMPARE(CameraActive, (std::array<QString, 4>{"S", "S", "S", "S"}));
}

void TestRegistersPortrait::closingWhileCapturing_data()
{
    QTest::addColumn<bool>("byFechar");
    QTest::newRow("Fechar") << true;
    QTest::newRow("window manager") << false;
}

void TestRegistersPortrait::closingWhileCapturing()
{
    QFETCH(bool, byFechar);
    // Camera 2 is lent, so its flag is CameraActive[1].
    start(webcamSettings(photos->path(), 2));
    TFrmCadastro *c = FrmCadastro;
    QTest::mouseClick(c->Button1, Qt::LeftButton);
    QTRY_COMPARE(CameraActive[1], QStringLiteral("N"));
    // A visitor being typed meanwhile: only "Fechar" discards it.
    c->DBNavigator1->click(zui::NavButton::Insert);
    if (byFechar)
        QTest::mouseClick(c->Button12, Qt::LeftButton);
    else
        QVERIFY(c->close());
    QVERIFY(!c->isVisible());
    // However the window closes, the lent camera comes back to the console and the window returns
    // to the picture state.
    QTRY_COMPARE(CameraActive[1], QStringLiteral("S"));
    QVERIFY(FrmPrincipal->Camera2->isPreviewing());
    QVERIFY(inPictureState(c));
    // "Fechar" cancels the new row. A window manager close leaves it in Insert, so the test
    // cancels it before cleanup.
    QCOMPARE(DM->dbVISITANTE->state(), byFechar ? zdb::DataSetState::Browse : zdb::DataSetState::Insert);
    if (!byFechar)
        DM->dbVISITANTE->cancel();
}

// QTEST_MAIN builds the application and runs the private slots of the class in turn.
QTEST_MAIN(TestRegistersPortrait)
#include "tst_registers_portrait.moc"
