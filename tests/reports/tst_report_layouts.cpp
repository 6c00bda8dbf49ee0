// The desk's printed layouts over its own report datasets, on SQLite and
// PostgreSQL: badges in two columns and their photos and occupations, visits
// grouped by visitor and headed by destination, the visitor and memoranda
// lists, long company names, empty results, and the pages as a PDF file.
#include "data/ado.h"
#include "data/designtexts.h"
#include "data/dms.h"
#include "reports/imp.h"
#include "reports/imprules.h"
#include "reports/qrprev.h"
#include "platform/db/moment.h"
#include "platform/report/exportqr.h"
#include "platform/report/pagerender.h"
#include "platform/report/qrpreview.h"
#include "reporttestsupport.h"
#include "testdb.h"

#include <QApplication>
#include <QPointer>
#include <QToolButton>
#include <QTimer>
#include <QDir>
#include <QPainter>
#include <QtTest>

using namespace zrep;
using reporttest::findText;
using reporttest::texts;

namespace {

// Printable area's corner: left and top margins of every layout.
constexpr double Left = 8, Top = 6;
// Badge pitch in mm: each badge is 97 mm wide and 61.6 mm tall, and badgeCorner steps by these
// amounts.
constexpr double BadgeWidth = 97, BadgeHeight = 61.6;

// The desk's data module and report window over a fresh database.
class ReportSite {
public:
    // Each test gets its own desk: the engine's database, the test's SQL, then the sample
    // settings, then any settings SQL the test adds. Adding settings last lets a test override the
    // company or the picture paths.
    ReportSite(const QString &engine, const QString &sql, const QString &settingsSql = {})
    {
        desk = testdb::makeDesk(engine);
        if (!sql.isEmpty())
            testdb::exec(*desk, sql);
        photos = desk->folder + QStringLiteral("/fotos");
        QDir().mkpath(photos);
        mainPicture = desk->folder + QStringLiteral("/principal.jpg");
        // The photo folder and the main picture are set for every site. A test that needs a
        // missing logo overrides them through settingsSql.
        testdb::execSettings(*desk, QStringLiteral("UPDATE dbCFG SET EMPRESA = 'CONDOMÍNIO DAS PALMEIRAS',"
                                                   " LOCAL_FOTO = '%1', LOCAL_PRINCIPAL = '%2' WHERE ID_CFG = 1;")
                                        .arg(photos, mainPicture));
        if (!settingsSql.isEmpty())
            testdb::execSettings(*desk, settingsSql);
        // The main picture is pure blue, so blueish() can tell it apart from a visitor's red
        // photo.
        savePicture(mainPicture, Qt::blue);
        // The program folder is set before the data modules are created, so that they open this
        // desk's files.
        TDMAdo::setProgramFolder(desk->folder);
        DMAdo = new TDMAdo(qApp);
        DMAdo->DataModuleCreate();
        DM = new TDM(DMAdo, qApp);
        DM->DataModuleCreate();
        FrmImp = new TFrmImp();
    }
    // Objects are deleted in the reverse order of their creation, and the globals are reset to
    // null. That way, the next test's site never reaches a deleted module.
    ~ReportSite()
    {
        delete FrmImp;
        delete DM;
        delete DMAdo;
        FrmImp = nullptr;
        DM = nullptr;
        DMAdo = nullptr;
        TDMAdo::setProgramFolder(QString());
    }
    // QVERIFY only returns from this helper, so a failed save records a test failure but the
    // caller goes on.
    static void savePicture(const QString &path, QColor colour)
    {
        QImage image(144, 111, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path, "JPG", 100));
    }

    std::unique_ptr<testdb::Desk> desk;
    QString photos, mainPicture;
};

void reopen(zdb::Query *q, const QStringList &lines)
{
    q->close();
    q->sql() = lines;
    q->open();
}

// The visits search of the register window: every visit, grouped by visitor.
void searchVisits(const QString &condition = {})
{
    QStringList lines = {QStringLiteral(" SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*,"
                                        " dbZODAZADE_1.*, dbDESTINO.* "),
                         designtext::visitJoins, QStringLiteral(" WHERE (ID_VISITA <> -1) ")};
    // The condition is placed between the WHERE clause and ORDER BY, so it must begin with " AND".
    if (!condition.isEmpty())
        lines << condition;
    lines << QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ");
    reopen(DM->dbRELATORIO, lines);
}

void searchVisitors()
{
    reopen(DM->dbRELATORIO1, {QStringLiteral(" SELECT dbVISITANTE.*, dbSTATUS.* "),
                              QStringLiteral(" FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS=dbVISITANTE.ID_STATUS "),
                              QStringLiteral(" WHERE ID_VISITANTE <> -1 "),
                              QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ")});
}

void searchMemoranda()
{
    reopen(DM->dbRELATORIO2, {QStringLiteral(" SELECT dbATA.*, dbZODAZADE.*, dbZODAZADE_1.* "), designtext::relatorio2.at(1),
                              QStringLiteral(" WHERE dbATA.ID_ATA <> -1 "), QStringLiteral(" ORDER BY DATA ASC ")});
}

// Two zero-padded digits: for example, 7 gives "VISITANTE 07" and 60 gives "VISITANTE 60".
QString name(int n)
{
    return QStringLiteral("VISITANTE %1").arg(n, 2, 10, QLatin1Char('0'));
}

// `count` visitors named VISITANTE 01 ..., with the columns given per visitor.
QString visitors(int count, const std::function<QString(int)> &more = {})
{
    QString sql = QStringLiteral("INSERT INTO dbVISITANTE (NOME, CRACHA, AP_VISITA, FUNCAO, ENTRADA, SAIDA, PERIODO,"
                                 " ID_STATUS) VALUES ");
    // Visitor n gets badge number 100 + n. It also gets FUNCAO from `more`, or 1 when no function
    // is given. Entry, allowed exit and stay are the same for every visitor.
    for (int n = 1; n <= count; ++n) {
        sql += QStringLiteral("('%1', %2, '101, 102', %3, '1899-12-30 08:00:00', %4, '1899-12-30 10:00:00', 1)%5")
                   .arg(name(n))
                   .arg(100 + n)
                   .arg(more ? more(n) : QStringLiteral("1"))
                   .arg(QStringLiteral("'1899-12-30 18:30:00'"))
                   .arg(n == count ? QStringLiteral(";") : QStringLiteral(","));
    }
    return sql;
}

// Visits of visitor `visitor`, closed by doorman 2 after `stay`, or open.
QString visits(int visitor, int count, const QString &stay = QStringLiteral("1899-12-30 01:15:00"), bool open = false)
{
    QString sql = QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                 " ZODAZADEFECHOU, DATA, ENTRADA, SAIDA, SAIDA_P, TEMPO_V, ATRASO) VALUES ");
    // Entry days cycle through March 1..28. Every closed visit leaves on March 2 at 10:15 with
    // ATRASO TRUE. Open visits have NULL exit, planned exit and stay.
    for (int n = 0; n < count; ++n) {
        const QString entry = QStringLiteral("'2024-03-%1 09:00:00'").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
        sql += open ? QStringLiteral("(%1, 1, 1, 1, 1, %2, %2, NULL, NULL, NULL, FALSE)").arg(visitor).arg(entry)
                    : QStringLiteral("(%1, 1, 1, 1, 2, %2, %2, '2024-03-02 10:15:00', NULL, '%3', TRUE)")
                          .arg(visitor)
                          .arg(entry, stay);
        sql += n + 1 == count ? QStringLiteral(";") : QStringLiteral(",");
    }
    return sql;
}

// Destination 2, "SALA DE REUNIÕES", has a second phone. The visits-by-destination heading is
// expected to show that second phone.
const QString kDoormenAndPlaces = QStringLiteral(
    "INSERT INTO dbZODAZADE (NOME, LOGIN, ATIVO, PERIODO) VALUES ('VIGIA NOTURNO', 'VIGIA', TRUE, 1);"
    "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL, FONE1, FONE2) VALUES ('APTO 101', 'SR. SILVA', '5555-0101', ''),"
    " ('SALA DE REUNIÕES', 'SRA. COSTA', '5555-0202', '5555-0203');");

// The text item whose box starts at (x, y) in mm, or "<none>".
QString textAt(const ReportPage &page, double x, double y)
{
    // The first text item within 0.05 mm of the corner is returned. That tolerance absorbs
    // floating-point error in the layout's millimetre arithmetic.
    for (const PageItem &item : page.items)
        if (item.kind == ItemKind::Text && qAbs(item.box.left() - x) < 0.05 && qAbs(item.box.top() - y) < 0.05)
            return item.text;
    return QStringLiteral("<none>");
}

// The picture drawn with its box at (x, y), or a null picture.
QImage pictureAt(const ReportPage &page, double x, double y)
{
    // Matched in the same way as textAt; null when no picture was drawn there.
    for (const PageItem &item : page.items)
        if (item.kind == ItemKind::Picture && qAbs(item.box.left() - x) < 0.05 && qAbs(item.box.top() - y) < 0.05)
            return item.picture;
    return QImage();
}

QColor middleColour(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The limits are loose because JPEG compression does not keep the saved colour exactly.
bool blueish(const QColor &c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

bool reddish(const QColor &c)
{
    return c.red() > 200 && c.blue() < 60 && c.green() < 60;
}

// Corner of badge `n` (from 0) of a page: four down the first column, then the second.
QPointF badgeCorner(int n)
{
    // For example, n = 5 is in the second column, second row: (8 + 97, 6 + 61.6) = (105, 67.6).
    return QPointF(Left + (n / 4) * BadgeWidth, Top + (n % 4) * BadgeHeight);
}

// Pixels inked by both items, each drawn alone on the top 40 mm of the
// page's paper (where headings and a badge's top stand).
int sharedInk(const ReportPage &page, const PageItem &a, const PageItem &b)
{
    const double dpi = 200;
    // Each item is rendered alone on a strip as wide as the paper and 40 mm tall. Overlap is then
    // found pixel by pixel, not by comparing boxes, so a glyph that runs outside its box still
    // counts.
    auto alone = [&](const PageItem &item) {
        ReportPage one;
        one.paper = QSizeF(page.paper.width(), 40);
        one.items << item;
        return renderPageImage(one, dpi);
    };
    const QImage first = alone(a), second = alone(b);
    // A pixel counts as inked when its grey level is below 200, and as shared only when both
    // renderings ink it.
    int shared = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            shared += qGray(first.pixel(x, y)) < 200 && qGray(second.pixel(x, y)) < 200;
    return shared;
}

// A layout that fails to prepare yields an empty list, so a test sees zero pages instead of
// dereferencing null.
QList<ReportPage> prepare(const char *layout)
{
    TQRPrinter *printer = FrmImp->preparePages(QString::fromLatin1(layout));
    return printer ? printer->pages() : QList<ReportPage>();
}

} // namespace

class TestReportLayouts : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, so a fixed print clock set by one test never reaches the next.
    void cleanup() { zdb::setClockOverride(std::nullopt); }

    // Codes 1..7 map to their texts; code 6 gives "Morador" even with no previous text. Codes 0
    // and 9 keep the previous text unchanged. A null value gives an empty text, and the text "3"
    // is read as the number 3.
    void occupationText_data()
    {
        QTest::addColumn<QVariant>("funcao");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("text");
        const QString before = QStringLiteral("Ocupação: Morador");
        QTest::newRow("1") << QVariant(1) << before << QStringLiteral("Ocupação: Funcionário");
        QTest::newRow("2") << QVariant(2) << before << QStringLiteral("Ocupação: Visitante");
        QTest::newRow("3") << QVariant(3) << before << QStringLiteral("Ocupação: Entregador");
        QTest::newRow("4") << QVariant(4) << before << QStringLiteral("Ocupação: Manutenção");
        QTest::newRow("5") << QVariant(5) << before << QStringLiteral("Ocupação: Outros");
        QTest::newRow("6") << QVariant(6) << QString() << QStringLiteral("Ocupação: Morador");
        QTest::newRow("7") << QVariant(7) << before << QStringLiteral("Ocupação: Proprietário");
        QTest::newRow("unknown keeps the previous") << QVariant(9) << before << before;
        QTest::newRow("zero keeps the previous") << QVariant(0) << before << before;
        QTest::newRow("empty") << QVariant() << before << QString();
        QTest::newRow("text of a number") << QVariant(QStringLiteral("3")) << before
                                          << QStringLiteral("Ocupação: Entregador");
    }
    void occupationText()
    {
        QFETCH(QVariant, funcao);
        QFETCH(QString, previous);
        QFETCH(QString, text);
        QCOMPARE(imprules::occupationText(funcao, previous), text);
    }

    // A null length gives 00:00:00, and the hours keep counting past 24. For example, 25 × 3600 +
    // 600 = 90600 s prints as 25:10:00, and 96 × 3600 + 5 prints as 96:00:05.
    void stayText_data()
    {
        QTest::addColumn<QDateTime>("length");
        QTest::addColumn<QString>("text");
        const QDateTime zero = zdb::toDateTime(0);
        QTest::newRow("none") << QDateTime() << QStringLiteral("00:00:00");
        QTest::newRow("an hour and a quarter") << zero.addSecs(4500) << QStringLiteral("01:15:00");
        QTest::newRow("just under a day") << zero.addSecs(86399) << QStringLiteral("23:59:59");
        QTest::newRow("25 h 10 min") << zero.addSecs(25 * 3600 + 600) << QStringLiteral("25:10:00");
        QTest::newRow("four days") << zero.addSecs(96 * 3600 + 5) << QStringLiteral("96:00:05");
    }
    void stayText()
    {
        QFETCH(QDateTime, length);
        QFETCH(QString, text);
        QCOMPARE(imprules::stayText(length), text);
    }

    void badges_data() { testdb::engineRows(); }
    void badges()
    {
        QFETCH(QString, engine);
        // Occupations: 6 then 9 (unknown), then none; no exit time or stay for visitor 4.
        const QString sql = visitors(10, [](int n) {
                                return n == 1 ? QStringLiteral("6") : n == 2 ? QStringLiteral("9")
                                                                  : n == 3 ? QStringLiteral("NULL")
                                                                           : QStringLiteral("2");
                            })
                            + QStringLiteral("UPDATE dbVISITANTE SET SAIDA = NULL, PERIODO = NULL WHERE ID_VISITANTE = 4;");
        ReportSite site(engine, sql);
        ReportSite::savePicture(site.photos + QStringLiteral("/1.jpg"), Qt::red);
        searchVisitors();
        const QList<ReportPage> pages = prepare("QuickRep4");
        // Ten badges at eight per page need two pages.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].paper, QSizeF(210, 297));

        // Badge n is on page n / 8, in slot n % 8. For example, n = 9 is slot 1 of page 2, with
        // its corner at (8, 67.6).
        for (int n = 0; n < 10; ++n) {
            const ReportPage &page = pages[n / 8];
            const QPointF at = badgeCorner(n % 8);
            QCOMPARE(textAt(page, at.x() + 2.9, at.y() + 41.5), name(n + 1));
            QCOMPARE(textAt(page, at.x() + 1.3, at.y() + 11.6), QStringLiteral("CRACHÁ DE IDENTIFICAÇÃO"));
        }
        QVERIFY(!findText(pages[1], name(11)));
        // Page 2 holds only the two names, so no label contains "VISITANTE".
        QCOMPARE(reporttest::texts(pages[1]).filter(QStringLiteral("VISITANTE")).size(), 2);

        auto occupation = [&](int n) { return textAt(pages[0], badgeCorner(n).x() + 31.8, badgeCorner(n).y() + 29.6); };
        // Visitor 1's code 6 gives "Morador". Visitor 2's unknown 9 keeps it, and visitor 3's NULL
        // prints nothing.
        QCOMPARE(occupation(0), QStringLiteral("Ocupação: Morador"));
        QCOMPARE(occupation(1), QStringLiteral("Ocupação: Morador"));
        QCOMPARE(occupation(2), QString());
        QCOMPARE(occupation(3), QStringLiteral("Ocupação: Visitante"));

        // Portrait of visitor 1; the main picture for visitor 2, who has none.
        auto photo = [&](int n) { return pictureAt(pages[0], badgeCorner(n).x() + 1.9, badgeCorner(n).y() + 17.7); };
        QVERIFY(reddish(middleColour(photo(0))));
        QVERIFY(blueish(middleColour(photo(1))));
        // The logo stands at the same place on every badge. Only the first is checked.
        QVERIFY(blueish(middleColour(pictureAt(pages[0], Left + 75.7, Top + 2.1)))); // the logo

        // Entry time is at 2.6 mm, allowed exit (SAIDA) at 33.3 mm and stay (PERIODO) at 64.3 mm,
        // all on the row 53.7 mm down the badge.
        auto times = [&](int n, double left) { return textAt(pages[0], badgeCorner(n).x() + left, badgeCorner(n).y() + 53.7); };
        QCOMPARE(times(0, 2.6), QStringLiteral("08:00:00"));
        QCOMPARE(times(0, 33.3), QStringLiteral("18:30:00"));
        QCOMPARE(times(0, 64.3), QStringLiteral("10:00:00"));
        // No allowed exit or stay: nothing under them, not a time of midnight.
        QCOMPARE(times(3, 2.6), QStringLiteral("08:00:00"));
        QCOMPARE(times(3, 33.3), QString());
        QCOMPARE(times(3, 64.3), QString());
        // Visitor 5's badge number is 100 + 5.
        QCOMPARE(textAt(pages[0], badgeCorner(4).x() + 41.5, badgeCorner(4).y() + 23.3), QStringLiteral("105"));
        QCOMPARE(textAt(pages[0], badgeCorner(4).x() + 56.1, badgeCorner(4).y() + 34.7), QStringLiteral("101, 102"));

        // The next badges start from the occupation the last one printed
        // (visitor 10's, "Visitante"): visitor 2's unknown value keeps it.
        reopen(DM->dbRELATORIO1, {QStringLiteral(" SELECT dbVISITANTE.*, dbSTATUS.* "),
                                  QStringLiteral(" FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS=dbVISITANTE.ID_STATUS "),
                                  QStringLiteral(" WHERE ID_VISITANTE = 2")});
        // The occupation text survives between preparations of the same layout in the report
        // window.
        const QList<ReportPage> again = prepare("QuickRep4");
        QCOMPARE(again.size(), 1);
        QCOMPARE(textAt(again[0], Left + 2.9, Top + 41.5), name(2));
        QCOMPARE(textAt(again[0], Left + 31.8, Top + 29.6), QStringLiteral("Ocupação: Visitante"));
    }

    void badgeWithoutPictures_data() { testdb::engineRows(); }
    // With no portrait in the photo folder and the main picture path pointing nowhere, the badge
    // draws no picture item at all, not even an empty one.
    void badgeWithoutPictures()
    {
        QFETCH(QString, engine);
        // An unknown occupation on the first badge of the run.
        ReportSite site(engine, visitors(1, [](int) { return QStringLiteral("9"); }),
                        QStringLiteral("UPDATE dbCFG SET LOCAL_PRINCIPAL = '/nao/existe.jpg' WHERE ID_CFG = 1;"));
        searchVisitors();
        const QList<ReportPage> pages = prepare("QuickRep4");
        QCOMPARE(pages.size(), 1);
        for (const PageItem &item : pages[0].items)
            QVERIFY2(item.kind != ItemKind::Picture, "neither the photo nor the logo has a picture to show");
        QCOMPARE(textAt(pages[0], Left + 2.9, Top + 41.5), name(1));
        // In a fresh report window, an unknown code on the first badge prints "Funcionário".
        QCOMPARE(textAt(pages[0], Left + 31.8, Top + 29.6), QStringLiteral("Ocupação: Funcionário"));
    }

    void visitsByVisitor_data() { testdb::engineRows(); }
    void visitsByVisitor()
    {
        QFETCH(QString, engine);
        // Visitor 1: 80 visits, over two pages; visitor 2: a stay of 25 h 10 min;
        // visitor 3: a visit still open.
        ReportSite site(engine, kDoormenAndPlaces + visitors(3) + visits(1, 80)
                                    + visits(2, 1, QStringLiteral("1899-12-31 01:10:00")) + visits(3, 1, {}, true));
        // The print date comes from this fixed clock, which cleanup() clears again.
        zdb::setClockOverride(QDateTime(QDate(2024, 3, 12), QTime(14, 5, 9)));
        searchVisits();
        const QList<ReportPage> pages = prepare("QuickRep15");
        // Visitor 1's 80 visits fill two pages. Visitors 2 and 3 each start a new page, which
        // gives four pages in all.
        QCOMPARE(pages.size(), 4);
        const int owner[] = {1, 1, 2, 3};
        for (int p = 0; p < 4; ++p) {
            const ReportPage &page = pages[p];
            QVERIFY(findText(page, QStringLiteral("RELATÓRIO DE VISITAS POR VISITANTE")));
            QVERIFY(findText(page, QStringLiteral("CONDOMÍNIO DAS PALMEIRAS")));
            // The total covers all visits, 80 + 1 + 1, and repeats on every page.
            QVERIFY(findText(page, QStringLiteral("Total de Visitas: 82")));
            QVERIFY(findText(page, QStringLiteral("Data da Impressão: 12/03/2024 14:05:09")));
            QCOMPARE(textAt(page, Left + 167.2, Top + 2.1), QStringLiteral("Página:%1").arg(p + 1));
            QCOMPARE(textAt(page, Left + 12.2, Top + 31.5), name(owner[p]));
            QCOMPARE(textAt(page, Left + 9.0, Top + 27.0), QString::number(owner[p]));
            QCOMPARE(textAt(page, Left + 144.5, Top + 45.0), QStringLiteral("Período da Visita"));
        }
        // Page 1 is full of visitor 1's lines; page 2 carries the rest.
        auto lines = [](const ReportPage &page) {
            int n = 0;
            for (const PageItem &item : page.items)
                n += item.kind == ItemKind::Text && qAbs(item.box.left() - (Left + 1.3)) < 0.05 && item.box.height() < 3
                     && !item.text.isEmpty() && item.text != QStringLiteral("ID");
            return n;
        };
        QCOMPARE(lines(pages[0]) + lines(pages[1]), 80);
        QVERIFY(lines(pages[0]) > lines(pages[1]));

        // The first detail line's top, plus the 0.3 mm that its texts stand inside the line.
        const double firstLine = Top + 49.2 + 0.3;
        // The stay stored as "1899-12-31 01:10:00" is one day and 1 h 10 min.
        QCOMPARE(textAt(pages[2], Left + 144.5, firstLine), QStringLiteral("25:10:00"));
        QCOMPARE(textAt(pages[2], Left + 102.7, firstLine), QStringLiteral("VIGIA NOTURNO"));
        QCOMPARE(textAt(pages[2], Left + 82.6, firstLine), QStringLiteral("02/03/2024 10:15:00"));
        // The open visit: no exit, the entry doorman stands as exit doorman too.
        QCOMPARE(textAt(pages[3], Left + 11.1, firstLine), QStringLiteral("01/03/2024 09:00:00"));
        QCOMPARE(textAt(pages[3], Left + 31.2, firstLine), QStringLiteral("PORTEIRO"));
        QCOMPARE(textAt(pages[3], Left + 102.7, firstLine), QStringLiteral("PORTEIRO"));
        QCOMPARE(textAt(pages[3], Left + 82.6, firstLine), QString());
        // The open visit's NULL stay prints as 00:00:00, as in the stayText "none" row.
        QCOMPARE(textAt(pages[3], Left + 144.5, firstLine), QStringLiteral("00:00:00"));
    }

    void visitsByDestination_data() { testdb::engineRows(); }
    void visitsByDestination()
    {
        QFETCH(QString, engine);
        ReportSite site(engine, kDoormenAndPlaces + visitors(2) + visits(1, 40) + visits(2, 40)
                                    + QStringLiteral("UPDATE dbVISITA SET ID_DESTINO = 2;"));
        // The heading reads the current row of dbDESTINOS, so destination 2 must be located before
        // the layout is prepared.
        DM->dbDESTINOS->requery();
        QVERIFY(DM->dbDESTINOS->locate(QStringLiteral("ID_DESTINO"), 2));
        searchVisits(QStringLiteral(" AND (dbDESTINO.ID_DESTINO = 2)"));
        const QList<ReportPage> pages = prepare("QuickRep3");
        // The visitors change within a page: one heading for the destination, no break.
        QCOMPARE(pages.size(), 2);
        for (int p = 0; p < 2; ++p) {
            QVERIFY(findText(pages[p], QStringLiteral("RELATÓRIO DE VISITAS POR DESTINO")));
            QVERIFY(findText(pages[p], QStringLiteral("Total de Visitas: 80")));
            QCOMPARE(textAt(pages[p], Left + 14.3, Top + 31.5), QStringLiteral("SALA DE REUNIÕES"));
            QCOMPARE(textAt(pages[p], Left + 110.9, Top + 31.5), QStringLiteral("SRA. COSTA"));
            QCOMPARE(textAt(pages[p], Left + 66.1, Top + 35.7), QStringLiteral("5555-0203"));
            // The heading shows the destination's id, not a visitor's.
            QCOMPARE(textAt(pages[p], Left + 9.0, Top + 27.0), QStringLiteral("2"));
        }
    }

    void visitorsOverTwoPages_data() { testdb::engineRows(); }
    void visitorsOverTwoPages()
    {
        QFETCH(QString, engine);
        ReportSite site(engine, visitors(60) + QStringLiteral("UPDATE dbVISITANTE SET PERIODO = NULL, EMPRESA = 'ACME',"
                                                              " AP_VISITA = '101, 102, 1203, 1504, 1801'"
                                                              " WHERE ID_VISITANTE = 2;"));
        searchVisitors();
        const QList<ReportPage> pages = prepare("QuickRep1");
        QCOMPARE(pages.size(), 2);
        // This layout prints on landscape A4.
        QCOMPARE(pages[0].paper, QSizeF(297, 210));
        const ReportPage &first = pages[0];
        QVERIFY(findText(first, QStringLiteral("CONDOMÍNIO DAS PALMEIRAS")));
        QVERIFY(findText(first, QStringLiteral("RELATÓRIO DE VISITANTES")));
        QVERIFY(findText(first, QStringLiteral("Total de Visitantes: 60")));
        QCOMPARE(textAt(first, Left + 251.9, Top + 2.1), QStringLiteral("Página:1"));
        QCOMPARE(textAt(first, Left + 26.2, Top + 28.0), QStringLiteral("Nome do Visitante"));
        // Lines are 3.4 mm apart, so "firstLine + 3.4" is visitor 2's line.
        const double firstLine = Top + 31.2 + 0.3;
        QCOMPARE(textAt(first, Left + 26.2, firstLine), name(1));
        QCOMPARE(textAt(first, Left + 11.1, firstLine), QStringLiteral("101"));
        // Visitor 2's PERIODO was set to NULL, and it prints as 00:00:00.
        QCOMPARE(textAt(first, Left + 175.9, firstLine + 3.4), QStringLiteral("00:00:00"));
        QCOMPARE(textAt(first, Left + 97.6, firstLine + 3.4), QStringLiteral("ACME"));
        QCOMPARE(textAt(first, Left + 190.2, firstLine), QStringLiteral("LIBERADO"));
        // The places to visit are centred in their column; a list wider than
        // the column is drawn from its beginning.
        QCOMPARE(textAt(first, Left + 128.9, firstLine), QStringLiteral("101, 102"));
        QCOMPARE(textAt(first, Left + 128.9, firstLine + 3.4), QStringLiteral("101, 102, 1203, 1504, 1801"));
        // Both place items keep a centred box alignment. drawnAlignment reports left for the list
        // wider than the 18.5 mm column, so it is drawn from its start and not cut at both ends.
        for (const auto &[line, drawn] : {std::pair{0, Qt::AlignHCenter}, std::pair{1, Qt::AlignLeft}}) {
            const PageItem *places = nullptr;
            for (const PageItem &item : first.items)
                if (item.kind == ItemKind::Text && qAbs(item.box.left() - (Left + 128.9)) < 0.01
                    && qAbs(item.box.top() - (firstLine + 3.4 * line)) < 0.01)
                    places = &item;
            QVERIFY(places);
            QCOMPARE(places->box.width(), 18.5);
            QCOMPARE(places->alignment & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignHCenter));
            QCOMPARE(drawnAlignment(*places) & Qt::AlignHorizontal_Mask, Qt::Alignment(drawn));
        }

        // The second page: lines only, from the top margin on.
        const ReportPage &second = pages[1];
        for (const char *heading : {"CONDOMÍNIO DAS PALMEIRAS", "RELATÓRIO DE VISITANTES", "Nome do Visitante"})
            QVERIFY2(!findText(second, QString::fromUtf8(heading)), heading);
        QVERIFY(!texts(second).join(QLatin1Char('|')).contains(QStringLiteral("Página")));
        // With no headings on page 2, its first line starts 0.3 mm below the top margin.
        QVERIFY(textAt(second, Left + 26.2, Top + 0.3).startsWith(QStringLiteral("VISITANTE ")));
        QVERIFY(findText(second, name(60)));
    }

    void memoranda_data() { testdb::engineRows(); }
    void memoranda()
    {
        QFETCH(QString, engine);
        ReportSite site(engine, kDoormenAndPlaces
                                    + QStringLiteral(
                                        "INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C, DATA_C,"
                                        " CONSTESTACAO) VALUES"
                                        " (1, '2024-03-01 07:00:00', 'PORTÃO DA GARAGEM ABERTO\nCHAMADO O TÉCNICO\nRESOLVIDO',"
                                        " TRUE, 2, '2024-03-01 08:00:00', 'O PORTÃO FOI FECHADO ÀS 6H'),"
                                        " (2, '2024-03-02 07:00:00', 'SEM OCORRÊNCIAS', FALSE, 2, NULL, NULL);"));
        searchMemoranda();
        const QList<ReportPage> pages = prepare("QuickRep2");
        QCOMPARE(pages.size(), 1);
        const ReportPage &page = pages[0];
        QVERIFY(findText(page, QStringLiteral("RELATÓRIO DE MEMORANDO (ATA ELETRÔNICA)")));
        QVERIFY(findText(page, QStringLiteral("Total de Memorandos: 2")));
        const double firstLine = Top + 31.2 + 0.3;
        // The memorandum with line breaks stays a single text item.
        const PageItem *text = findText(page, QStringLiteral("PORTÃO DA GARAGEM ABERTO\nCHAMADO O TÉCNICO\nRESOLVIDO"));
        QVERIFY(text);
        QCOMPARE(text->box.top(), firstLine);
        // 2.1 mm is taken as the height of one text line, so three lines need more than 6.3 mm.
        QVERIFY2(text->box.height() > 3 * 2.1, "three lines of text make a taller line");
        QCOMPARE(textAt(page, Left + 11.1, firstLine), QStringLiteral("PORTEIRO"));
        QCOMPARE(textAt(page, Left + 224.9, firstLine), QStringLiteral("VIGIA NOTURNO"));
        QCOMPARE(textAt(page, Left + 43.1, firstLine), QStringLiteral("01/03/2024 07:00:00"));
        // The second memorandum follows below the grown line.
        const double second = firstLine + text->box.height() - 2.9 + 3.4;
        QCOMPARE(textAt(page, Left + 64.8, second), QStringLiteral("SEM OCORRÊNCIAS"));
        QList<bool> checks;
        for (const PageItem &item : page.items)
            if (item.kind == ItemKind::CheckBox)
                checks << item.checked;
        // The checkboxes follow the CONSTESTA values in memorandum order: TRUE, then FALSE.
        QCOMPARE(checks, (QList<bool>{true, false}));
    }

    // The company name keeps to its box on every layout: all of it, in
    // smaller type when it needs to be, and none of its ink on the page
    // number, title, count and print date of the headings, nor on the logo
    // and title of the badge.
    void companyNameKeepsToItsBox_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("company");
        const QString eighty = QStringLiteral(
            "ASSOCIAÇÃO DE PROPRIETÁRIOS DO CONDOMÍNIO RESIDENCIAL JARDIM DAS PALMEIRAS REAIS");
        // The 80-character name is checked first, so the row really tests the longest case.
        QCOMPARE(eighty.size(), 80);
        for (const QString &engine : testdb::engines()) {
            QTest::addRow("%s sample", qPrintable(engine)) << engine << QStringLiteral("CONDOMÍNIO DAS PALMEIRAS");
            QTest::addRow("%s 24 characters", qPrintable(engine)) << engine << QStringLiteral("EDIFÍCIO SOLAR DO BOSQUE");
            QTest::addRow("%s 80 characters", qPrintable(engine)) << engine << eighty;
        }
    }
    void companyNameKeepsToItsBox()
    {
        QFETCH(QString, engine);
        QFETCH(QString, company);
        ReportSite site(engine, kDoormenAndPlaces + visitors(2) + visits(1, 2),
                        QStringLiteral("UPDATE dbCFG SET EMPRESA = '%1' WHERE ID_CFG = 1;").arg(company));
        // Every report dataset and the destinations are opened, so each of the five layouts has
        // rows to print.
        searchVisits();
        searchVisitors();
        searchMemoranda();
        DM->dbDESTINOS->requery();

        struct Case {
            const char *layout, *title, *count;
            // When bandWidth is 0, the layout is the badge, which has no page number, count or
            // print date to check.
            double bandWidth; // 0: the badge
        };
        for (const Case &c : {Case{"QuickRep15", "RELATÓRIO DE VISITAS POR VISITANTE", "Total de Visitas: ", 194},
                              Case{"QuickRep3", "RELATÓRIO DE VISITAS POR DESTINO", "Total de Visitas: ", 194},
                              Case{"QuickRep1", "RELATÓRIO DE VISITANTES", "Total de Visitantes: ", 281},
                              Case{"QuickRep2", "RELATÓRIO DE MEMORANDO (ATA ELETRÔNICA)", "Total de Memorandos: ", 281},
                              Case{"QuickRep4", "CRACHÁ DE IDENTIFICAÇÃO", nullptr, 0}}) {
            const QString layout = QString::fromLatin1(c.layout);
            const QList<ReportPage> pages = prepare(c.layout);
            QVERIFY2(!pages.isEmpty(), c.layout);
            const ReportPage &page = pages[0];
            const PageItem *name = findText(page, company);
            QVERIFY2(name, c.layout);
            // Whatever the length of the name, its box stays at the same top and height.
            QCOMPARE(name->box.top(), Top + 2.1);
            QCOMPARE(name->box.height(), 7.1);
            // The text must fit its box at the font size the layout chose. A long name is fitted
            // by shrinking the type, within 6 to 18 pt, and never by clipping.
            const QSizeF needed = measureText(name->text, name->font, name->box.width(), name->wordWrap);
            QVERIFY2(needed.width() <= name->box.width() + 0.01 && needed.height() <= name->box.height() + 0.01,
                     qPrintable(layout + QStringLiteral(": %1 x %2 mm at %3 pt")
                                             .arg(needed.width()).arg(needed.height()).arg(name->font.pointSize)));
            QVERIFY(name->font.pointSize >= 6 && name->font.pointSize <= 18);

            QList<const PageItem *> around{findText(page, QString::fromUtf8(c.title))};
            QVERIFY2(around[0], c.title);
            if (c.bandWidth > 0) {
                // In the page layouts, the name is centred on the band.
                QVERIFY(qAbs(name->box.center().x() - (Left + c.bandWidth / 2)) < 0.01);
                // Adds the page number, the count and the print date to the title, so `around`
                // holds four items in page-item order.
                for (const PageItem &item : page.items)
                    if (item.kind == ItemKind::Text
                        && (item.text.startsWith(QStringLiteral("Página:")) || item.text.startsWith(QString::fromUtf8(c.count))
                            || item.text.startsWith(QStringLiteral("Data da Impressão: "))))
                        around << &item;
                QCOMPARE(around.size(), 4);
                QVERIFY2(!name->box.intersects(around[1]->box), "the page number stands beside the name's box");
                QCOMPARE(around[0]->box.top(), Top + 8.5);
                QCOMPARE(around[2]->box.top(), Top + 12.7);
            } else {
                // On the badge, the name has a fixed box that ends before the logo at Left + 75.7.
                QCOMPARE(name->box, QRectF(Left + 1.3, Top + 2.1, 73.6, 7.1));
                for (const PageItem &item : page.items)
                    if (item.kind == ItemKind::Picture && item.box.topLeft() == QPointF(Left + 75.7, Top + 2.1))
                        around << &item;
                QCOMPARE(around.size(), 2);
                QVERIFY(!name->box.intersects(around[1]->box));
            }
            // Non-overlapping boxes are not enough: the rendered ink of the name must not touch
            // any neighbour.
            for (const PageItem *item : around) {
                QVERIFY2(sharedInk(page, *name, *item) == 0,
                         qPrintable(layout + QStringLiteral(": the name's ink meets ") + item->text));
            }
        }
    }

    // For each layout, lists the texts that must and must not appear on an empty result. lineTop
    // is the top of the empty detail line, or −1 for the badge.
    void emptyResult_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<double>("lineTop"); // of the empty detail line
        const QStringList heading = {QStringLiteral("CONDOMÍNIO DAS PALMEIRAS"), QStringLiteral("Página:1")};
        for (const QString &engine : testdb::engines()) {
            auto row = [&](const char *layout) -> QTestData & {
                return QTest::addRow("%s %s", qPrintable(engine), layout) << engine << QString::fromLatin1(layout);
            };
            // The visits layouts print no title on an empty result. Their one empty line starts at
            // the top margin.
            row("QuickRep15") << QStringList() << QStringList{QStringLiteral("RELATÓRIO DE VISITAS POR VISITANTE")} << Top;
            row("QuickRep3") << QStringList() << QStringList{QStringLiteral("RELATÓRIO DE VISITAS POR DESTINO")} << Top;
            // The visitor and memoranda lists keep their heading with a count of 0. The empty line
            // stands where the first line would be.
            row("QuickRep1") << heading + QStringList{QStringLiteral("Total de Visitantes: 0")} << QStringList()
                             << Top + 31.2;
            row("QuickRep2") << heading + QStringList{QStringLiteral("Total de Memorandos: 0")} << QStringList()
                             << Top + 31.2;
            // The empty badge still shows its labels, but no occupation text.
            row("QuickRep4") << QStringList{QStringLiteral("CRACHÁ DE IDENTIFICAÇÃO"), QStringLiteral("Hora da Saída")}
                             << QStringList{QStringLiteral("Ocupação: Funcionário")} << -1.0;
        }
    }
    void emptyResult()
    {
        QFETCH(QString, engine);
        QFETCH(QString, layout);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        // The report datasets as the desk opens them: their design texts select nothing.
        ReportSite site(engine, visitors(3));
        const QList<ReportPage> pages = prepare(qPrintable(layout));
        QCOMPARE(pages.size(), 1);
        for (const QString &text : shown)
            QVERIFY2(findText(pages[0], text), qPrintable(text));
        for (const QString &text : absent)
            QVERIFY2(!findText(pages[0], text), qPrintable(text));
        // No visitor name appears on any empty result.
        QVERIFY(!texts(pages[0]).join(QLatin1Char('|')).contains(QStringLiteral("VISITANTE 0")));
        QFETCH(double, lineTop);
        if (lineTop < 0) {
            // One badge without a visitor: the main picture stands as its photo.
            QVERIFY(blueish(middleColour(pictureAt(pages[0], Left + 1.9, Top + 17.7))));
            QCOMPARE(textAt(pages[0], Left + 2.9, Top + 41.5), QString());
            return;
        }
        // One empty detail line: its rule along the bottom, 3.4 mm below its top.
        int rules = 0;
        for (const PageItem &item : pages[0].items)
            rules += item.kind == ItemKind::Line && qAbs(item.box.top() - (lineTop + 3.4 - MmPerPoint / 2)) < 0.01
                     && item.box.width() > 190;
        QCOMPARE(rules, 1);
    }

    void previewWindow()
    {
        ReportSite site(QStringLiteral("sqlite"), visitors(60));
        searchVisitors();
        // An unknown layout name makes previewLayout return false without opening a window.
        QVERIFY(!FrmImp->previewLayout(QStringLiteral("QuickRep99")));
        TQRStandardPreview::install(); // as the desk does at start
        int pageCount = 0, afterNext = 0;
        QPointer<TQRStandardPreview> window;
        // previewLayout blocks while the window is open, so the window is driven by this 20 ms
        // timer from inside its event loop.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TQRStandardPreview *>(w); p && p->isVisible())
                    window = p;
            // Waits until every page is prepared before it reads the count and moves to the next
            // page.
            if (!window || window->QRPreview->qrPrinter()->status() != PrinterState::Finished)
                return;
            closer.stop();
            pageCount = window->QRPreview->qrPrinter()->pageCount();
            window->NextPageClick();
            afterNext = window->QRPreview->pageNumber();
            window->ExitButton->click();
        });
        closer.start(20);
        QVERIFY(FrmImp->previewLayout(QStringLiteral("QuickRep1")));
        // Leaves no preview hook set for the tests that follow.
        Report::setPreviewHook(nullptr);
        QCOMPARE(pageCount, 2);
        QCOMPARE(afterNext, 2);
        // The QPointer becomes null only once the closed window is destroyed. QTRY_VERIFY keeps
        // processing events until that happens.
        QTRY_VERIFY(window.isNull());
    }

    void exportedPdf_data() { testdb::engineRows(); }
    void exportedPdf()
    {
        QFETCH(QString, engine);
        ReportSite site(engine, kDoormenAndPlaces + visitors(60) + visits(1, 3) + visits(2, 2));
        searchVisits();
        searchVisitors();
        TExportQR exporter;
        exporter.showProgress = false;
        QString failure;
        // An export failure's message is kept so that QVERIFY2 can report it.
        exporter.onError = [&](const QString &error) { failure = error; };
        const QDir out(site.desk->folder);
        struct Case {
            const char *layout, *file, *size;
            int pages;
        };
        // Letter size in points; the landscape layout swaps width and height.
        for (const Case &c : {Case{"QuickRep15", "visitas", "612 x 792 pts (letter)", 2},
                              Case{"QuickRep1", "visitantes", "792 x 612 pts (letter)", 2}}) {
            exporter.setQRPrinter(FrmImp->preparePages(QString::fromLatin1(c.layout)));
            QVERIFY2(exporter.exportToPDF(out.filePath(QString::fromLatin1(c.file)), 1), qPrintable(failure));
            const QString pdf = out.filePath(QString::fromLatin1(c.file) + QStringLiteral(".PDF"));
            const QString info = reporttest::run(QStringLiteral("pdfinfo"), {pdf});
            QCOMPARE(reporttest::pdfField(info, QStringLiteral("PDF version")), QStringLiteral("1.4"));
            QCOMPARE(reporttest::pdfField(info, QStringLiteral("Pages")), QString::number(c.pages));
            QCOMPARE(reporttest::pdfField(info, QStringLiteral("Page size")), QString::fromLatin1(c.size));
            const QStringList images = reporttest::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // "pdfimages -list" prints two heading lines, then one line per image. The count
            // therefore expects one image per page.
            QCOMPARE(images.size(), 2 + c.pages); // two heading lines
            QVERIFY(images.at(2).contains(QStringLiteral("index")));

            // The page drawn from the file shows the heading's ink where the layout put it.
            const QString png = out.filePath(QString::fromLatin1(c.file));
            QVERIFY(!reporttest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"),
                                                                 QStringLiteral("-f"), QStringLiteral("1"),
                                                                 QStringLiteral("-l"), QStringLiteral("1"),
                                                                 QStringLiteral("-png"), pdf, png})
                         .startsWith(QStringLiteral("failed")));
            const QImage page(png + QStringLiteral("-1.png"));
            QVERIFY(!page.isNull());
            int ink = 0;
            // More than 200 dark pixels in the top eighth of the page show that the heading was
            // drawn there.
            for (int y = 0; y < page.height() / 8; ++y)
                for (int x = 0; x < page.width(); ++x)
                    ink += qGray(page.pixel(x, y)) < 128;
            QVERIFY2(ink > 200, "the heading is drawn at the top of page 1");
        }
    }
};

QTEST_MAIN(TestReportLayouts)
#include "tst_report_layouts.moc"
