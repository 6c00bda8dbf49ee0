// Texts and the columns that hold them, in the register window of the real
// desk on both engines: every text box takes no more characters than its
// column holds, so the same typing stores the same text on SQLite and on
// PostgreSQL; a longer text put into a field by other means is refused before
// the database, naming the box. Boxes show a row's long texts from their
// beginning, and the change stamp shows its whole moment, on a 1024x768 screen.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "registers/cadastro.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TFrmCadastro *cad() { return FrmCadastro; }

// A text of n characters with the letters a Brazilian name carries, ending
// in a letter (a trailing blank would hide a cut).
QString longText(int n, const QString &start = QStringLiteral("MARIA"))
{
    const QString words = QStringLiteral(" DA CONCEIÇÃO BRAGANÇA ÂNGELO ÚRSULA DE ASSUNÇÃO");
    QString s = start;
    while (s.size() < n)
        s += words;
    s.truncate(n);
    if (s.endsWith(QLatin1Char(' ')))
        s[n - 1] = QLatin1Char('Z');
    return s;
}

// What the table holds, read from the database itself (the settings file
// for dbCFG).
QString stored(const QString &table, const QString &column)
{
    zdb::Connection *db = table == QLatin1String("dbCFG") ? DM->dbCFG->connection() : DM->dbVISITA->connection();
    zdb::Query q(db);
    q.sql() << QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(column, table, zdb::keyColumnOf(table));
    q.open();
    return q.fieldByName(column)->asString();
}

void openPage(int page)
{
    ConsoleSite::registerMenuItem(page)->trigger();
    if (page >= 2)
        ConsoleSite::logInAdministrator();
    QCOMPARE(cad()->PageControl1->currentIndex(), page);
    QVERIFY(!cad()->Panel1->isVisibleTo(cad()));
}

// Whether the box shows its text from the first character: the character
// under its left inner edge is the first one.
int firstShown(QLineEdit *edit)
{
    // The box scrolls its text when it paints.
    (void)edit->grab();
    const QRect inner = edit->contentsRect();
    return edit->cursorPositionAt(QPoint(inner.left() + 4, inner.center().y()));
}

const QString kRows = QStringLiteral(
    "INSERT INTO dbVISITANTE (NOME, PALAVRA, ID_STATUS) VALUES ('LUCAS TEIXEIRA', 'CINZA', 1);"
    "INSERT INTO dbAGENDA (DESCRICAO, TIPO) VALUES ('ELETRICISTA', 1);"
    "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 101', 'MORADOR');");

} // namespace

class TestRegistersTextSizes : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;

    void start(const QString &engine, const QString &sql, const QString &settingsSql = {})
    {
        site = std::make_unique<ConsoleSite>(engine, sql, true, settingsSql);
        QVERIFY(ConsoleSite::showMain());
        site->login();
        QVERIFY(LoggedDoormanId == QLatin1String("1"));
    }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 768)); }
    void cleanup() { site.reset(); }

    void boxHoldsWhatItsColumnHolds_data();
    void boxHoldsWhatItsColumnHolds();
    void longTextsShowTheirBeginning_data() { testdb::engineRows(); }
    void longTextsShowTheirBeginning();
    void changeStampShowsWholeMoment_data();
    void changeStampShowsWholeMoment();
};

void TestRegistersTextSizes::boxHoldsWhatItsColumnHolds_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("navigator");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("size"); // as both table scripts declare it
    const struct {
        int page;
        const char *navigator, *box, *caption, *table, *column;
        int size;
    } boxes[] = {
        {0, "DBNavigator1", "DBEdit18", "Nome do Visitante", "dbVISITANTE", "NOME", 100},
        {0, "DBNavigator1", "DBEdit19", "R.G.", "dbVISITANTE", "RG", 20},
        {0, "DBNavigator1", "DBEdit24", "Endereço", "dbVISITANTE", "ENDERECO", 200},
        {0, "DBNavigator1", "DBEdit16", "Placa", "dbVISITANTE", "PLACA", 10},
        {0, "DBNavigator1", "DBEdit21", "Marca", "dbVISITANTE", "MARCA", 50},
        {0, "DBNavigator1", "DBEdit37", "Modelo", "dbVISITANTE", "MODELO", 50},
        {0, "DBNavigator1", "DBEdit38", "Descrição", "dbVISITANTE", "DESCRICAO", 100},
        {0, "DBNavigator1", "DBEdit25", "Empresa", "dbVISITANTE", "EMPRESA", 100},
        {0, "DBNavigator1", "DBEdit36", "Ramal", "dbVISITANTE", "FONEE3", 20},
        {0, "DBNavigator1", "DBEdit55", "Palavra Chave", "dbVISITANTE", "PALAVRA", 50},
        {1, "DBNavigator5", "DBEdit2", "Descrição", "dbAGENDA", "DESCRICAO", 100},
        {2, "DBNavigator3", "DBEdit6", "Descrição", "dbLOCAL", "DESCRICAO", 100},
        {3, "DBNavigator8", "DBEdit50", "Descrição", "dbDESTINO", "DESCRICAO", 100},
        {3, "DBNavigator8", "DBEdit53", "Responsável", "dbDESTINO", "RESPONSAVEL", 100},
        {4, "DBNavigator6", "DBEdit41", "Status", "dbSTATUS", "STATUS", 50},
        {5, "DBNavigator2", "DBEdit11", "Nome do Zodazade", "dbZODAZADE", "NOME", 100},
        {5, "DBNavigator2", "DBEdit12", "Login", "dbZODAZADE", "LOGIN", 50},
        {5, "DBNavigator2", "DBEdit14", "R.G.", "dbZODAZADE", "RG", 20},
        {5, "DBNavigator2", "DBEdit15", "CNV", "dbZODAZADE", "CNV", 20},
        {5, "DBNavigator2", "DBEdit35", "Endereço", "dbZODAZADE", "ENDERECO", 200},
        {6, "DBNavigator4", "DBEdit8", "Login", "dbSENHA", "LOGIN", 50},
        {8, "DBNavigator7", "DBEdit43", "Diretório para Base de Dados das Fotos de Visitantes", "dbCFG", "LOCAL_FOTO",
         255},
        {8, "DBNavigator7", "DBEdit44", "Arquivo para Foto Principal", "dbCFG", "LOCAL_PRINCIPAL", 255},
        {8, "DBNavigator7", "DBEdit48", "Nome do Condomínio para o Relatório", "dbCFG", "EMPRESA", 100},
    };
    for (const QString &e : testdb::engines())
        for (const auto &b : boxes)
            QTest::addRow("%s %s %s", qPrintable(e), b.table, b.column)
                << e << b.page << QString::fromLatin1(b.navigator) << QString::fromLatin1(b.box)
                << QString::fromUtf8(b.caption) << QString::fromLatin1(b.table) << QString::fromLatin1(b.column)
                << b.size;
}

void TestRegistersTextSizes::boxHoldsWhatItsColumnHolds()
{
    QFETCH(QString, engine);
    QFETCH(int, page);
    QFETCH(QString, navigator);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, size);
    start(engine, kRows);
    openPage(page);
    TFrmCadastro *c = cad();
    auto *edit = c->findChild<zui::DBEdit *>(box);
    auto *nav = c->findChild<zui::DBNavigator *>(navigator);
    QVERIFY(edit && nav && edit->field());
    zdb::DataSet *ds = edit->field()->dataSet();
    const QString before = stored(table, column);
    const auto post = [nav] { QTest::mouseClick(nav->button(zui::NavButton::Post), Qt::LeftButton); };

    // Put there by other means than typing, one character too many is
    // refused before the database, in words that name the box.
    ds->edit();
    edit->field()->setAsString(longText(size + 1));
    post();
    const QString refusal = QStringLiteral("O texto digitado em \"%1\" tem %2 caracteres e cabe no máximo %3!\n"
                                           "Encurte o texto e salve novamente!")
                                .arg(caption)
                                .arg(size + 1)
                                .arg(size);
    if (page == 0) {
        QVERIFY(site->boxes.isEmpty());
        QVERIFY(c->Panel6->isVisibleTo(c));
        QCOMPARE(c->Label46->text(), refusal);
        QTest::mouseClick(c->suiButton27, Qt::LeftButton);
    } else {
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(site->boxes[0].text, refusal);
        site->boxes.clear();
    }
    QCOMPARE(ds->state(), zdb::DataSetState::Edit);
    QCOMPARE(stored(table, column), before);

    // Typed, the box stops at the column's size, and that text is stored.
    const QString typed = longText(size + 30);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed.left(size));
    post();
    QVERIFY(site->boxes.isEmpty());
    QVERIFY(!c->Panel6->isVisibleTo(c));
    QCOMPARE(ds->state(), zdb::DataSetState::Browse);
    QCOMPARE(stored(table, column), typed.left(size));
}

// A long name, address, company, vehicle description and keyword, and a long
// company name of the configuration: each box shows where its text begins.
void TestRegistersTextSizes::longTextsShowTheirBeginning()
{
    QFETCH(QString, engine);
    const QString name = longText(100, QStringLiteral("JOÃO"));
    const QString address = longText(120, QStringLiteral("RUA"));
    const QString company = longText(100, QStringLiteral("OFICINA"));
    const QString vehicle = longText(100, QStringLiteral("SEDÃ"));
    const QString keyword = longText(50, QStringLiteral("CHAVE"));
    const QString building = longText(100, QStringLiteral("O RESIDENCIAL DAS PALMEIRAS"));
    start(engine,
          kRows + QStringLiteral("INSERT INTO dbVISITANTE (NOME, ENDERECO, EMPRESA, DESCRICAO, PALAVRA, ID_STATUS) "
                                 "VALUES ('%1', '%2', '%3', '%4', '%5', 1);")
                      .arg(name, address, company, vehicle, keyword),
          QStringLiteral("UPDATE dbCFG SET EMPRESA = '%1' WHERE ID_CFG = 1;").arg(building));
    openPage(0);
    TFrmCadastro *c = cad();
    QTRY_VERIFY(c->isVisible());
    QTRY_COMPARE(c->DBEdit18->text(), QStringLiteral("LUCAS TEIXEIRA"));
    const struct {
        zui::DBEdit *edit;
        QString text;
    } boxes[] = {{c->DBEdit18, name},
                 {c->DBEdit24, address},
                 {c->DBEdit25, company},
                 {c->DBEdit38, vehicle},
                 {c->DBEdit55, keyword}};
    const auto allShowStart = [&](const char *when) {
        for (const auto &b : boxes) {
            const QByteArray what = b.edit->objectName().toLatin1() + ' ' + when;
            QVERIFY2(b.edit->text() == b.text, what.constData());
            // The whole text does not fit: what the box shows is a choice.
            QVERIFY2(b.edit->fontMetrics().horizontalAdvance(b.text) > b.edit->contentsRect().width(), what.constData());
            QVERIFY2(b.edit->cursorPosition() == 0, what.constData());
            QVERIFY2(firstShown(b.edit) == 0, what.constData());
        }
    };
    // The long row comes in by the navigator, then again after its save.
    QTest::mouseClick(c->DBNavigator1->button(zui::NavButton::Next), Qt::LeftButton);
    QTRY_COMPARE(c->DBEdit18->text(), name);
    allShowStart("shown");
    QTest::mouseClick(c->DBNavigator1->button(zui::NavButton::Prior), Qt::LeftButton);
    QTest::mouseClick(c->DBNavigator1->button(zui::NavButton::Last), Qt::LeftButton);
    QTRY_COMPARE(c->DBEdit18->text(), name);
    allShowStart("shown again");

    // While the doorman types, the cursor stays where he types.
    c->DBEdit24->setFocus();
    QTest::keyClick(c->DBEdit24, Qt::Key_End);
    QTest::keyClicks(c->DBEdit24, QStringLiteral(" FUNDOS"));
    QCOMPARE(c->DBEdit24->cursorPosition(), address.size() + 7);
    QVERIFY(firstShown(c->DBEdit24) > 0);

    // The configuration's company name.
    openPage(8);
    QTRY_COMPARE(c->DBEdit48->text(), building);
    QCOMPARE(c->DBEdit48->cursorPosition(), 0);
    QCOMPARE(firstShown(c->DBEdit48), 0);
}

void TestRegistersTextSizes::changeStampShowsWholeMoment_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<QString>("doorman");
    for (const QString &e : testdb::engines()) {
        const QByteArray n = e.toLatin1();
        QTest::addRow("%s opened on the visitor page", n.data()) << e << 0 << QStringLiteral("PORTEIRO");
        QTest::addRow("%s opened on the agenda first", n.data()) << e << 1 << QStringLiteral("PORTEIRO");
        QTest::addRow("%s stamped by a doorman of a long name", n.data()) << e << 0 << longText(100);
        QTest::addRow("%s opened on Configuração first", n.data()) << e << 8 << longText(60);
    }
}

void TestRegistersTextSizes::changeStampShowsWholeMoment()
{
    QFETCH(QString, engine);
    QFETCH(int, firstPage);
    QFETCH(QString, doorman);
    start(engine, QStringLiteral("UPDATE dbZODAZADE SET NOME = '%1' WHERE ID_ZODAZADE = 1;"
                                 "INSERT INTO dbVISITANTE (NOME, PALAVRA, ID_STATUS, DATA_ALTERADO, ID_ALTERADO) "
                                 "VALUES ('LUCAS TEIXEIRA', 'CINZA', 1, '2026-12-13 08:11:47', 1);")
                      .arg(doorman));
    openPage(firstPage);
    if (firstPage != 0)
        openPage(0);
    TFrmCadastro *c = cad();
    zui::DBEdit *edit = c->DBEdit54;
    const QString moment = QStringLiteral("13/12/2026 08:11:47");
    QTRY_COMPARE(edit->text(), moment);
    QTRY_VERIFY(edit->isVisible());
    QStyleOptionFrame option;
    option.initFrom(edit);
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(moment) + 2 * frame,
             qPrintable(QStringLiteral("%1 pixels for %2").arg(edit->width()).arg(edit->fontMetrics().horizontalAdvance(moment))));
    // Both ends of the moment are in sight: its first character at the left
    // edge and its last before the right one.
    QCOMPARE(firstShown(edit), 0);
    const QRect inner = edit->contentsRect();
    (void)edit->grab();
    QCOMPARE(edit->cursorPositionAt(QPoint(inner.right() - 3, inner.center().y())), moment.size());
}

// A screen of 1024x768 for the offscreen platform, set before the application starts.
int main(int argc, char **argv)
{
    QTemporaryDir screenDir;
    const QString config = QDir(screenDir.path()).filePath(QStringLiteral("screen.json"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1024, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestRegistersTextSizes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registers_textsizes.moc"
