// The visit road at the console: the lists and their photos, the check-in
// with its forecast panel and the check-out, walked in the real window with
// synthetic cameras running, on both engines.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/passwords.h"
#include "data/sharedstate.h"
#include "platform/db/dataset.h"
#include "platform/db/moment.h"
#include "platform/ui/statuslight.h"
#include "platform/video/cameraview.h"
#include "platform/video/synthetic.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString withPositions(QString text)
{
    const QStringList devices = zvideo::VideoDeviceList();
    return text.replace(QStringLiteral("%W1"), QString::number(devices.indexOf("Synthetic Webcam 1")))
        .replace(QStringLiteral("%W2"), QString::number(devices.indexOf("Synthetic Webcam 2")));
}

// Storage text of a moment as both engines take it in a statement.
QString sqlMoment(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// One row read from the database itself, not from a dataset's snapshot.
struct Row {
    std::unique_ptr<zdb::Query> q;
    explicit Row(const QString &sql)
    {
        q = std::make_unique<zdb::Query>(DM->dbVISITA->connection());
        q->sql() << sql;
        q->open();
    }
    bool found() const { return !q->isEmpty(); }
    QString text(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->asString(); }
    QVariant value(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->value(); }
    QDateTime moment(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->asDateTime(); }
};

int count(const QString &sql) { return Row(sql).value("N").toInt(); }

bool wholeJpeg(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9") && !QImage::fromData(bytes).isNull();
}

void key(int k, Qt::KeyboardModifiers mods = Qt::ControlModifier) { QTest::keyClick(FrmPrincipal, Qt::Key(k), mods); }

} // namespace

class TestConsoleVisits : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ConsoleSite> site;
    QString photos, mainPicture;
    QDateTime t0; // the desk's clock at the start of a case

    static void engineRows()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &e : testdb::engines())
            QTest::newRow(qPrintable(e)) << e;
    }

    // The program over the sample visitors, three destinations, a second
    // doorman, a main picture, the photo folder in a temporary folder;
    // cameras as `cameras` says; logged in.
    void start(const QString &engine, const QString &extraSql = {}, const QString &cameras = {})
    {
        t0 = QDateTime(QDate::currentDate(), QTime(10, 0, 0));
        zdb::setClockOverride(t0);
        folder = std::make_unique<QTemporaryDir>();
        photos = folder->filePath(QStringLiteral("fotos"));
        QDir().mkpath(photos);
        mainPicture = folder->filePath(QStringLiteral("principal.png"));
        QImage logo(10, 10, QImage::Format_RGB32);
        logo.fill(Qt::red);
        logo.save(mainPicture);
        QString cfg = QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1', LOCAL_PRINCIPAL = '%2'").arg(photos, mainPicture);
        if (!cameras.isEmpty())
            cfg += QStringLiteral(", ") + withPositions(cameras);
        const QString fresh = sqlMoment(t0.addDays(-1));
        const QString sql =
            sampleVisitors() +
            QStringLiteral("INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 202', 'SRA. LIMA'),"
                           " ('SALA 3', 'DR. REIS');"
                           "INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA, ATIVO, PERIODO) VALUES ('SEGUNDO', 'SEGUNDO', '%1', TRUE, 1);"
                           "UPDATE dbVISITANTE SET DATA_ALTERADO = '%2', AP_VISITA = '2, 3' WHERE ID_VISITANTE = 1;"
                           "UPDATE dbVISITANTE SET DATA_ALTERADO = '%2' WHERE ID_VISITANTE <> 1;")
                .arg(passwords::hash(QStringLiteral("senha2")), fresh) +
            extraSql;
        site = std::make_unique<ConsoleSite>(engine, sql, true, cfg + QStringLiteral(" WHERE ID_CFG = 1;"));
        QVERIFY(ConsoleSite::showMain());
        site->login();
        QVERIFY(!FrmPrincipal->suiImagePanel2->isVisibleTo(FrmPrincipal));
    }

    // Filters the search grid by name as the doorman types it.
    static void filterByName(const QString &name, const QString &expectedId)
    {
        FrmPrincipal->Edit3->setText(name);
        QTest::keyClick(FrmPrincipal->Edit3, Qt::Key_Return);
        QTRY_COMPARE(FrmPrincipal->DBEdit1->text(), expectedId);
        QTRY_COMPARE(LastSelectedVisitorId, expectedId);
    }

    // Ctrl+E with or without the buttons panel, through the handler the key runs.
    static void entry() { FrmPrincipal->suiButton9Click(); }

    static QString lastVisitId() { return Row(QStringLiteral("SELECT MAX(ID_VISITA) AS N FROM dbVISITA")).text("N"); }

private slots:
    void initTestCase() { qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1"); }
    void cleanup()
    {
        site.reset();
        folder.reset();
        zdb::setClockOverride(std::nullopt);
    }

    void wholeRoad_data() { engineRows(); }
    void wholeRoad();
};

void TestConsoleVisits::wholeRoad()
{
    QFETCH(QString, engine);
    // Yesterday's visit of the same visitor, closed.
    const QString yesterday = QStringLiteral(
        "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, ENTRADA, SAIDA)"
        " VALUES (1, 1, 1, 1, 1, '%1', '%1', '%2');");
    const QDateTime day = QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0));
    start(engine, yesterday.arg(sqlMoment(day), sqlMoment(day.addSecs(600))), QStringLiteral("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2"));
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE((QStringList{CameraActive[0], CameraActive[1]}), (QStringList{"S", "S"}));
    QTRY_VERIFY(w->Panel5->isVisibleTo(w));

    filterByName(QStringLiteral("joão"), QStringLiteral("1"));
    // No portrait file: the main picture stands in for it.
    QCOMPARE(w->Label11->text(), QStringLiteral("1 - IMAGEM DO FILTRO DE VISITANTE"));
    QCOMPARE(w->suiImagePanel1->picture().size(), QSize(10, 10));
    QCOMPARE(DM->dbVISITANTE->fieldByName("ID_VISITANTE")->asString(), QStringLiteral("1"));

    key(Qt::Key_E);
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    QVERIFY(w->DBEdit5->text().isEmpty());
    QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
    // The default forecast, then "2 Horas" clicked a minute later counts from the click.
    QCOMPARE(w->Panel8->text(), zdb::dateTimeText(t0.addSecs(8 * 3600)));
    zdb::setClockOverride(t0.addSecs(60));
    QTest::mouseClick(w->Button4, Qt::LeftButton);
    const QString forecast = zdb::dateTimeText(t0.addSecs(60 + 2 * 3600));
    QCOMPARE(w->Panel8->text(), forecast);
    // The authorised destinations 2 and 3; the doorman takes the second.
    QCOMPARE(DM->dbDESTINOS->recordCount(), 2);
    DM->dbDESTINOS->next();
    QCOMPARE(w->DBEdit6->text(), QStringLiteral("3"));
    QVERIFY(w->Button6->isVisibleTo(w->Panel6));
    // Letters typed in the badge box are dropped.
    QTest::keyClicks(w->Edit11, QStringLiteral("4x2"));
    QCOMPARE(w->Edit11->text(), QStringLiteral("42"));
    QVERIFY(w->Led->lit());
    key(Qt::Key_C);

    QVERIFY(!w->Panel6->isVisibleTo(w));
    QVERIFY(w->Edit11->text().isEmpty());
    QVERIFY(site->boxes.isEmpty());
    const QString id = lastVisitId();
    QVERIFY(!id.isEmpty());
    {
        Row v(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id);
        QCOMPARE(v.text("ID_VISITANTE"), QStringLiteral("1"));
        QCOMPARE(v.text("ID_LOCAL"), QStringLiteral("1"));
        QCOMPARE(v.text("ZODAZADEABRIU"), QStringLiteral("1"));
        QCOMPARE(v.text("ZODAZADEFECHOU"), QStringLiteral("1"));
        QCOMPARE(v.moment("DATA"), t0);
        QCOMPARE(v.moment("ENTRADA"), t0);
        QCOMPARE(zdb::dateTimeText(v.moment("SAIDA_P")), forecast);
        QCOMPARE(v.text("ID_DESTINO"), QStringLiteral("3"));
        QVERIFY(v.value("SAIDA").isNull());
        QVERIFY(v.value("TEMPO_V").isNull());
        QCOMPARE(v.value("ATRASO").toBool(), false);
        Row who(QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = 1"));
        QCOMPARE(who.text("CRACHA"), QStringLiteral("42"));
        QCOMPARE(who.moment("DATA_ALTERADO"), t0.addSecs(60));
        QCOMPARE(who.text("ID_ALTERADO"), QStringLiteral("1"));
    }
    QVERIFY(wholeJpeg(photos + "/E" + id + ".jpg"));
    QVERIFY(wholeJpeg(photos + "/E" + id + "-2.jpg"));
    QCOMPARE(QDir(photos).entryList(QDir::Files).size(), 2);
    // Lists refreshed, search grid back on the visitor.
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
    QCOMPARE(DM->dbFILTRO->fieldByName("CRACHA")->asString(), QStringLiteral("42"));
    QCOMPARE(w->DBEdit2->text(), id);
    QCOMPARE(w->DBEdit3->text(), id);
    QCOMPARE(DM->dbULTIMAS->recordCount(), 1);
    QCOMPARE(w->DBEdit4->text(), id);

    // The saved visit stays the current one, so the period page's timer has
    // nothing to load; the exit button is offered for it.
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    QCOMPARE(w->DBEdit5->text(), id);
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    // The doorman picks yesterday's visit, then the new one, in "Visitas".
    w->PageControl1->setCurrentIndex(0);
    QCOMPARE(DM->dbVISITAS->recordCount(), 2);
    DM->dbVISITAS->next();
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    QTRY_VERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
    for (zui::ImagePanel *p : {w->suiImagePanel3, w->suiImagePanel4, w->suiImagePanel5, w->suiImagePanel8})
        QCOMPARE(p->picture().size(), QSize(10, 10)); // no photos of it: the main picture
    DM->dbVISITAS->first();
    QTRY_COMPARE(w->DBEdit5->text(), id);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    QCOMPARE(w->suiImagePanel3->picture(), QImage(photos + "/E" + id + ".jpg"));
    QCOMPARE(w->suiImagePanel5->picture(), QImage(photos + "/E" + id + "-2.jpg"));
    for (zui::ImagePanel *exitOrUnused : {w->suiImagePanel4, w->suiImagePanel8, w->suiImagePanel6, w->suiImagePanel7})
        QCOMPARE(exitOrUnused->picture().size(), QSize(10, 10));

    // The exit is recorded by another doorman, from "Visitantes no local".
    w->Logout1Click();
    site->login(QStringLiteral("SEGUNDO"), QStringLiteral("senha2"));
    QVERIFY(!w->suiImagePanel2->isVisibleTo(w));
    QTRY_VERIFY(w->Panel5->isVisibleTo(w));
    w->PageControl1->setCurrentIndex(1);
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 1);
    QTRY_COMPARE(w->DBEdit5->text(), id);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    const QDateTime out = t0.addSecs(60 + 2 * 3600 + 5);
    zdb::setClockOverride(out);
    key(Qt::Key_S);

    {
        Row v(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id);
        QCOMPARE(v.moment("SAIDA"), out);
        QCOMPARE(v.text("ZODAZADEABRIU"), QStringLiteral("1"));
        QCOMPARE(v.text("ZODAZADEFECHOU"), QStringLiteral("2"));
        QCOMPARE(v.moment("TEMPO_V"), QDateTime(QDate(1899, 12, 30), QTime(2, 1, 5)));
        QCOMPARE(v.value("ATRASO").toBool(), true);
        Row who(QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = 1"));
        QVERIFY(who.value("CRACHA").isNull());
        QCOMPARE(who.moment("DATA_ALTERADO"), out);
        QCOMPARE(who.text("ID_ALTERADO"), QStringLiteral("2"));
    }
    QVERIFY(wholeJpeg(photos + "/S" + id + ".jpg"));
    QVERIFY(wholeJpeg(photos + "/S" + id + "-2.jpg"));
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 0);
    QCOMPARE(DM->dbVISITAS->fieldByName("SAIDA")->asDateTime(), out);
    QCOMPARE(DM->dbVISITAS->fieldByName("TEMPO_V")->displayText(), QStringLiteral(" 02:01"));
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
    QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
    // On the visitor's own list the closed visit's exit photos show.
    w->PageControl1->setCurrentIndex(0);
    QTRY_COMPARE(w->suiImagePanel4->picture(), QImage(photos + "/S" + id + ".jpg"));
    QCOMPARE(w->suiImagePanel8->picture(), QImage(photos + "/S" + id + "-2.jpg"));
    QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
}

QTEST_MAIN(TestConsoleVisits)
#include "tst_console_visits.moc"
