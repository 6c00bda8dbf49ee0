// Visitor search on the real main window, on both engines: each filter box
// with its matching rule and caption, wildcards, quotes and accents in the
// typed text, "Retirar Filtro", the click rule and a refused query.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
QStringList gridNames()
{
    QStringList names;
    zui::DBGrid *g = FrmPrincipal->DBGrid1;
    for (int row = 0; row < g->model()->rowCount(); ++row)
        names << g->displayText(row, 1);
    return names;
}
QLineEdit *box(const QString &name) { return FrmPrincipal->findChild<QLineEdit *>(name); }
void enter(QLineEdit *e, const QString &text)
{
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
}
QStringList filterBoxTexts()
{
    QStringList texts;
    for (const char *n : {"Edit3", "Edit4", "Edit5", "Edit6", "Edit12"})
        texts << box(QString::fromLatin1(n))->text();
    return texts;
}
const QStringList kEveryone = {"ANA 100% FIEL", "JOÃO DA SILVA", "MARIA D'ÁVILA", "PEDRO SEM STATUS", "josé de souza"};
const QStringList kEmptyBoxes = {"", "", "", "", ""};
} // namespace

class TestConsoleSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;

    void start(const QString &engine)
    {
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
    }

private slots:
    void cleanup() { site.reset(); }

    void filters_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("caption");
        struct Case {
            const char *tag, *box;
            QString typed;
            QStringList names;
            QString caption;
        };
        const QString name = QStringLiteral("Filtro Nome do Visitante: ");
        const QList<Case> cases = {
            {"name part", "Edit3", "silva", {"JOÃO DA SILVA"}, name},
            {"accent, other case", "Edit3", "joão", {"JOÃO DA SILVA"}, name},
            {"upper finds lower", "Edit3", "JOSÉ", {"josé de souza"}, name},
            {"accent matters", "Edit3", "joao", {}, name},
            {"apostrophe", "Edit3", "d'ávila", {"MARIA D'ÁVILA"}, name},
            {"one blank", "Edit3", " ", kEveryone, name},
            {"percent is any run", "Edit3", "A%A", {"ANA 100% FIEL", "JOÃO DA SILVA", "MARIA D'ÁVILA"}, name},
            {"underscore is one", "Edit3", "D_ S", {"JOÃO DA SILVA", "josé de souza"}, name},
            {"text, not SQL", "Edit3", "' OR 1=1 --", {}, name},
            {"identity number", "Edit4", "12", {"ANA 100% FIEL", "JOÃO DA SILVA", "josé de souza"}, "Filtro R.G.: "},
            {"identity with underscore", "Edit4", "2_9", {"ANA 100% FIEL"}, "Filtro R.G.: "},
            {"taxpayer number", "Edit5", "333", {"JOÃO DA SILVA"}, "Filtro CPF: "},
            {"badge digits", "Edit6", "7", {"JOÃO DA SILVA", "MARIA D'ÁVILA", "PEDRO SEM STATUS"}, "Filtro Crachá: "},
            {"badge whole", "Edit6", "17", {"MARIA D'ÁVILA"}, "Filtro Crachá: "},
            {"keyword whole only", "Edit12", "AZUL", {"JOÃO DA SILVA"}, "Filtro Palavra: "},
            {"keyword any case", "Edit12", "azul", {"JOÃO DA SILVA"}, "Filtro Palavra: "},
            {"keyword with percent", "Edit12", "AZUL%", {"JOÃO DA SILVA", "MARIA D'ÁVILA"}, "Filtro Palavra: "},
            {"keyword set", "Edit12", "%", {"ANA 100% FIEL", "JOÃO DA SILVA", "MARIA D'ÁVILA", "josé de souza"},
             "Filtro Palavra: "},
            {"nothing found", "Edit5", "000", {}, "Filtro CPF: "},
        };
        for (const QString &e : testdb::engines())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(e + ": " + c.tag))
                    << e << QString::fromLatin1(c.box) << c.typed << c.names << c.caption + c.typed;
    }
    void filters()
    {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QFETCH(QString, caption);
        start(engine);
        // Something in another box goes too, whichever box the filter came from.
        ::box(box == "Edit4" ? "Edit3" : "Edit4")->setText("resto");
        enter(::box(box), typed);
        QCOMPARE(gridNames(), names);
        QCOMPARE(FrmPrincipal->Label32->text(), caption);
        QCOMPARE(filterBoxTexts(), kEmptyBoxes);
        QCOMPARE(FrmPrincipal->DBEdit1->text().isEmpty(), names.isEmpty());
        QVERIFY(site->boxes.isEmpty());
    }

    void onlyEnterActs()
    {
        start("sqlite");
        QTest::keyClicks(box("Edit3"), "silva");
        QCOMPARE(gridNames().size(), 5);
        QCOMPARE(box("Edit3")->text(), QStringLiteral("silva"));
        QCOMPARE(FrmPrincipal->Label32->text(), QString());
    }

    void clearingTheFilter_data() { testdb::engineRows(); }
    void clearingTheFilter()
    {
        QFETCH(QString, engine);
        start(engine);
        // At start the list is in id order; every later list is by name.
        QCOMPARE(gridNames().first(), QStringLiteral("JOÃO DA SILVA"));
        enter(box("Edit3"), "silva");
        box("Edit4")->setText("12");
        QTest::mouseClick(FrmPrincipal->suiButton1, Qt::LeftButton);
        QCOMPARE(gridNames(), kEveryone);
        QCOMPARE(FrmPrincipal->Label32->text(), QString());
        QCOMPARE(filterBoxTexts(), kEmptyBoxes);

        // Enter in an empty box does the same, whatever filter was in force.
        enter(box("Edit12"), "VERDE");
        QCOMPARE(gridNames(), QStringList{"ANA 100% FIEL"});
        enter(box("Edit5"), QString());
        QCOMPARE(gridNames(), kEveryone);
        QCOMPARE(FrmPrincipal->Label32->text(), QString());
    }

    void clickEmptiesFourBoxes()
    {
        start("sqlite");
        enter(box("Edit6"), "17");
        for (const char *n : {"Edit3", "Edit4", "Edit5", "Edit6", "Edit12"})
            box(QString::fromLatin1(n))->setText(QString::fromLatin1(n));
        QTest::mouseClick(box("Edit6"), Qt::LeftButton);
        QCOMPARE(filterBoxTexts(), (QStringList{"", "", "", "", "Edit12"}));
        QCOMPARE(FrmPrincipal->Label32->text(), QStringLiteral("Filtro Crachá: 17"));
        QCOMPARE(gridNames(), QStringList{"MARIA D'ÁVILA"});
        // The keyword box has no click rule.
        box("Edit3")->setText("x");
        QTest::mouseClick(box("Edit12"), Qt::LeftButton);
        QCOMPARE(box("Edit3")->text(), QStringLiteral("x"));
    }

    void refusedQueryIsDropped_data() { testdb::engineRows(); }
    void refusedQueryIsDropped()
    {
        QFETCH(QString, engine);
        start(engine);
        enter(box("Edit3"), "silva");
        testdb::exec(*site->desk, QStringLiteral("DROP TABLE dbSTATUS;"));
        enter(box("Edit5"), "333");
        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(gridNames(), QStringList()); // the query was closed
        QCOMPARE(FrmPrincipal->Label32->text(), QStringLiteral("Filtro Nome do Visitante: silva"));
        QCOMPARE(box("Edit5")->text(), QStringLiteral("333"));
    }

    // The first search after the server failed the desk is never shown as
    // nobody found: a session the server ended (a restart) is met once more
    // and finds the visitor; a server that stops answering is given up and
    // said, what was typed stays, and the next search works.
    void searchWhenTheServerFails_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("session ended at the server") << false;
        QTest::newRow("server process stopped") << true;
    }
    void searchWhenTheServerFails()
    {
        QFETCH(bool, stopped);
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        const testdb::AnswerWait answerWait(3);
        // A stopped server process looks to its server like one at work: it is
        // waited for as long as the server lets a statement run.
        const testdb::StatementWait statementWait(3);
        start("postgresql");

        bool failed = false;
        const auto stop = site->failServerSession(stopped, &failed);
        QVERIFY(failed);
        enter(box("Edit3"), "silva");
        if (!stopped) {
            QCOMPARE(gridNames(), QStringList{"JOÃO DA SILVA"});
            QCOMPARE(FrmPrincipal->Label32->text(), QStringLiteral("Filtro Nome do Visitante: silva"));
            QVERIFY(site->boxes.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(site->boxes.size(), 1, 40000);
        stop->resume();
        QCOMPARE(site->boxes[0].text,
                 QStringLiteral("O banco de dados não conseguiu ler os dados pedidos porque o servidor não respondeu"
                                " dentro de 3 segundos. A lista na tela não é o resultado pedido: verifique a rede e o"
                                " servidor e repita a busca.\r\rMensagem do banco de dados: O servidor não respondeu em 3"
                                " s; a conexão foi desfeita."));
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(box("Edit3")->text(), QStringLiteral("silva"));
        QCOMPARE(FrmPrincipal->Label32->text(), QString());

        // The server answers again: the same search, a next action after the
        // desk went back to its event loop, finds her without a word.
        QCoreApplication::processEvents();
        enter(box("Edit3"), "silva");
        QCOMPARE(gridNames(), QStringList{"JOÃO DA SILVA"});
        QCOMPARE(FrmPrincipal->Label32->text(), QStringLiteral("Filtro Nome do Visitante: silva"));
        QCOMPARE(site->boxes.size(), 1);
    }
};

QTEST_MAIN(TestConsoleSearch)
#include "tst_console_search.moc"
