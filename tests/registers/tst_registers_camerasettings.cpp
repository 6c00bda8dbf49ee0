// The camera settings of the register window's Configuração page, on the
// console's synthetic cameras: what the pages store is exactly what the next
// login applies, the mode is stored at once, the register camera number is
// written only by the pages that own it (and only when the box holds one),
// and the tests and the device list act on the live console cameras.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "app/program.h"
#include "data/sharedstate.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbedit.h"
#include "platform/video/cameraview.h"
#include "platform/video/settingsdialog.h"
#include "registers/cadastro.h"
#include "registers/camerasettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using zvideo::CameraView;

namespace {

// Names of the synthetic devices the console lists once ZELMORA_SYNTHETIC_CAMERAS is set. The
// stored device columns hold list positions, so the tests turn these names into positions with
// devicePosition rather than assuming an order.
const QString W1 = QStringLiteral("Synthetic Webcam 1");
const QString W2 = QStringLiteral("Synthetic Webcam 2");
const QString CARD = QStringLiteral("Synthetic Capture Card");

// Returns -1 when the current list lacks the name. The expected rows turn this number into a
// string and compare it with the stored device column.
int devicePosition(const QString &name)
{
    return int(zvideo::VideoDeviceList().indexOf(name));
}

// Copies the shared CameraActive entries into a list so QTRY_COMPARE can poll them. The
// expectations use "S" for a camera in use, "N" for one that is not, and an empty string where
// nothing was written since the start.
QStringList flags()
{
    return {CameraActive.begin(), CameraActive.end()};
}

// The configuration row as the settings file holds it on disk, booleans as 0/1.
QVariantMap storedRow(const QString &programFolder)
{
    // QSqlDatabase replaces an existing connection of the same name, so each call takes a new name
    // from this counter: the first call gets "stored-row-1", the next "stored-row-2".
    static int opened = 0;
    const QString name = QStringLiteral("stored-row-%1").arg(++opened);
    // Stays empty when the file cannot be opened or row 1 is missing. Every expected key then
    // compares unequal instead of crashing.
    QVariantMap row;
    {
        // The connection and query live only inside this block, so both are gone before
        // removeDatabase runs. A connection still referenced when it is removed leaves Qt warning
        // that it is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Reads the settings file straight from disk, so the test sees what a save committed
        // rather than what the program's dataset holds in memory.
        db.setDatabaseName(QDir(programFolder).filePath(QStringLiteral("ZELMORA_ZODAZADE.db")));
        if (db.open()) {
            QSqlQuery q(db);
            // Field names are upper-cased and values turned into strings, so lookups such as
            // "CAM1_ATIVO" match however the column was created and compare as text like "1".
            if (q.exec(QStringLiteral("SELECT * FROM dbCFG WHERE ID_CFG = 1")) && q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    row[q.record().fieldName(i).toUpper()] = q.value(i).toString();
        }
    }
    // Drops the named connection now that no handle refers to it, so the counter's names do not
    // pile up across calls.
    QSqlDatabase::removeDatabase(name);
    return row;
}

// Picks an item of a list with the keyboard, as an administrator does.
void pick(QComboBox *combo, const QString &text)
{
    // findText matches the whole text, case sensitive. A missing item fails with the list's object
    // name and the wanted text.
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(combo->objectName() + ": " + text));
    // Each press moves one item towards the target, going through the list's own key handling as
    // an administrator's presses would. From index 0 to a target of 2 that is two Down presses.
    // The bound of count+1 presses stops a list that ignores keys, and the compare below then
    // reports where it stopped.
    for (int step = 0; step < combo->count() + 1 && combo->currentIndex() != target; ++step)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), target);
}

// Clicks 8 pixels in from the left edge, level with the middle. The widget's centre can lie past
// the end of the label, where a click does not toggle the button.
void clickRadio(QRadioButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

// Clears the spin edit's inner line edit and types the text. An empty text leaves the box empty,
// which emptyRegisterCameraStoresNothing relies on. The final compare checks that the box reports
// exactly what was typed.
void typeRegisterCamera(const QString &text)
{
    auto *box = FrmCadastro->RxSpinEdit1->findChild<QLineEdit *>();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QCOMPARE(FrmCadastro->RxSpinEdit1->text(), text);
}

} // namespace

// Each test builds its own ConsoleSite over a fresh desk, with the photos in its own temporary
// folder. cleanup destroys the site before the folder, so the program is torn down while the photo
// folder it was set to still exists.
class TestCameraSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ConsoleSite> site;

    // The program over a fresh desk whose configuration row gets `settings`
    // (an SQL SET list naming devices as %W1, %W2, %CARD); logged in unless
    // told not to.
    void start(const QString &settings, const QString &engine = QStringLiteral("sqlite"), bool logIn = true)
    {
        // Each call replaces the previous folder, so photos never carry over between tests.
        folder = std::make_unique<QTemporaryDir>();
        QString sql = QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1'").arg(folder->filePath(QStringLiteral("fotos")));
        // With empty settings only the photo folder is set. For example, "CAM1_ATIVO = 1,
        // CAM1_DISPOSITIVO = %W1" becomes "UPDATE dbCFG SET LOCAL_FOTO = '<tmp>/fotos', CAM1_ATIVO
        // = 1, CAM1_DISPOSITIVO = <W1's position> WHERE ID_CFG = 1;" after withDevicePositions
        // fills in the placeholder.
        if (!settings.isEmpty())
            sql += QStringLiteral(", ") + withDevicePositions(settings);
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors(), true, sql + QStringLiteral(" WHERE ID_CFG = 1;"));
        QVERIFY(ConsoleSite::showMain());
        if (logIn)
            site->login();
    }

    // The program ended and started again over the same files, then logged in.
    void restart()
    {
        // Clearing CameraActive between teardown and creation matters. Without it, old "S" entries
        // would let the QTRY_COMPARE after a restart pass before the new login's cameras have
        // reported.
        program::destroyAll();
        CameraActive.fill(QString());
        program::createAll();
        // The site and its desk are kept, so the new program reads the settings file the previous
        // run saved.
        QVERIFY(ConsoleSite::showMain());
        site->login();
    }

    // The page on view, opened by the administrator's login at its lock.
    static void openPage()
    {
        // The menu opens the register window on the Configuração tab, which stays disabled until
        // the administrator logs in at its lock.
        FrmPrincipal->Configurao1Click();
        QVERIFY(QTest::qWaitForWindowExposed(FrmCadastro));
        QCOMPARE(FrmCadastro->PageControl1->currentWidget(), FrmCadastro->TabSheet7);
        ConsoleSite::logInAdministrator();
        QVERIFY(FrmCadastro->TabSheet7->isEnabled());
    }

    // Reads the row from the desk's program folder, not from the photo folder held by `folder`.
    QVariantMap stored() const { return storedRow(site->desk->folder); }

private slots:
    // Set before any site starts, so the device list the program builds holds the synthetic
    // devices named above.
    void initTestCase() { qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1"); }
    void cleanup()
    {
        site.reset();
        folder.reset();
    }

    void listRules_data();
    void listRules();
    // testdb::engineRows supplies the engine column, so this test and the card-page test run once
    // for each database engine it lists.
    void webcamPagesSavedAreWhatLoginApplies_data() { testdb::engineRows(); }
    void webcamPagesSavedAreWhatLoginApplies();
    void cardPageSavedIsWhatLoginApplies_data() { testdb::engineRows(); }
    void cardPageSavedIsWhatLoginApplies();
    void modeStoredAtOnce();
    void registerCameraOnlyFromItsPages_data();
    void registerCameraOnlyFromItsPages();
    void emptyRegisterCameraStoresNothing_data();
    void emptyRegisterCameraStoresNothing();
    void cardPageLoadKeepsTheStoredCard();
    void deviceListChange();
    void cameraPageTestSavesAndRestarts();
    void cardPageTestStoresNothing();
    void deviceDialogStoresNothing();
};

// Drives FillComboFromList and itemIndex on a bare editable list. A null "typed" value skips
// setEditText; an empty one would still be typed.
void TestCameraSettings::listRules_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("typed"); // null: nothing typed after the fill
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("shown");

    const QStringList sizes{"640x480", "320x240", "1280x720"};
    // Position 2 of three sizes picks "1280x720". Position 3 is past the last index 2, so the next
    // row expects no choice and an empty text.
    QTest::newRow("position chosen") << sizes << 2 << QString() << 2 << "1280x720";
    QTest::newRow("nothing asked") << sizes << -1 << QString() << -1 << "";
    QTest::newRow("position beyond the list") << sizes << 3 << QString() << -1 << "";
    QTest::newRow("empty list") << QStringList() << 0 << QString() << -1 << "";
    QTest::newRow("typed text naming no item") << sizes << 1 << "800x600" << -1 << "800x600";
    // Typed text in other case still counts as naming an item: "synthetic webcam 2" gives index 1,
    // while the text shown stays as typed.
    QTest::newRow("typed text naming an item") << QStringList{W1, W2} << 0 << "synthetic webcam 2" << 1
                                               << "synthetic webcam 2";
}

// The placeholder edit text and an earlier fill with "left over" show that a second fill replaces
// the items and clears old text. The count compare shows that no item is left behind, and the rows
// with "" show that the placeholder is cleared.
void TestCameraSettings::listRules()
{
    QFETCH(QStringList, lines);
    QFETCH(int, position);
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QString, shown);
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("SELECIONE O DISPOSITIVO DE VÍDEO"));
    camerasettings::FillComboFromList(&combo, {QStringLiteral("left over")}, 0);
    camerasettings::FillComboFromList(&combo, lines, position);
    QCOMPARE(combo.count(), lines.size());
    if (!typed.isNull())
        combo.setEditText(typed);
    QCOMPARE(camerasettings::itemIndex(&combo), chosen);
    QCOMPARE(combo.currentText(), shown);
}

void TestCameraSettings::webcamPagesSavedAreWhatLoginApplies()
{
    QFETCH(QString, engine);
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1", engine);
    // QTRY because the flags follow a camera's start asynchronously.
    QTRY_COMPARE(flags(), (QStringList{"S", "", "", ""}));
    openPage();
    TFrmCadastro *f = FrmCadastro;
    QVERIFY(f->PageControl3->isVisible());
    QCOMPARE(f->cboVideoDevices1->currentText(), W1);

    // Camera 1: the card's third input as a single picture, PAL-N, 320x240.
    pick(f->cboVideoDevices1, CARD);
    // Each list is stored as a position in it: "Composite 3" becomes CAM1_ENTRADA 2, "320x240"
    // CAM1_TAMANHO 2, "YUYV" CAM1_SUBTYPE 1 and "PAL-N" CAM1_FORMATO 2, as the expected row below
    // shows.
    pick(f->cboVideoInputs1, QStringLiteral("Composite 3"));
    pick(f->cboVideoSizes1, QStringLiteral("320x240"));
    pick(f->cboVideoSubtypes1, QStringLiteral("YUYV"));
    pick(f->cboAnalogVideoStandard1, QStringLiteral("PAL-N"));
    // Camera page 1 owns the register camera box, so this 2 lands in CAMERAS and later chooses
    // camera 2's settings for the portrait camera.
    typeRegisterCamera(QStringLiteral("2"));
    QTest::mouseClick(f->btSalvar1, Qt::LeftButton);
    // Camera 2: webcam 2, 1280x720 MJPG; camera 3 set but not in use.
    f->PageControl3->setCurrentWidget(f->pnCam2);
    f->btCam_Ativo2->setChecked(true);
    pick(f->cboVideoDevices2, W2);
    pick(f->cboVideoSizes2, QStringLiteral("1280x720"));
    pick(f->cboVideoSubtypes2, QStringLiteral("MJPG"));
    QTest::mouseClick(f->btSalvar2, Qt::LeftButton);
    // Camera 3's in-use box is left unchecked. Its device and four-input choice are still stored,
    // with CAM3_ATIVO 0.
    f->PageControl3->setCurrentWidget(f->pnCam3);
    pick(f->cboVideoDevices3, W1);
    f->bt4Inputs3->setChecked(true);
    QTest::mouseClick(f->btSalvar3, Qt::LeftButton);
    // Each page's save ends the edit, leaving the dataset in Browse with nothing pending.
    QCOMPARE(DM->dbCFG->state(), zdb::DataSetState::Browse);

    QVariantMap row = stored();
    // DISPOSITIVO 0 is the webcam mode. CAM4_ATIVO stays 0 because page 4 was never saved.
    const QVariantMap expected{
        {"DISPOSITIVO", "0"},      {"CAMERAS", "2"},
        {"CAM1_ATIVO", "1"},       {"CAM1_DISPOSITIVO", QString::number(devicePosition(CARD))},
        {"CAM1_ENTRADA", "2"},     {"CAM1_TAMANHO", "2"},
        {"CAM1_SUBTYPE", "1"},     {"CAM1_FORMATO", "2"},
        {"CAM1_4IMPUTS", "0"},     {"CAM2_ATIVO", "1"},
        {"CAM2_DISPOSITIVO", QString::number(devicePosition(W2))},
        {"CAM2_ENTRADA", "0"},     {"CAM2_TAMANHO", "2"},
        {"CAM2_SUBTYPE", "1"},     {"CAM2_FORMATO", "-1"}, // a webcam has no analog standard
        {"CAM3_ATIVO", "0"},       {"CAM3_DISPOSITIVO", QString::number(devicePosition(W1))},
        {"CAM3_4IMPUTS", "1"},     {"CAM4_ATIVO", "0"}};
    // Only the listed columns are checked; others may hold anything.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(row.value(it.key()) == it.value(),
                 qPrintable(it.key() + ": " + row.value(it.key()).toString() + " != " + it.value().toString()));

    restart();
    TFrmPrincipal *w = FrmPrincipal;
    // Cameras 1 and 2 run after the new login; camera 3 stays off because its row marks it not in
    // use.
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "", ""}));
    const struct {
        CameraView *view;
        QString device;
        int input, size, subtype, standard;
        QSize frame;
    } want[] = {{w->Camera1, CARD, 2, 2, 1, 2, {320, 240}}, {w->Camera2, W2, 0, 2, 1, -1, {1280, 720}}};
    for (const auto &c : want) {
        QCOMPARE(zvideo::VideoDeviceList().value(c.view->VideoDevice()), c.device);
        QCOMPARE(c.view->VideoInput(), c.input);
        QCOMPARE(c.view->VideoSize(), c.size);
        QCOMPARE(c.view->VideoSubtype(), c.subtype);
        QCOMPARE(c.view->AnalogStandardIndex(), c.standard);
        // Neither camera had four inputs chosen, so neither is multiplexed.
        QCOMPARE(c.view->MultiplexedRole(), int(zvideo::mr_NotMultiplexed));
        QTRY_COMPARE(c.view->currentFrame().size(), c.frame);
    }
    QVERIFY(!w->Camera3->isPreviewing());
    // The register camera number chose camera 2's settings for the portrait camera.
    CameraView *cad = FrmCadastro->CameraCad;
    QCOMPARE(zvideo::VideoDeviceList().value(cad->VideoDevice()), W2);
    QCOMPARE(cad->VideoSize(), 2);
    QCOMPARE(cad->VideoSubtype(), 1);

    // Loaded again, each list chooses what was saved from it.
    openPage();
    // restart recreated the forms, so the old pointer is taken again.
    f = FrmCadastro;
    QCOMPARE(f->btDispositivoWebCam->isChecked(), true);
    QCOMPARE(f->cboVideoDevices1->currentText(), CARD);
    QCOMPARE(f->cboVideoInputs1->currentText(), QStringLiteral("Composite 3"));
    QCOMPARE(f->cboVideoSizes1->currentText(), QStringLiteral("320x240"));
    QCOMPARE(f->cboVideoSubtypes1->currentText(), QStringLiteral("YUYV"));
    QCOMPARE(f->cboAnalogVideoStandard1->currentText(), QStringLiteral("PAL-N"));
    QCOMPARE(f->RxSpinEdit1->text(), QStringLiteral("2"));
    QVERIFY(f->btCam_Ativo1->isChecked());
    QVERIFY(!f->bt4Inputs1->isChecked());
    f->PageControl3->setCurrentWidget(f->pnCam3);
    QCOMPARE(f->cboVideoDevices3->currentText(), W1);
    QVERIFY(f->bt4Inputs3->isChecked());
    QVERIFY(!f->btCam_Ativo3->isChecked());
}

void TestCameraSettings::cardPageSavedIsWhatLoginApplies()
{
    QFETCH(QString, engine);
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1", engine);
    QTRY_COMPARE(flags(), (QStringList{"S", "", "", ""}));
    openPage();
    TFrmCadastro *f = FrmCadastro;
    clickRadio(f->btDispositivoPlaca);
    QVERIFY(!f->PageControl3->isVisible());
    QVERIFY(f->GroupBox8->isVisible());

    pick(f->cboVideoDevices, CARD);
    // The card offers four inputs, one for each console cell.
    QCOMPARE(f->cboVideoInputs->count(), 4);
    pick(f->cboVideoInputs, QStringLiteral("Composite 2"));
    pick(f->cboVideoSizes, QStringLiteral("640x480"));
    pick(f->cboVideoSubtypes, QStringLiteral("UYVY"));
    pick(f->cboAnalogVideoStandard, QStringLiteral("NTSC-M"));
    f->btCam_Ativo->setChecked(true);
    f->btCam_Ativo12->setChecked(true);
    f->btCam_Ativo13->setChecked(false);
    f->btCam_Ativo14->setChecked(true);
    // The capture-card page also owns the register camera box, so this 4 reaches CAMERAS.
    typeRegisterCamera(QStringLiteral("4"));
    QTest::mouseClick(f->btSalvar, Qt::LeftButton);

    QVariantMap row = stored();
    // DISPOSITIVO 1 is the card mode. The lists are stored as positions: "Composite 2" gives 1,
    // "640x480" 1, "UYVY" 0 and "NTSC-M" 1.
    QCOMPARE(row.value("DISPOSITIVO"), QVariant("1"));
    QCOMPARE(row.value("CAMERAS"), QVariant("4"));
    QCOMPARE(row.value("CAM1_DISPOSITIVO"), QVariant(QString::number(devicePosition(CARD))));
    QCOMPARE(row.value("CAM1_ENTRADA"), QVariant("1"));
    QCOMPARE(row.value("CAM1_TAMANHO"), QVariant("1"));
    QCOMPARE(row.value("CAM1_SUBTYPE"), QVariant("0"));
    QCOMPARE(row.value("CAM1_FORMATO"), QVariant("1"));
    const QStringList inUse{row.value("CAM1_ATIVO").toString(), row.value("CAM2_ATIVO").toString(),
                            row.value("CAM3_ATIVO").toString(), row.value("CAM4_ATIVO").toString()};
    // The four in-use boxes map in order to CAM1_ATIVO through CAM4_ATIVO.
    QCOMPARE(inUse, (QStringList{"1", "1", "0", "1"}));

    restart();
    TFrmPrincipal *w = FrmPrincipal;
    CameraView *master = w->CameraMaster;
    QTRY_VERIFY(master->isPreviewing());
    // In card mode the master view runs the card, and the flags follow the stored in-use columns:
    // 1, 1, 0, 1 gives S, S, N, S.
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "N", "S"}));
    QCOMPARE(zvideo::VideoDeviceList().value(master->VideoDevice()), CARD);
    QCOMPARE(master->VideoInput(), 1);
    QCOMPARE(master->VideoSize(), 1);
    QCOMPARE(master->VideoSubtype(), 0);
    // The standard is compared by its name in the master's own standard list.
    QCOMPARE(master->AnalogStandardList().value(master->AnalogStandardIndex()), QStringLiteral("NTSC-M"));
    // Every console cell shows frames at the stored 640x480.
    for (CameraView *slave : {w->Camera1, w->Camera2, w->Camera3, w->Camera4})
        QTRY_COMPARE(slave->currentFrame().size(), QSize(640, 480));

    openPage();
    f = FrmCadastro;
    QVERIFY(!f->PageControl3->isVisible());
    QVERIFY(f->btDispositivoPlaca->isChecked());
    QCOMPARE(f->cboVideoDevices->currentText(), CARD);
    QCOMPARE(f->cboVideoInputs->currentText(), QStringLiteral("Composite 2"));
    QCOMPARE(f->cboVideoSizes->currentText(), QStringLiteral("640x480"));
    QCOMPARE(f->cboVideoSubtypes->currentText(), QStringLiteral("UYVY"));
    QCOMPARE(f->cboAnalogVideoStandard->currentText(), QStringLiteral("NTSC-M"));
    QCOMPARE(f->RxSpinEdit1->text(), QStringLiteral("4"));
    QVERIFY(f->btCam_Ativo14->isChecked());
    QVERIFY(!f->btCam_Ativo13->isChecked());
}

void TestCameraSettings::modeStoredAtOnce()
{
    // Started without the doorman login; openPage still performs the administrator's login.
    start("DISPOSITIVO = 1, CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1", QStringLiteral("sqlite"), false);
    openPage();
    TFrmCadastro *f = FrmCadastro;
    QVERIFY(f->btDispositivoPlaca->isChecked());
    QVERIFY(!f->PageControl3->isVisible());

    // A change of the general fields still pending is stored with the mode.
    f->DBEdit48->selectAll();
    // Typing into the general field puts the row into Edit before the mode changes.
    QTest::keyClicks(f->DBEdit48, QStringLiteral("EDIFÍCIO AURORA"));
    QCOMPARE(DM->dbCFG->state(), zdb::DataSetState::Edit);
    // Choosing the mode posts the pending edit together with DISPOSITIVO, so both are on disk and
    // the dataset is back in Browse.
    clickRadio(f->btDispositivoWebCam);
    QCOMPARE(stored().value("DISPOSITIVO"), QVariant("0"));
    QCOMPARE(stored().value("EMPRESA"), QVariant("EDIFÍCIO AURORA"));
    QCOMPARE(DM->dbCFG->state(), zdb::DataSetState::Browse);
    QVERIFY(f->PageControl3->isVisible());
    // The webcam mode opens on camera page 1, filled from the stored CAM1 columns.
    QCOMPARE(f->PageControl3->currentWidget(), f->pnCam1);
    QCOMPARE(f->cboVideoDevices1->currentText(), W1);

    // Each click stores the mode at once: 1 for the card, 0 again for the webcams.
    clickRadio(f->btDispositivoPlaca);
    QCOMPARE(stored().value("DISPOSITIVO"), QVariant("1"));
    QVERIFY(!f->PageControl3->isVisible());
    clickRadio(f->btDispositivoWebCam);
    QCOMPARE(stored().value("DISPOSITIVO"), QVariant("0"));

    // Nothing else saved: the next login runs the webcams from the camera columns.
    restart();
    // Only camera 1 runs after the restart, and the master stays off, because the stored mode is
    // the webcam one.
    QTRY_COMPARE(flags(), (QStringList{"S", "", "", ""}));
    QCOMPARE(zvideo::VideoDeviceList().value(FrmPrincipal->Camera1->VideoDevice()), W1);
    QVERIFY(!FrmPrincipal->CameraMaster->isPreviewing());
}

void TestCameraSettings::registerCameraOnlyFromItsPages_data()
{
    // The expected CAMERAS value: camera page 1 and the card page write the typed 3; pages 2 to 4
    // leave the 1 that start stored.
    QTest::addColumn<int>("page"); // camera page 1 to 4, 0 for the capture-card page
    QTest::addColumn<QString>("cameras");
    QTest::newRow("camera page 1") << 1 << "3";
    QTest::newRow("camera page 2") << 2 << "1";
    QTest::newRow("camera page 3") << 3 << "1";
    QTest::newRow("camera page 4") << 4 << "1";
    QTest::newRow("capture-card page") << 0 << "3";
}

void TestCameraSettings::registerCameraOnlyFromItsPages()
{
    QFETCH(int, page);
    QFETCH(QString, cameras);
    // The card page shows only in card mode, so that row also stores DISPOSITIVO 1 and the card as
    // camera 1's device.
    start(page == 0 ? "DISPOSITIVO = 1, CAMERAS = 1, CAM1_DISPOSITIVO = %CARD" : "CAMERAS = 1", QStringLiteral("sqlite"),
          false);
    openPage();
    TFrmCadastro *f = FrmCadastro;
    QCheckBox *inUse = f->btCam_Ativo;
    QPushButton *save = f->btSalvar;
    // Page 0 keeps the capture-card page's box and save button chosen above.
    if (page > 0) {
        QWidget *pages[] = {f->pnCam1, f->pnCam2, f->pnCam3, f->pnCam4};
        QCheckBox *boxes[] = {f->btCam_Ativo1, f->btCam_Ativo2, f->btCam_Ativo3, f->btCam_Ativo4};
        QPushButton *buttons[] = {f->btSalvar1, f->btSalvar2, f->btSalvar3, f->btSalvar4};
        f->PageControl3->setCurrentWidget(pages[page - 1]);
        inUse = boxes[page - 1];
        save = buttons[page - 1];
    }
    typeRegisterCamera(QStringLiteral("3"));
    inUse->setChecked(true);
    QTest::mouseClick(save, Qt::LeftButton);
    const QVariantMap row = stored();
    QCOMPARE(row.value("CAMERAS"), QVariant(cameras));
    // The card page's in-use box is stored in CAM1_ATIVO, hence qMax: page 0 checks CAM1_ATIVO.
    QCOMPARE(row.value(QStringLiteral("CAM%1_ATIVO").arg(qMax(page, 1))), QVariant("1"));
    // No page's save changes the mode.
    QCOMPARE(row.value("DISPOSITIVO"), QVariant(page == 0 ? "1" : "0"));
}

void TestCameraSettings::emptyRegisterCameraStoresNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("card");
    QTest::newRow("camera page 1, save") << "btSalvar1" << false;
    QTest::newRow("camera page 1, test") << "btTeste1" << false;
    QTest::newRow("capture-card page, save") << "btSalvar" << true;
}

void TestCameraSettings::emptyRegisterCameraStoresNothing()
{
    QFETCH(QString, button);
    QFETCH(bool, card);
    // For the card row this builds "DISPOSITIVO = 1, CAMERAS = 2, CAM1_DISPOSITIVO = %W1,
    // CAM1_TAMANHO = 0". Size 0 makes the 320x240 pick below a visible change if anything were
    // stored.
    start(QStringLiteral("%1CAMERAS = 2, CAM1_DISPOSITIVO = %W1, CAM1_TAMANHO = 0")
              .arg(card ? QStringLiteral("DISPOSITIVO = 1, ") : QString()),
          QStringLiteral("sqlite"), false);
    const QVariantMap before = stored();
    openPage();
    TFrmCadastro *f = FrmCadastro;
    (card ? f->btCam_Ativo : f->btCam_Ativo1)->setChecked(true);
    pick(card ? f->cboVideoSizes : f->cboVideoSizes1, QStringLiteral("320x240"));
    typeRegisterCamera(QString());
    // The button is found by its object name from the data row.
    QTest::mouseClick(f->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(DM->dbCFG->state(), zdb::DataSetState::Browse);
    // With the register camera box empty, none of the changes (size, in-use box, camera number)
    // reach the file, and no edit is left open.
    QCOMPARE(stored(), before);

    // A later save of the row's general fields stores only those.
    f->DBNavigator7->click(zui::NavButton::Edit);
    f->DBEdit48->setFocus();
    f->DBEdit48->selectAll();
    QTest::keyClicks(f->DBEdit48, QStringLiteral("EDIFÍCIO AURORA"));
    f->DBNavigator7->click(zui::NavButton::Post);
    QVariantMap after = stored();
    // take removes EMPRESA, so the remaining columns must match the earlier row. The size and
    // in-use changes from the refused save are not carried into this post.
    QCOMPARE(after.take("EMPRESA"), QVariant("EDIFÍCIO AURORA"));
    QVariantMap unchanged = before;
    unchanged.remove("EMPRESA");
    QCOMPARE(after, unchanged);
}

void TestCameraSettings::cardPageLoadKeepsTheStoredCard()
{
    // The card is not the first device of the list; its stored settings must
    // survive a load followed by a save.
    QVERIFY(devicePosition(CARD) > 0);
    // Stored input 3, size 2 and standard 2 are expected back as "Composite 4", "320x240" and
    // "PAL-N" when the page loads.
    start("DISPOSITIVO = 1, CAMERAS = 2, CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %CARD, CAM1_ENTRADA = 3,"
          " CAM1_TAMANHO = 2, CAM1_SUBTYPE = 1, CAM1_FORMATO = 2");
    // QTRY because the master starts asynchronously after the login.
    QTRY_VERIFY(FrmPrincipal->CameraMaster->isPreviewing());
    // The flags follow the card's start through events of their own.
    QTRY_COMPARE(flags(), (QStringList{"S", "N", "N", "N"}));
    const QVariantMap before = stored();
    openPage();
    TFrmCadastro *f = FrmCadastro;
    QCOMPARE(zvideo::VideoDeviceList().value(FrmPrincipal->CameraMaster->VideoDevice()), CARD);
    QCOMPARE(f->cboVideoInputs->currentText(), QStringLiteral("Composite 4"));
    QCOMPARE(f->cboVideoSizes->currentText(), QStringLiteral("320x240"));
    QCOMPARE(f->cboAnalogVideoStandard->currentText(), QStringLiteral("PAL-N"));
    // A save with nothing changed must write back exactly what the load read.
    QTest::mouseClick(f->btSalvar, Qt::LeftButton);
    QCOMPARE(stored(), before);
    // The running card was neither switched away nor stopped.
    QVERIFY(FrmPrincipal->CameraMaster->isPreviewing());
    QCOMPARE(flags(), (QStringList{"S", "N", "N", "N"}));
}

void TestCameraSettings::deviceListChange()
{
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1");
    QTRY_COMPARE(flags(), (QStringList{"S", "", "", ""}));
    openPage();
    TFrmCadastro *f = FrmCadastro;
    CameraView *camera = FrmPrincipal->Camera1;

    // Text that names no device leaves the camera without one, and its lists empty.
    f->cboVideoDevices1->lineEdit()->selectAll();
    // Text naming no device takes the camera's device away at once; the flag only turns to "N"
    // after, hence QTRY below.
    QTest::keyClicks(f->cboVideoDevices1->lineEdit(), QStringLiteral("nenhum"));
    QCOMPARE(camera->VideoDevice(), -1);
    QTRY_COMPARE(flags(), (QStringList{"N", "", "", ""}));
    for (QComboBox *list : {f->cboVideoInputs1, f->cboVideoSizes1, f->cboVideoSubtypes1, f->cboAnalogVideoStandard1})
        QCOMPARE(list->count(), 0);

    // Another device: the lists show what it offers, with the camera's own choices.
    pick(f->cboVideoDevices1, CARD);
    // Picking a device applies it to the live camera immediately, without saving.
    QCOMPARE(zvideo::VideoDeviceList().value(camera->VideoDevice()), CARD);
    const QStringList inputs{"Composite 1", "Composite 2", "Composite 3", "Composite 4"};
    QStringList shown;
    for (int i = 0; i < f->cboVideoInputs1->count(); ++i)
        shown << f->cboVideoInputs1->itemText(i);
    QCOMPARE(shown, inputs);
    // The input list follows the input the camera chose for itself.
    QCOMPARE(f->cboVideoInputs1->currentIndex(), camera->VideoInput());
    // These are the card's own choices as the camera made them, not the stored ones.
    QCOMPARE(f->cboVideoSizes1->currentText(), QStringLiteral("720x480"));
    QCOMPARE(f->cboAnalogVideoStandard1->currentText(), QStringLiteral("PAL-M"));
    // Nothing is stored by a change of the list.
    QCOMPARE(stored().value("CAM1_DISPOSITIVO"), QVariant(QString::number(devicePosition(W1))));
}

void TestCameraSettings::cameraPageTestSavesAndRestarts()
{
    // The card serves as an ordinary camera on camera page 1, with its default 720x480 frames.
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %CARD");
    CameraView *camera = FrmPrincipal->Camera1;
    QTRY_COMPARE(flags(), (QStringList{"S", "", "", ""}));
    QTRY_COMPARE(camera->currentFrame().size(), QSize(720, 480));
    openPage();
    TFrmCadastro *f = FrmCadastro;
    pick(f->cboVideoSizes1, QStringLiteral("320x240"));
    f->bt4Inputs1->setChecked(true);
    // The spies are attached before the click so they catch the camera's stop and restart.
    QSignalSpy stopped(camera, &CameraView::OnInactive);
    QSignalSpy started(camera, &CameraView::OnPreviewStarted);
    QTest::mouseClick(f->btTeste1, Qt::LeftButton);

    // The test button stores the page's choices first: 320x240 as size 2 and the four-input box as
    // 1.
    QCOMPARE(stored().value("CAM1_TAMANHO"), QVariant("2"));
    QCOMPARE(stored().value("CAM1_4IMPUTS"), QVariant("1"));
    // Exactly one stop and one start: the test restarts the camera once.
    QTRY_COMPARE(stopped.count(), 1);
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(flags(), (QStringList{"S", "", "", ""}));
    // Four inputs turn the camera into a four-picture mosaic, now at 320x240.
    QCOMPARE(camera->MultiplexedRole(), int(zvideo::mr_MultiplexedMosaic4));
    QTRY_COMPARE(camera->currentFrame().size(), QSize(320, 240));
}

void TestCameraSettings::cardPageTestStoresNothing()
{
    // Two webcams running in webcam mode before the card page is tried.
    start("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2");
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "", ""}));
    openPage();
    TFrmCadastro *f = FrmCadastro;
    clickRadio(f->btDispositivoPlaca);
    pick(f->cboVideoDevices, CARD);
    pick(f->cboVideoSizes, QStringLiteral("320x240"));
    const QVariantMap before = stored();
    // The test button starts the card on the master without saving anything.
    QTest::mouseClick(f->btTeste, Qt::LeftButton);

    QCOMPARE(stored(), before);
    CameraView *master = w->CameraMaster;
    QCOMPARE(zvideo::VideoDeviceList().value(master->VideoDevice()), CARD);
    // Size 0 shows the 320x240 picked in the list was not applied.
    QCOMPARE(master->VideoSize(), 0); // the lists were not applied
    QTRY_VERIFY(master->isPreviewing());
    const QList<CameraView *> views{w->Camera1, w->Camera2, w->Camera3, w->Camera4};
    // Each console cell has no device of its own; it is a slave bound by its slot to the master's
    // mosaic and shows the card's 720x480 frames.
    for (int slot = 0; slot < 4; ++slot) {
        CameraView *v = views[slot];
        QCOMPARE(v->VideoDevice(), -1);
        QCOMPARE(v->MultiplexedRole(), int(zvideo::mr_MultiplexedSlave));
        QCOMPARE(master->MosaicSlotBinding(slot), v->GrabberInstanceId());
        QTRY_COMPARE(v->currentFrame().size(), QSize(720, 480));
    }
    // The inputs in use are those the row marks.
    QTRY_COMPARE(flags(), (QStringList{"S", "S", "N", "N"}));
}

void TestCameraSettings::deviceDialogStoresNothing()
{
    start("CAM1_DISPOSITIVO = %W1", QStringLiteral("sqlite"), false);
    openPage();
    const QVariantMap before = stored();
    QString title;
    // The click opens a modal dialog whose event loop blocks the test. This zero-delay timer fires
    // inside that loop, waits for the dialog, records its title and accepts it, so the click can
    // return.
    QTimer::singleShot(0, [&title] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto *dialog = qobject_cast<zvideo::DeviceSettingsWindow *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        dialog->accept();
    });
    QTest::mouseClick(FrmCadastro->btnDeviceDialog1, Qt::LeftButton);
    // The title names the device chosen on camera page 1.
    QCOMPARE(title, QStringLiteral("Propriedades - Synthetic Webcam 1"));
    // Accepting the device dialog stores nothing and leaves no edit open.
    QCOMPARE(stored(), before);
    QCOMPARE(DM->dbCFG->state(), zdb::DataSetState::Browse);
}

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCameraSettings)
#include "tst_registers_camerasettings.moc"
