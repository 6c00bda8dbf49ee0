// The README's PostgreSQL road as a site walks it: the install into a folder
// of its own, the installer's four pages on the private cluster, the desk
// started in that folder and a doorman logged in; and the database the
// installer makes on a server whose default locale is C, where a name typed
// in other letter case must still be found, accents and all.
#include "consolesite.h"
#include "wizardsite.h"

#include "app/program.h"
#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "installer/uprincipal.h"
#include "platform/ui/guard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Replaces a box's text by typing, as the user does.
void typeInto(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // One key a character, accented letters included.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(box->text(), text);
}

void click(QPushButton *b)
{
    QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Pages 1 to 3 of the wizard on the listed server `pg`, the database in
// `folder`, as the README's road goes: every step succeeds.
void runWizard(const PgServer &pg, const QString &folder, MessageRecorder &messages)
{
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.ComboBox1->currentText(), pg.dataSource());
    typeInto(w.Edit1, pg.user);
    typeInto(w.Edit2, pg.password);
    click(w.Button9);
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com Banco de Dados efetuado com sucesso!"));
    click(w.Button10);
    click(w.Button4);
    QCOMPARE(w.PageControl1->currentIndex(), 1);

    typeInto(w.DirectoryEdit1->edit, folder);
    click(w.Button1);
    QVERIFY2(!w.Memo2->toPlainText().contains(QStringLiteral("Falha")), qPrintable(w.Memo2->toPlainText()));
    click(w.Button13);
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com o Database efetuado com sucesso!"));
    click(w.Button11);

    click(w.Button2);
    click(w.Button14);
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com a Tabela dbZODAZADE efetuado com sucesso!"));
    click(w.Button5);
    click(w.Button6);
    QVERIFY(!w.isVisible());
}

// Statements on a database of a cluster, beside the desk.
QString runOn(const PgServer &pg, const QString &database, const QString &sql, QVariant *first = nullptr)
{
    const QString name = QStringLiteral("road_side");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pg.host);
        db.setPort(pg.port);
        db.setUserName(pg.user);
        db.setPassword(pg.password);
        db.setDatabaseName(database);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                error = q.lastError().text();
            else if (first && q.next())
                *first = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

QStringList searchGridNames()
{
    QStringList names;
    zui::DBGrid *g = FrmPrincipal->DBGrid1;
    for (int row = 0; row < g->model()->rowCount(); ++row)
        names << g->displayText(row, 1);
    return names;
}

} // namespace

class TstInstalledRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void postgresRoadToALogin();
    void accentsOnACLocaleServer_data();
    void accentsOnACLocaleServer();

private:
    PgServer m_pg;
    // The second cluster, whose default locale is C, and the installation
    // made on it: made at its first use, kept for every row.
    QTemporaryDir m_cDir;
    PgServer m_cPg;
    std::unique_ptr<WizardSite> m_cSite;
    bool startCLocaleCluster();
    bool clusterCommand(const char *command);
};

void TstInstalledRoad::initTestCase()
{
    m_pg = readPgServer();
}

void TstInstalledRoad::cleanup()
{
    program::destroyAll();
    zui::setDropErrors(false);
    LoggedDoormanId.clear();
    LoggedDoormanName.clear();
    CurrentLocationId.clear();
    TDMAdo::setProgramFolder(QString());
    // The desk names the application after itself; a site made later keeps
    // its temporary folders, and so the tools' paths, free of blanks.
    QCoreApplication::setApplicationName(QStringLiteral("installer_road"));
}

void TstInstalledRoad::cleanupTestCase()
{
    m_cSite.reset(); // drops the installed database while its server still runs
    if (m_cPg.valid())
        clusterCommand("remove");
}

bool TstInstalledRoad::clusterCommand(const char *command)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELMORA_PG_LOCALE"), QStringLiteral("C"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral("bash"), {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/fixtures/pg_cluster.sh"),
                                       QString::fromLatin1(command), m_cDir.filePath(QStringLiteral("pg"))});
    return run.waitForFinished(300000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

bool TstInstalledRoad::startCLocaleCluster()
{
    // The server runs as its own user, which must reach the cluster's folder.
    QFile::setPermissions(m_cDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (!clusterCommand("start"))
        return false;
    QFile env(m_cDir.filePath(QStringLiteral("pg/conn.env")));
    if (!env.open(QIODevice::ReadOnly))
        return false;
    m_cPg.dir = m_cDir.filePath(QStringLiteral("pg"));
    for (const QString &line : QString::fromUtf8(env.readAll()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0), value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("ZELMORA_TEST_PG_HOST"))
            m_cPg.host = value;
        else if (key == QLatin1String("ZELMORA_TEST_PG_PORT"))
            m_cPg.port = value.toInt();
        else if (key == QLatin1String("ZELMORA_TEST_PG_USER"))
            m_cPg.user = value;
        else if (key == QLatin1String("ZELMORA_TEST_PG_PASSWORD"))
            m_cPg.password = value;
    }
    return m_cPg.valid();
}

// cmake --install into a folder of its own, the installer on the private
// cluster with a server login, then the desk in that folder: it opens on
// what the install and the installer left there, and a doorman logs in.
void TstInstalledRoad::postgresRoadToALogin()
{
    if (!m_pg.valid())
        QSKIP("no private PostgreSQL cluster (run through CTest)");
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ZELMORA_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(ZELMORA_BINARY_DIR), QStringLiteral("--prefix"),
                   prefix.path()});
    QVERIFY(install.waitForFinished(300000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardOutput().constData());
    const QString bin = prefix.filePath(QStringLiteral("bin"));

    // The installer reads the installed settings; the cluster list and the
    // server's folder are the test's.
    WizardSite site;
    QVERIFY(site.ok());
    QVERIFY(site.addCluster(m_pg));
    QVERIFY(site.prepareServerFolder());
    qputenv("ZELMORA_INSTALLER_INI", QFile::encodeName(bin + QStringLiteral("/installer.ini")));
    {
        MessageRecorder messages;
        runWizard(m_pg, site.server + QStringLiteral("/DATA"), messages);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(!TDMAdo::findConnectionFile(bin).isEmpty());

    MessageRecorder messages;
    TDMAdo::setProgramFolder(bin);
    QVERIFY(program::createAll());
    QVERIFY2(messages.records.isEmpty(), qPrintable(messages.last().text));
    QCOMPARE(DM->dbCFG->fieldByName("LOCAL_FOTO")->asString(), bin + QStringLiteral("/FOTOS"));
    QVERIFY(ConsoleSite::showMain());
    QCOMPARE(FrmPrincipal->DBLookupComboBox1->count(), 1);
    FrmPrincipal->DBLookupComboBox1->setCurrentIndex(0);
    typeInto(FrmPrincipal->Edit1, QStringLiteral("ZUVEDEDU"));
    typeInto(FrmPrincipal->Edit2, QStringLiteral("7095"));
    QTest::mouseClick(FrmPrincipal->suiButton8, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(LoggedDoormanId, QStringLiteral("1"), 30000);
    QVERIFY2(messages.records.isEmpty(), qPrintable(messages.last().text));
}

void TstInstalledRoad::accentsOnACLocaleServer_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("name") << "Edit3" << QStringLiteral("joão");
    QTest::newRow("keyword") << "Edit12" << QStringLiteral("coração");
    QTest::newRow("keyword begun") << "Edit12" << QStringLiteral("coraç%");
}

// The server's default locale is C, under which lower() leaves "Ã" as it
// is: the database the installer makes there still ignores letter case for
// every Portuguese letter.
void TstInstalledRoad::accentsOnACLocaleServer()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    if (!m_pg.valid())
        QSKIP("no private PostgreSQL cluster (run through CTest)");
    if (!m_cSite) {
        QVERIFY(m_cDir.isValid());
        QVERIFY(startCLocaleCluster());
        QVariant serverDefault;
        QCOMPARE(runOn(m_cPg, QStringLiteral("postgres"),
                       QStringLiteral("SELECT datctype FROM pg_database WHERE datname = 'template1'"), &serverDefault),
                 QString());
        QCOMPARE(serverDefault.toString(), QStringLiteral("C"));
        m_cSite = std::make_unique<WizardSite>();
        QVERIFY(m_cSite->ok());
        QVERIFY(m_cSite->addCluster(m_cPg));
        QVERIFY(m_cSite->prepareServerFolder());
        {
            MessageRecorder messages;
            runWizard(m_cPg, m_cSite->server + QStringLiteral("/DATA"), messages);
        }
        if (QTest::currentTestFailed()) {
            m_cSite.reset();
            return;
        }
        testdb::makeSettingsFile(m_cSite->product);
        QCOMPARE(runOn(m_cPg, QStringLiteral("ZUVEDEDU"),
                       QStringLiteral("INSERT INTO dbVISITANTE (NOME, PALAVRA, ID_STATUS) VALUES "
                                      "('JOÃO DA SILVA', 'CORAÇÃO', 1), ('MARIA SOUZA', 'AZUL', 1)")),
                 QString());
    }

    MessageRecorder messages;
    TDMAdo::setProgramFolder(m_cSite->product);
    QVERIFY(program::createAll());
    QVERIFY(ConsoleSite::showMain());
    auto *edit = FrmPrincipal->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    typeInto(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(searchGridNames(), QStringList{QStringLiteral("JOÃO DA SILVA")}, 30000);
    QVERIFY2(messages.records.isEmpty(), qPrintable(messages.last().text));
}

QTEST_MAIN(TstInstalledRoad)
#include "tst_installed_road.moc"
