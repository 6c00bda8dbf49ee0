// The program's start over the connection file, and the data module: opening
// order and status texts, failures at start, column names of the visit views,
// and the visitor and memorandum save rules, on SQLite and PostgreSQL.
#include "console/principal.h"
#include "data/ado.h"
#include "data/designtexts.h"
#include "data/dms.h"
#include "app/program.h"
#include "data/sharedstate.h"
#include "data/splash.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "registers/cadastro.h"
#include "smalldisk.h"
#include "testdb.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {
// The 25 datasets in the order the start reports opening them. startOpensEverything expects
// exactly this order after the three server statuses, and later tests compare the count of active
// datasets with this list's size.
const QStringList kOpenOrder = {
    "dbLOGIN", "dbFILTRO", "dbSENHAS", "dbVISITANTE_R", "dbRELATORIO", "dbRELATORIO1", "dbRELATORIO2",
    "dbULTIMAS", "dbCHECK", "dbVISITANTES", "dbVISITAS", "dbNOLOCAL", "dbDESTINOS", "dbLOCAL", "dbZODAZADE",
    "dbSENHA", "dbVISITA", "dbVISITANTE", "dbAGENDA", "dbATA", "dbSTATUS", "dbZODAZADES", "dbCFG", "dbLOCAIS",
    "dbDESTINO"};

// Turns each name into the splash status for opening it, keeping the order. For example
// {"dbLOGIN"} gives {"Abrindo Tabela dbLOGIN"}, which is also the last status seen when a start
// stops at the first table.
QStringList opening(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << QStringLiteral("Abrindo Tabela ") + n;
    return out;
}
} // namespace

// Every test starts the program over a desk folder and checks what it reported. Splash statuses
// and message boxes reach the two lists below through hooks installed once in initTestCase, and
// cleanup tears the program down between tests.
class TestDataModule : public QObject {
    Q_OBJECT
    QStringList statuses;
    // Every message box the program raised, in order. The hook answers MbOk, so no box waits for a
    // click.
    QList<zui::MessageRecord> boxes;
    // The database and folder testdb made for the current row. cleanup resets it only after
    // program::destroyAll.
    std::unique_ptr<testdb::Desk> desk;

    // Clears both records first, so a test sees only what this start produced. It then points
    // TDMAdo at the folder and creates the program's objects. The result of createAll is not
    // looked at here; tests that expect the start to fail repeat these steps and check that result
    // themselves.
    void start(const QString &folder)
    {
        statuses.clear();
        boxes.clear();
        TDMAdo::setProgramFolder(folder);
        program::createAll();
    }
    // Names of DM's components that are active, in component order. It is empty when the start
    // stopped before opening any table.
    QStringList openDatasets() const
    {
        QStringList out;
        for (zdb::DataSet *ds : DM->components())
            if (ds->active())
                out << ds->objectName();
        return out;
    }
    // Reads the "engine" column of the current row, so it only works in tests whose _data adds
    // that column, for example through testdb::engineRows.
    void startEngine()
    {
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine);
        start(desk->folder);
    }

private slots:
    // The hooks stay for the whole run and append to members that start() and several tests clear
    // before they look.
    void initTestCase()
    {
        setSplashStatusListener([this](const QString &s) { statuses << s; });
        // Records the box and answers MbOk to every one.
        zui::setMessageHook([this](const zui::MessageRecord &r) {
            boxes << r;
            return int(zui::MbOk);
        });
    }

    // The program's objects go first, then the dropped-errors switch and the logged doorman, which
    // is global state some tests set, and the desk last.
    void cleanup()
    {
        program::destroyAll();
        zui::setDropErrors(false);
        LoggedDoormanId.clear();
        desk.reset();
    }

    // One row per engine testdb offers.
    void startOpensEverything_data() { testdb::engineRows(); }
    // On a fresh desk the start shows no box and opens all 25 datasets. The status list must be
    // exactly the three server statuses followed by one opening status per name in kOpenOrder.
    void startOpensEverything()
    {
        startEngine();
        // The ternary keeps boxes[0] from being read when the list is empty, while a failure still
        // prints the first box's text.
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
        QCOMPARE(statuses, QStringList({"Configurando Servidor de Banco de Dados.", "Arquivo de Configuração encontrado.",
                                        "Servidor de Banco de Dados Configurado!"}) +
                               opening(kOpenOrder));
        QCOMPARE(boxes.size(), 0);
        // 25 matches the size of kOpenOrder, and a fresh desk holds exactly one settings row with
        // ID_CFG 1 and one place.
        QCOMPARE(openDatasets().size(), 25);
        QCOMPARE(DM->dbCFG->recordCount(), 1);
        QCOMPARE(DM->dbCFG->fieldByName("ID_CFG")->asInteger(), 1);
        QCOMPARE(DM->dbLOCAIS->recordCount(), 1);
        // Queries whose design condition matches nothing open empty.
        for (zdb::DataSet *ds : {(zdb::DataSet *)DM->dbRELATORIO, (zdb::DataSet *)DM->dbRELATORIO1,
                                 (zdb::DataSet *)DM->dbRELATORIO2, (zdb::DataSet *)DM->dbCHECK})
            QVERIFY2(ds->active() && ds->isEmpty(), qPrintable(ds->objectName()));
        // The splash is hidden once the start is over.
        QVERIFY(FrmSplash->isHidden());
    }

    // A database made before the badge and keyword indexes existed gets them
    // at start, and the keyword search is served by its index; a login that
    // may not create them still starts the desk without them.
    void missingIndexAtStart_data()
    {
        // Each engine runs with an owning login; PostgreSQL also runs with a login that may not
        // create indexes.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("mayCreate");
        for (const QString &e : testdb::engines())
            QTest::newRow(qPrintable(e + " owner")) << e << true;
        // The row without ownership only exists when PostgreSQL is among the engines on hand.
        if (testdb::engines().contains(QStringLiteral("postgresql")))
            QTest::newRow("postgresql role without ownership") << QStringLiteral("postgresql") << false;
    }
    // Starts over a database without the three visitor indexes. The indexes must be back
    // afterwards when the login may create them, and absent but harmless when it may not.
    void missingIndexAtStart()
    {
        QFETCH(QString, engine);
        QFETCH(bool, mayCreate);
        desk = testdb::makeDesk(engine);
        // The start has to recreate these; the count query below checks how many exist afterwards.
        testdb::exec(*desk, QStringLiteral("DROP INDEX IX_dbVISITANTE_CRACHA; DROP INDEX IX_dbVISITANTE_PALAVRA; DROP INDEX IX_dbVISITANTE_NOME;"));
        // SQLite keeps index names as written in sqlite_master, while PostgreSQL folds unquoted
        // names to lower case, hence the lower-case names looked up in pg_indexes.
        const QString present =
            engine == QLatin1String("sqlite")
                ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('IX_dbVISITANTE_CRACHA', "
                                 "'IX_dbVISITANTE_PALAVRA', 'IX_dbVISITANTE_NOME')")
                : QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname IN ('ix_dbvisitante_cracha', "
                                 "'ix_dbvisitante_palavra', 'ix_dbvisitante_nome')");
        // A fresh role gets rights on all tables and sequences but owns none of them, so
        // PostgreSQL refuses its CREATE INDEX. The role name carries the process id, and any
        // leftover role with that name is dropped before it is created.
        if (!mayCreate) {
            const QString role = QStringLiteral("zdesk_%1").arg(QCoreApplication::applicationPid());
            testdb::exec(*desk, QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'porteiro';"
                                               "GRANT ALL ON ALL TABLES IN SCHEMA public TO %1;"
                                               "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1;").arg(role));
            // Swaps the credentials in the desk's own connection string. The pattern only matches
            // "User ID=" directly followed by "Password=", each ending in ";".
            QString text = desk->connectionString;
            text.replace(QRegularExpression(QStringLiteral("User ID=[^;]*;Password=[^;]*;")),
                         QStringLiteral("User ID=%1;Password=porteiro;").arg(role));
            // One item a line: the file's lines are cut at 100 characters.
            text.replace(QLatin1Char(';'), QStringLiteral(";\r\n"));
            // The start reads this file, so it connects as the restricted role.
            testdb::writeFile(QDir(desk->folder).filePath(QStringLiteral("Zelmoracfg.txt")), text.toUtf8());
        }
        // Without ownership the start must still open all 25 datasets with no box at all.
        start(desk->folder);
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
        QCOMPARE(openDatasets().size(), 25);
        QCOMPARE(DM->dbLOCAIS->recordCount(), 1);
        zdb::Query count(DMAdo->ADOConnection1);
        count.sql() << present;
        count.open();
        // 3 means all three indexes were recreated. 0 means the refused creation left none and the
        // start went on regardless.
        QCOMPARE(count.fields().front()->asInteger(), mayCreate ? 3 : 0);
        if (!mayCreate)
            return;
        // The remaining steps only apply when the indexes exist: they check that the keyword
        // search uses its index.
        zdb::Driver &driver = DMAdo->ADOConnection1->driver();
        // Binds nothing: every parameter is asked for and gets a null value.
        const auto none = [](const QString &) { return QVariant(); };
        // A table this small is read whole unless that is ruled out.
        if (engine == QLatin1String("postgresql"))
            driver.execute(QStringLiteral("SET enable_seqscan = off"), none);
        // SQLite needs EXPLAIN QUERY PLAN, PostgreSQL plain EXPLAIN. :Filtro is bound to "Azul%",
        // a prefix pattern that an index on PALAVRA can serve.
        const zdb::RowSet plan = driver.select(
            (engine == QLatin1String("sqlite") ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) +
                QStringLiteral("SELECT * FROM dbVISITANTE LEFT JOIN dbSTATUS ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS "
                               "WHERE PALAVRA LIKE :Filtro ORDER BY NOME ASC"),
            [](const QString &) { return QVariant(QStringLiteral("Azul%")); });
        // Flattens every cell of every plan row into one text, so the index name is found in
        // whichever column the engine reports it.
        QString text;
        for (std::size_t r = 0; r < plan.rowCount(); ++r)
            for (int c = 0; c < int(plan.columns.size()); ++c)
                text += plan.value(r, c).toString() + QLatin1Char(' ');
        // Case-insensitive because PostgreSQL reports the index name in lower case.
        QVERIFY2(text.contains(QLatin1String("IX_dbVISITANTE_PALAVRA"), Qt::CaseInsensitive), qPrintable(text));
    }

    // With a long history SQLite's statistics count the exits as all
    // different, so "no exit yet" looks like one row where thousands lie.
    // The list of the visitors inside, read again for the one visitor a
    // check-in or check-out changed, must still reach his open visits through
    // his own visits, on a database the script made and on an older one that
    // gets the index at start.
    void openVisitsOfOneVisitor_data()
    {
        // Both rows run on SQLite only, since sqlite_stat1 is SQLite's statistics table.
        QTest::addColumn<bool>("older");
        QTest::newRow("made by the table script") << false;
        QTest::newRow("older database") << true;
    }
    // Forges the statistics of a huge visit table, then asks SQLite how it would read the open
    // visits of visitor 1.
    void openVisitsOfOneVisitor()
    {
        QFETCH(bool, older);
        desk = testdb::makeDesk(QStringLiteral("sqlite"));
        // An older database had only a one-column index on ID_VISITANTE; the start is expected to
        // add IX_dbVISITA_VISITANTE_SAIDA.
        if (older)
            testdb::exec(*desk, QStringLiteral("DROP INDEX IX_dbVISITA_VISITANTE_SAIDA;"
                                               "CREATE INDEX IX_dbVISITA_VISITANTE ON dbVISITA (ID_VISITANTE);"));
        // What ANALYZE leaves for ten million visits of 200,000 visitors.
        testdb::exec(*desk, QStringLiteral("ANALYZE; DELETE FROM sqlite_stat1 WHERE tbl = 'dbVISITA';"
                                           "INSERT INTO sqlite_stat1 VALUES ('dbVISITA', 'IX_dbVISITA_SAIDA', '10000000 1'),"
                                           "('dbVISITA', 'IX_dbVISITA_ENTRADA', '10000000 1'), ('dbVISITA', '%1');")
                                .arg(older ? QStringLiteral("IX_dbVISITA_VISITANTE', '10000000 50")
                                           : QStringLiteral("IX_dbVISITA_VISITANTE_SAIDA', '10000000 50 1 1")));
        // Starts with the forged statistics already in place. Ten million visits over 200,000
        // visitors gives 50 visits per visitor, while "10000000 1" on IX_dbVISITA_SAIDA claims one
        // row per exit value, so "SAIDA Is Null" looks like a single-row lookup.
        start(desk->folder);
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
        // The NOLOCAL design text with the open-visit condition narrowed to visitor 1, ordered
        // with the newest entry first.
        const QString statement =
            designtext::nolocal.at(0) + QLatin1Char(' ') + designtext::nolocal.at(1) +
            QStringLiteral(" WHERE ((dbVISITA.ENTRADA Is Not Null) AND (dbVISITA.SAIDA Is Null))"
                           " AND (dbVISITANTE.ID_VISITANTE IN (1)) ORDER BY dbVISITA.ENTRADA DESC, dbVISITA.ID_VISITA");
        // In the rows of EXPLAIN QUERY PLAN, the last column holds each step's text.
        const zdb::RowSet plan = DMAdo->ADOConnection1->driver().select(
            QStringLiteral("EXPLAIN QUERY PLAN ") + statement, [](const QString &) { return QVariant(); });
        // Keeps the last step naming dbVISITA. The trailing blank in the match keeps steps on
        // dbVISITANTE out.
        QString visits;
        for (std::size_t r = 0; r < plan.rowCount(); ++r) {
            const QString step = plan.value(r, int(plan.columns.size()) - 1).toString();
            // "dbVISITA " with its blank does not match "dbVISITANTE".
            if (step.contains(QLatin1String("dbVISITA ")))
                visits = step;
        }
        // The plan must use the two-column index with both equalities, not the exit index that the
        // forged statistics make look cheap.
        QVERIFY2(visits.contains(QLatin1String("USING INDEX IX_dbVISITA_VISITANTE_SAIDA (ID_VISITANTE=? AND SAIDA=?")),
                 qPrintable(visits));
    }

    // From the start on, Qt's own dialogs speak the desk's language: the
    // preview's file dialogs and its printer set-up.
    void qtDialogsSpeakPortuguese()
    {
        desk = testdb::makeDesk(QStringLiteral("sqlite"));
        start(desk->folder);
        // The non-native dialog builds Qt's own widgets, so its labels can be found by object
        // name.
        QFileDialog files(nullptr, QStringLiteral("Abrir relatório"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptOpen);
        QCOMPARE(files.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Procurar em:"));
        QCOMPARE(files.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(), QStringLiteral("&Nome do arquivo:"));
        QCOMPARE(files.findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text(), QStringLiteral("Arquivos do tipo:"));
        const QDialogButtonBox *buttons = files.findChild<QDialogButtonBox *>();
        // Fails here rather than dereferencing a missing button box.
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Abrir"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));

        QPrinter printer;
        // The printer set-up is checked by its window title and the titles of two group boxes.
        QPrintDialog print(&printer);
        QCOMPARE(print.windowTitle(), QStringLiteral("Imprimir"));
        QCOMPARE(print.findChild<QGroupBox *>(QStringLiteral("printerGroup"))->title(), QStringLiteral("Impressora"));
        QCOMPARE(print.findChild<QGroupBox *>(QStringLiteral("gbPrintRange"))->title(),
                 QStringLiteral("Intervalo de impressão"));
        // A string not on screen is checked through the translator directly.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Salvar"));
    }

    // A desk that cannot open its database or its settings file says why in
    // its own words and opens no window: a login cover without places and
    // with every save refused would be no use to the doorman.
    void cannotOpenStops_data()
    {
        // Each row says what the desk lacks and which statuses must end the status list.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("lack");
        QTest::addColumn<QStringList>("statusesSeen");
        // The server row finds the file but not the server, and still reports opening dbLOGIN
        // before it stops.
        const QStringList noServer{"Configurando Servidor de Banco de Dados.", "Arquivo de Configuração encontrado.",
                                   "Servidor de Banco não encontrado!", "Abrindo Tabela dbLOGIN"};
        // Without the connection file there is no "found" status between the first status and the
        // failure.
        QTest::newRow("connection file missing")
            << "sqlite" << "connection file"
            << QStringList{"Configurando Servidor de Banco de Dados.", "Servidor de Banco não encontrado!",
                           "Abrindo Tabela dbLOGIN"};
        QTest::newRow("server unreachable") << "sqlite" << "server" << noServer;
        // An empty database file connects, so the server counts as configured, and the start stops
        // at the first table.
        QTest::newRow("database without tables") << "sqlite" << "tables" << QStringList{
            "Configurando Servidor de Banco de Dados.", "Arquivo de Configuração encontrado.",
            "Servidor de Banco de Dados Configurado!", "Abrindo Tabela dbLOGIN"};
        // A missing settings file is checked only by its last status, the opening of dbCFG.
        for (const QString &e : testdb::engines())
            QTest::newRow(qPrintable(e + ": settings file missing")) << e << "settings file"
                                                                     << (QStringList() << "Abrindo Tabela dbCFG");
    }
    // Every lack must end with createAll failing, no main window, a hidden splash and an error box
    // in the desk's own words.
    void cannotOpenStops()
    {
        QFETCH(QString, engine);
        QFETCH(QString, lack);
        QFETCH(QStringList, statusesSeen);
        // The two flags are false exactly in the rows that lack the connection file or the
        // settings file.
        desk = testdb::makeDesk(engine, lack != "connection file", lack != "settings file");
        // The file names PostgreSQL even though the row's engine is sqlite.
        if (lack == "server")
            // A port nobody listens on.
            testdb::writeFile(QDir(desk->folder).filePath("Zelmoracfg.txt"),
                              "Provider=PostgreSQL;\r\nData Source=127.0.0.1:1;\r\nUser ID=x;\r\nPassword=y;\r\n"
                              "Initial Catalog=ZUVEDEDU;");
        // Overwrites the database with an empty file, so it opens without any table.
        if (lack == "tables")
            testdb::writeFile(QDir(desk->folder).filePath("ZUVEDEDU.db"), QByteArray());
        // These are start()'s steps done by hand, so that createAll's result can be checked.
        statuses.clear();
        boxes.clear();
        TDMAdo::setProgramFolder(desk->folder);
        QVERIFY(!program::createAll());
        // Compares only the tail of the statuses. The settings-file row, for example, checks just
        // the last status, "Abrindo Tabela dbCFG".
        QCOMPARE(statuses.mid(statuses.size() - statusesSeen.size()), statusesSeen);
        QVERIFY(FrmPrincipal == nullptr);
        QVERIFY(FrmSplash->isHidden());

        // A missing connection file first gives a plain notice and then the error, so it raises
        // two boxes where the other lacks raise one.
        QCOMPARE(boxes.size(), lack == "connection file" ? 2 : 1);
        if (lack == "connection file") {
            QCOMPARE(boxes[0].text,
                     QStringLiteral("O arquivo de configuração não foi localizado. Favor avisar Suporte Técnico!"));
            QCOMPARE(boxes[0].type, zui::MsgType::Plain);
        }
        // The last box always carries the reason the start stopped.
        const zui::MessageRecord why = boxes.last();
        // The settings-file text names the settings database by its path in the desk folder; the
        // others point at Zelmoracfg.txt. "\r\r" separates the explanation from the database's
        // message.
        const QString leadIn =
            lack == "settings file"
                ? "O arquivo de configurações do sistema \"" + desk->folder +
                      "/ZELMORA_ZODAZADE.db\" não pode ser aberto. O programa será encerrado: verifique se o arquivo "
                      "existe e pode ser lido e gravado e abra o programa novamente.\r\rMensagem do banco de dados: "
                : QStringLiteral("O banco de dados não pode ser aberto. O programa será encerrado: verifique o arquivo "
                                 "de configuração Zelmoracfg.txt, a rede e o servidor e abra o programa novamente.\r\r"
                                 "Mensagem do banco de dados: ");
        QVERIFY2(why.text.startsWith(leadIn), qPrintable(why.text));
        // The database's own message must follow the lead-in, so the box says more than the
        // lead-in alone.
        QVERIFY(why.text.size() > leadIn.size());
        QCOMPARE(why.type, zui::MsgType::Error);
        QCOMPARE(why.caption, QStringLiteral("ZELMORA Controle de Acesso"));
    }

    // A disk that lets the database be neither read nor written: the desk
    // says so and opens no window, which a cover without places would be.
    void machineRefusesTheDatabaseAtStart_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full disk") << false;
        QTest::newRow("read-only disk") << true;
    }
    // The desk's database lies on a small disk that is filled or made read-only after the desk is
    // made. The start must refuse with the machine-failure text, and once the disk is mended the
    // same folder must start whole.
    void machineRefusesTheDatabaseAtStart()
    {
        QFETCH(bool, readOnly);
        SmallDisk disk;
        // Skips when no small disk could be mounted, giving the reason the disk reports.
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        desk = testdb::makeDesk(QStringLiteral("sqlite"), true, true, disk.path());
        // The desk is written to the disk first; only then does the disk stop taking writes.
        QVERIFY(readOnly ? disk.setReadOnly(true) : disk.fill());
        statuses.clear();
        boxes.clear();
        TDMAdo::setProgramFolder(desk->folder);
        QVERIFY(!program::createAll());
        const QString leadIn = QStringLiteral(
            "O banco de dados não pode ser aberto por uma falha do computador (disco cheio, arquivo somente leitura ou"
            " erro de disco). O programa será encerrado: resolva a falha e abra o programa novamente.\r\r"
            "Mensagem do banco de dados: ");
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(leadIn), qPrintable(boxes[0].text));
        QVERIFY(boxes[0].text.size() > leadIn.size());
        QCOMPARE(boxes[0].type, zui::MsgType::Error);
        QCOMPARE(boxes[0].caption, QStringLiteral("ZELMORA Controle de Acesso"));
        // The start stops at the first table it opens.
        QCOMPARE(statuses.last(), QStringLiteral("Abrindo Tabela dbLOGIN"));
        QVERIFY(FrmPrincipal == nullptr);
        QVERIFY(FrmSplash->isHidden());
        // The failed start still created objects, and they go before the retry creates them again.
        program::destroyAll();

        // Once the disk is mended the same desk starts whole.
        if (readOnly)
            QVERIFY(disk.setReadOnly(false));
        else
            disk.free();
        // Only the boxes are cleared; the statuses keep growing and are not checked again.
        boxes.clear();
        // The same folder as before, now on a disk that works again.
        QVERIFY(program::createAll());
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
        QCOMPARE(openDatasets().size(), 25);
        QCOMPARE(DM->dbLOCAIS->recordCount(), 1);
        program::destroyAll();
    }

    void connectionFileLines_data()
    {
        // Raw file bytes, and the single text the reader must make of them.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("joined");
        // The eleven lines the installer writes; the expected text is the same with every CRLF
        // removed.
        const QByteArray eleven = "Provider=SQLOLEDB.1;\r\nPersist Security Info=True;\r\nData Source=PC\\SQLEXPRESS;\r\n"
                                  "User ID=sa;\r\nPassword=segredo;\r\nUse Procedure for Prepare=1;\r\nAuto Translate=True;\r\n"
                                  "Packet Size=4096;\r\nUse Encryption for Data=False;\r\n"
                                  "Tag with column collation when possible=False;\r\nInitial Catalog=ZUVEDEDU;";
        QTest::newRow("installer layout") << eleven << QString::fromLatin1(eleven).remove(QStringLiteral("\r\n"));
        // "Password=" is 9 characters, plus 95 x and ";" that makes 105. The line is cut at 100,
        // which keeps 91 x and drops the last 4 and the semicolon, so the next item runs straight
        // on.
        const QByteArray longPass = "Password=" + QByteArray(95, 'x') + ";";
        QTest::newRow("line cut to 100") << ("User ID=a;\r\n" + longPass + "\r\nInitial Catalog=Z;")
                                         << "User ID=a;" + QString::fromLatin1(longPass.left(100)) + "Initial Catalog=Z;";
        // Lines are joined with nothing between them, so a line without ";" runs into the next
        // item.
        QTest::newRow("no semicolon runs on") << QByteArray("User ID=a\nPassword=b;") << "User ID=aPassword=b;";
        QTest::newRow("empty lines add nothing") << QByteArray("A=1;\n\n\nB=2;\n") << "A=1;B=2;";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    // The file is written as "ZELMORAcfg.txt"; the lookup must return that very name, and reading
    // it must give the joined text.
    void connectionFileLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, joined);
        QTemporaryDir dir;
        testdb::writeFile(dir.filePath("ZELMORAcfg.txt"), content);
        const QString path = TDMAdo::findConnectionFile(dir.path());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("ZELMORAcfg.txt"));
        QCOMPARE(TDMAdo::readConnectionFile(path), joined);
    }

    // A fresh desk made by the first-run script in a folder with a long
    // path, a blank, quotes or ";": the desk opens everything it wrote.
    void firstRunInAnyFolder_data()
    {
        // The name of the folder the first-run script fills.
        QTest::addColumn<QString>("name");
        QTest::newRow("150 characters") << QString(150, QLatin1Char('f'));
        QTest::newRow("blank") << QStringLiteral("portaria norte");
        QTest::newRow("quotes") << QStringLiteral("d'avila \"2\"");
        QTest::newRow("semicolon") << QStringLiteral("a;b");
        // The 10 characters of blanks, quotes and ";" plus 140 r give 150 characters in all.
        QTest::newRow("all at once") << QStringLiteral("p o'r\"t;a ") + QString(140, QLatin1Char('r'));
    }
    void firstRunInAnyFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir tmp;
        const QString folder = tmp.path() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(folder));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script gets the setup program's path through DESK_SETUP.
        env.insert(QStringLiteral("DESK_SETUP"), QStringLiteral(DESK_SETUP_PROGRAM));
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("bash"), {QStringLiteral(ZELMORA_SOURCE_DIR "/scripts/first-run.sh"), folder});
        QVERIFY(run.waitForFinished(60000));
        // On failure the script's error output is printed.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAllStandardError().constData());

        const QString cfg = TDMAdo::findConnectionFile(folder);
        QVERIFY(!cfg.isEmpty());
        QFile f(cfg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every line the script wrote must stay within the 100 characters the reader keeps, CR
        // left out.
        for (const QByteArray &line : f.readAll().split('\n'))
            QVERIFY2(QString::fromUtf8(line).remove(QLatin1Char('\r')).size() <= 100, line.constData());

        start(folder);
        QVERIFY(DMAdo->ADOConnection1->isOpen());
        // Only the first three statuses are compared; the opening statuses that follow are covered
        // by the dataset count.
        QCOMPARE(statuses.mid(0, 3), QStringList({"Configurando Servidor de Banco de Dados.",
                                                  "Arquivo de Configuração encontrado.",
                                                  "Servidor de Banco de Dados Configurado!"}));
        QCOMPARE(openDatasets().size(), kOpenOrder.size());
        QVERIFY(boxes.isEmpty());
        // Both photo paths are derived from the desk folder, whatever characters its name holds.
        QCOMPARE(DM->dbCFG->fieldByName("LOCAL_FOTO")->asString(), folder + QStringLiteral("/FOTOS"));
        QCOMPARE(DM->dbCFG->fieldByName("LOCAL_PRINCIPAL")->asString(), folder + QStringLiteral("/FOTOS/principal.jpg"));
    }

    // A server named by its IPv6 address and port, as the installer offers it.
    void ipv6Server()
    {
        // Needs the private PostgreSQL cluster that CTest provides.
        if (!testdb::pgAvailable())
            QSKIP("no private PostgreSQL cluster (run through CTest)");
        desk = testdb::makeDesk(QStringLiteral("postgresql"));
        QString text = desk->connectionString;
        QVERIFY(text.contains(QStringLiteral("Data Source=127.0.0.1:")));
        // An IPv6 address takes brackets so that the port after the last ":" stays apart from the
        // address.
        text.replace(QStringLiteral("Data Source=127.0.0.1:"), QStringLiteral("Data Source=[::1]:"));
        // One item a line, as the installer writes it.
        testdb::writeFile(QDir(desk->folder).filePath("Zelmoracfg.txt"), text.replace(';', ";\r\n").toUtf8());
        start(desk->folder);
        QVERIFY(DMAdo->ADOConnection1->isOpen());
        QCOMPARE(openDatasets().size(), kOpenOrder.size());
    }

    // Each file must be found and then fail without a crash.
    void oddConnectionFilesNeverCrash_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no items") << QByteArray("=;;;==;\r\n;");
        QTest::newRow("unknown provider") << QByteArray("Provider=SQLOLEDB.1;Data Source=x;");
        // The length is given because the bytes hold a NUL, which would otherwise end the array
        // early.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe;Provider=\x01", 14);
        QTest::newRow("quote left open") << QByteArray("Provider=SQLite;Data Source=\"/nada;");
    }
    void oddConnectionFilesNeverCrash()
    {
        QFETCH(QByteArray, content);
        // The desk is made without a connection file, and an odd one is written under a name in
        // different case. The status "found" shows that the lookup ignores case.
        desk = testdb::makeDesk(QStringLiteral("sqlite"), false);
        testdb::writeFile(QDir(desk->folder).filePath("zelmoracfg.TXT"), content);
        start(desk->folder);
        QCOMPARE(statuses.mid(0, 4), QStringList({"Configurando Servidor de Banco de Dados.",
                                                  "Arquivo de Configuração encontrado.",
                                                  "Servidor de Banco não encontrado!", "Abrindo Tabela dbLOGIN"}));
        // No dataset opens after the server is not found.
        QCOMPARE(openDatasets(), QStringList());
    }

    void visitViewNames_data() { testdb::engineRows(); }
    // Visit views join visitors, doormen, places and destinations, so names repeat. The repeats
    // carry _1 and _2 suffixes, and each of the three views must name them alike.
    void visitViewNames()
    {
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine);
        // Doorman 2 closes the visit that doorman 1 opened. The visitor's entry has only a time on
        // 1899-12-30, and the visit itself is still open, so it also shows in NOLOCAL.
        testdb::exec(*desk, QStringLiteral(
            "INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA, ATIVO) VALUES ('PORTEIRO DA NOITE', 'NOITE', 'x', TRUE);"
            "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 101', 'SR. SILVA');"
            "INSERT INTO dbVISITANTE (NOME, ID_STATUS, DESCRICAO, ENTRADA) VALUES ('MARIA', 1, 'CARRO PRATA', '1899-12-30 08:00:00');"
            "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, ENTRADA, SAIDA) "
            "  VALUES (1, 1, 1, 1, 2, '2026-12-12 09:00:00', NULL);"));
        start(desk->folder);
        for (zdb::Query *view : {DM->dbVISITAS, DM->dbULTIMAS, DM->dbNOLOCAL}) {
            QVERIFY2(view->recordCount() == 1, qPrintable(view->objectName()));
            auto text = [&](const char *name) { return view->fieldByName(QString::fromLatin1(name))->asString(); };
            QCOMPARE(text("NOME"), QStringLiteral("MARIA"));
            // NOME_1 is the doorman who opened the visit (ZODAZADEABRIU 1) and NOME_2 the one who
            // closed it (ZODAZADEFECHOU 2).
            QCOMPARE(text("NOME_1"), QStringLiteral("PORTEIRO"));
            QCOMPARE(text("NOME_2"), QStringLiteral("PORTEIRO DA NOITE"));
            QCOMPARE(text("DESCRICAO"), QStringLiteral("CARRO PRATA"));
            // DESCRICAO_1 is place 1, which a fresh desk already holds; DESCRICAO_2 is the
            // destination just inserted.
            QCOMPARE(text("DESCRICAO_1"), QStringLiteral("PORTARIA PRINCIPAL"));
            QCOMPARE(text("DESCRICAO_2"), QStringLiteral("APTO 101"));
            // The visit's entry shows date and time. The visitor's entry, dated 1899-12-30, shows
            // its time only.
            QCOMPARE(text("ENTRADA"), QStringLiteral("12/12/2026 09:00:00"));
            QCOMPARE(text("ENTRADA_1"), QStringLiteral("08:00:00"));
            QCOMPARE(text("STATUS"), QStringLiteral("LIBERADO"));
            QCOMPARE(view->fieldByName("PERMITIDO")->value(), QVariant(true));
        }
        // Visitor with status: the status key comes second.
        QCOMPARE(DM->dbFILTRO->fieldByName("ID_STATUS_1")->asInteger(), 1);
    }

    void visitorSaveRules_data() { testdb::engineRows(); }
    // Covers stamping on save, the refusal texts for a duplicate keyword and a missing status, the
    // database's own text for other refusals, and stamps dropped by cancel.
    void visitorSaveRules()
    {
        startEngine();
        // The doorman whose id the save stamps into ID_ALTERADO.
        LoggedDoormanId = QStringLiteral("1");
        // The panel explains refusals while the register window is on view.
        FrmCadastro->show();
        zdb::Table *v = DM->dbVISITANTE;
        v->insert();
        v->fieldByName("NOME")->setAsString("PRIMEIRO");
        v->fieldByName("ID_STATUS")->setAsString("1");
        v->fieldByName("PALAVRA")->setAsString("AZUL");
        v->post();
        QCOMPARE(v->fieldByName("ID_ALTERADO")->asInteger(), 1);
        QVERIFY(!v->fieldByName("DATA_ALTERADO")->isNull());

        // Duplicate keyword: the panel's text, the row kept as typed.
        v->insert();
        v->fieldByName("NOME")->setAsString("SEGUNDO");
        v->fieldByName("ID_STATUS")->setAsString("1");
        v->fieldByName("PALAVRA")->setAsString("AZUL");
        // The refusal is expected to leave the row in insert state with SEGUNDO as typed, its text
        // on Panel6, and no box.
        zui::guard([&] { v->post(); });
        QCOMPARE(FrmCadastro->Label46->text(),
                 QStringLiteral("A Palavra Chave digitada já esta cadastrada!\nPor favor coloque uma nova Palavra e salve novamente!"));
        QVERIFY(!FrmCadastro->Panel6->isHidden());
        QCOMPARE(v->state(), zdb::DataSetState::Insert);
        QCOMPARE(v->fieldByName("NOME")->asString(), QStringLiteral("SEGUNDO"));
        QCOMPARE(boxes.size(), 0); // dropped, no message box

        // With the register window hidden the same refusal is said in a box,
        // not parked on a panel nobody sees.
        FrmCadastro->Panel6->hide();
        FrmCadastro->Label46->clear();
        FrmCadastro->hide();
        // The same post with the register window hidden must raise exactly one box with the same
        // text and leave the panel and label untouched.
        zui::guard([&] { v->post(); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text,
                 QStringLiteral("A Palavra Chave digitada já esta cadastrada!\nPor favor coloque uma nova Palavra e salve novamente!"));
        QCOMPARE(boxes[0].caption, QStringLiteral("Aviso"));
        QVERIFY(FrmCadastro->Panel6->isHidden());
        QVERIFY(FrmCadastro->Label46->text().isEmpty());
        QCOMPARE(v->state(), zdb::DataSetState::Insert);
        boxes.clear();
        FrmCadastro->show();
        v->cancel();

        // Missing status on a new visitor: the warning first, then the refusal's text.
        FrmCadastro->Panel6->hide();
        // Wraps the current beforePost to catch the label's text right after that rule ran. The
        // two different texts show the warning written first and the refusal's text written over
        // it.
        QString beforeText;
        v->insert();
        v->fieldByName("NOME")->setAsString("SEM STATUS");
        auto rule = v->beforePost;
        v->beforePost = [&](zdb::DataSet &ds) {
            rule(ds);
            beforeText = FrmCadastro->Label46->text();
        };
        zui::guard([&] { v->post(); });
        // Puts the original rule back, so later posts run without the wrapper.
        v->beforePost = rule;
        QCOMPARE(beforeText, QStringLiteral("O STATUS do Visitante não foi cadastrado!\nInforme o Status corretamente!"));
        QCOMPARE(FrmCadastro->Label46->text(),
                 QStringLiteral("O Status do Visitante não foi cadastrado!\nPor favor escolha um Status e salve novamente!"));
        QCOMPARE(v->state(), zdb::DataSetState::Insert);
        v->cancel();

        // Any other refusal shows the database's own message: clearing the status of a saved visitor.
        QVERIFY(v->locate("NOME", "PRIMEIRO"));
        v->edit();
        v->fieldByName("ID_STATUS")->clear();
        zui::guard([&] { v->post(); });
        const QString own = FrmCadastro->Label46->text();
        QVERIFY(!own.contains(QStringLiteral("Status do Visitante"), Qt::CaseInsensitive));
        // The database's message names the column.
        QVERIFY2(own.contains("ID_STATUS", Qt::CaseInsensitive), qPrintable(own));
        v->cancel();

        // Cancel drops the stamps.
        testdb::exec(*desk, "UPDATE dbVISITANTE SET DATA_ALTERADO = '2020-01-01 10:00:00', ID_ALTERADO = NULL");
        v->requery();
        LoggedDoormanId = QStringLiteral("7");
        v->edit();
        // Starting an edit stamps the logged doorman at once; cancel must bring back the stored
        // date and the empty id.
        QCOMPARE(v->fieldByName("ID_ALTERADO")->asInteger(), 7);
        v->cancel();
        QCOMPARE(v->fieldByName("DATA_ALTERADO")->asString(), QStringLiteral("01/01/2020 10:00:00"));
        QVERIFY(v->fieldByName("ID_ALTERADO")->isNull());
    }

    // A keyword box cleared in the register is stored as no keyword, so that
    // any number of visitors can be without one under the unique keyword index.
    void clearedKeywordIsNoKeyword_data() { testdb::engineRows(); }
    // Empty text and blank-only text are both stored as NULL. Without that, two visitors with no
    // keyword would collide under the unique index.
    void clearedKeywordIsNoKeyword()
    {
        startEngine();
        zdb::Table *v = DM->dbVISITANTE;
        const struct {
            const char *name, *typed;
        } visitors[] = {{"PRIMEIRO", ""}, {"SEGUNDO", ""}, {"TERCEIRO", "   "}, {"QUARTO", "AZUL"}};
        for (const auto &typed : visitors) {
            v->insert();
            v->fieldByName("NOME")->setAsString(typed.name);
            v->fieldByName("ID_STATUS")->setAsString("1");
            v->fieldByName("PALAVRA")->setAsString(typed.typed);
            zui::guard([&] { v->post(); });
            // Each post must end in Browse; two empty keywords in a row would fail here if they
            // were stored as empty text.
            QVERIFY2(v->state() == zdb::DataSetState::Browse, typed.name);
        }
        // The keyword of a saved visitor cleared later.
        QVERIFY(v->locate("NOME", "QUARTO"));
        v->edit();
        v->fieldByName("PALAVRA")->setAsString("");
        zui::guard([&] { v->post(); });
        QCOMPARE(v->state(), zdb::DataSetState::Browse);
        QVERIFY(FrmCadastro->Panel6->isHidden());

        zdb::Query stored(v->connection());
        stored.sql() << QStringLiteral("SELECT NOME FROM dbVISITANTE WHERE PALAVRA IS NULL ORDER BY NOME");
        stored.open();
        QStringList names;
        for (stored.first(); !stored.eof(); stored.next())
            names << stored.fieldByName("NOME")->asString();
        // Sorted by NOME, so QUARTO, whose keyword was cleared later, lands between PRIMEIRO and
        // SEGUNDO.
        QCOMPARE(names, QStringList({"PRIMEIRO", "QUARTO", "SEGUNDO", "TERCEIRO"}));
    }

    void memorandumStamps_data() { testdb::engineRows(); }
    // The insert alone must stamp both doorman fields and the date from the clock, before any text
    // is typed.
    void memorandumStamps()
    {
        startEngine();
        // The fixed clock only covers the insert.
        zdb::setClockOverride(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        LoggedDoormanId = QStringLiteral("7");
        DM->dbATA->insert();
        // Later code reads the real clock again.
        zdb::setClockOverride(std::nullopt);
        QCOMPARE(DM->dbATA->fieldByName("ID_ZODAZADE")->asInteger(), 7);
        QCOMPARE(DM->dbATA->fieldByName("ID_ZODAZADE_C")->asInteger(), 7);
        QCOMPARE(DM->dbATA->fieldByName("DATA")->asString(), QStringLiteral("12/12/2026 14:05:09"));
        DM->dbATA->fieldByName("ATA")->setAsString("Portão lateral aberto.");
        DM->dbATA->post();
        // A positive key proves the row reached the database.
        QVERIFY(DM->dbATA->fieldByName("ID_ATA")->asInteger() > 0);
    }

    void visitSavedHookRuns_data() { testdb::engineRows(); }
    // One post of a visit must call DM's hook exactly once.
    void visitSavedHookRuns()
    {
        startEngine();
        int calls = 0;
        // The hook counts into the local variable by reference.
        DM->visitSavedHook = [&] { ++calls; };
        DM->dbVISITA->insert();
        DM->dbVISITA->fieldByName("ID_VISITANTE")->setAsString("1");
        DM->dbVISITA->post();
        QCOMPARE(calls, 1);
        QVERIFY(DM->dbVISITA->fieldByName("ID_VISITA")->asInteger() > 0);
    }
};

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
