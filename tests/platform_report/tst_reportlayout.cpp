// Laying bands onto pages: groups with new pages and reprinted headings,
// columns filled top to bottom then left to right, the page an empty result
// still gets, system values, field formats, check boxes, growing texts and
// the before-print handler.
#include "platform/db/moment.h"
#include "platform/report/pagerender.h"
#include "platform/report/report.h"
#include "reporttestsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zrep;
using namespace reporttest;
using zdb::FieldType;

namespace {

// "a 1 2|b 3 4": the texts of each page, pages apart by "|".
QString pagesText(const TQRPrinter &printer)
{
    // The texts of each page joined by spaces, the pages by "|": two pages holding a, 1, 2 and b,
    // 3, 4 give "a 1 2|b 3 4".
    QStringList pages;
    for (const ReportPage &page : printer.pages())
        pages << texts(page).join(QLatin1Char(' '));
    return pages.join(QLatin1Char('|'));
}

// One row per character, ID counting from 1 and GRP the character: "aab" gives (1, a), (2, a), (3,
// b); an empty string gives an opened dataset with no rows.
std::unique_ptr<MemoryDataSet> numberedRows(const QString &groups)
{
    auto ds = std::make_unique<MemoryDataSet>(std::initializer_list<std::pair<QString, FieldType>>{
        {QStringLiteral("ID"), FieldType::Integer}, {QStringLiteral("GRP"), FieldType::Text}});
    for (int i = 0; i < groups.size(); ++i)
        ds->addRow({i + 1, QString(groups[i])});
    ds->open();
    return ds;
}

// (-1, -1) when the text is absent, so a comparison fails instead of reading through a null
// pointer.
QPointF topLeftOf(const ReportPage &page, const QString &text)
{
    const PageItem *item = findText(page, text);
    return item ? item->box.topLeft() : QPointF(-1, -1);
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, so a fixed clock never carries into the next one.
    void cleanup() { zdb::setClockOverride(std::nullopt); }

    void groups_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("newPage");
        QTest::addColumn<bool>("reprint");
        QTest::addColumn<QString>("expected");
        // A heading is 40 mm and a row 60 mm: a page holds a heading and four rows.
        QTest::newRow("new page per group, heading reprinted")
            << "GRP" << true << true << "a 1 2|b 3 4 5 6|b 7 8|c 9";
        // The row above breaks at each group and opens page 3 with b again before 7 and 8; this
        // one keeps the same breaks but gives the continued b no heading, hence "7 8".
        QTest::newRow("new page per group, heading once") << "GRP" << true << false << "a 1 2|b 3 4 5 6|7 8|c 9";
        // Groups share pages: a 1 2 b 3 takes 40 + 60 + 60 + 40 + 60 = 260 mm and row 4 would end
        // at 320, so page 2 opens with b reprinted, and page 3 holds b 8 c 9.
        QTest::newRow("groups run on, heading reprinted")
            << "GRP" << false << true << "a 1 2 b 3|b 4 5 6 7|b 8 c 9";
        // With no expression all rows form one group; the heading prints on every page with the
        // GRP of the page's first row, hence a, b and c.
        QTest::newRow("one group, heading on every page")
            << "" << true << true << "a 1 2 3 4|b 5 6 7 8|c 9";
    }
    void groups()
    {
        QFETCH(QString, expression);
        QFETCH(bool, newPage);
        QFETCH(bool, reprint);
        QFETCH(QString, expected);
        auto rows = numberedRows(QStringLiteral("aabbbbbbc"));
        Report report;
        report.dataSet = rows.get();
        GroupBand *group = report.groupBand(40);
        group->expression = expression;
        group->forceNewPage = newPage;
        group->reprintOnNewPage = reprint;
        // The heading's text sits 5 mm into its band, which the check below adds to the top
        // margin.
        group->add<DataText>(QRectF(0, 5, 30, 5), QStringLiteral("GRP"));
        // Details print only the number, so a first item starting with a letter must be a heading.
        report.detailBand(60)->add<DataText>(QRectF(0, 0, 30, 5), QStringLiteral("ID"));
        report.prepare();

        QCOMPARE(pagesText(*report.qrPrinter()), expected);
        // The printer reports it finished once prepare returns.
        QCOMPARE(report.qrPrinter()->status(), PrinterState::Finished);
        // Every heading stands at the top of the printable area when it opens a page.
        for (const ReportPage &page : report.qrPrinter()->pages()) {
            const PageItem &first = page.items.first();
            // A heading at the top of a page stands at the printable area's corner, 8 mm from the
            // left and 6 mm from the top, plus its text's 5 mm: (8, 11).
            if (first.text.at(0).isLetter())
                QCOMPARE(first.box.topLeft(), QPointF(8, 6 + 5));
        }
    }

    void summaryFollowsTheLastRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("expected");
        // Heading 40 mm, rows 60 mm, summary 30 mm: room for it under three rows, not under four.
        QTest::newRow("room left") << 3 << "a 1 2 3 END";
        // Three rows end at 6 + 40 + 180 = 226 mm, leaving room for the 30 mm summary; four end at
        // 286 mm, so the summary opens page 2 alone, without the heading.
        QTest::newRow("page full") << 4 << "a 1 2 3 4|END";
    }
    void summaryFollowsTheLastRow()
    {
        QFETCH(int, rows);
        QFETCH(QString, expected);
        auto ds = numberedRows(QString(rows, QLatin1Char('a')));
        Report report;
        report.dataSet = ds.get();
        report.groupBand(40)->add<DataText>(QRectF(0, 0, 30, 5), QStringLiteral("GRP"));
        report.detailBand(60)->add<DataText>(QRectF(0, 0, 30, 5), QStringLiteral("ID"));
        report.summaryBand(30)->add<TextElement>(QRectF(0, 0, 30, 5), QStringLiteral("END"));
        report.prepare();
        QCOMPARE(pagesText(*report.qrPrinter()), expected);
        const QList<ReportPage> &pages = report.qrPrinter()->pages();
        // 226 mm, right under the third row, or 6 mm, the top of the new page.
        QCOMPARE(topLeftOf(pages.last(), QStringLiteral("END")).y(), rows == 3 ? 6 + 40 + 3 * 60.0 : 6.0);
    }

    void columns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("space");
        QTest::addColumn<double>("titleHeight");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("expected"); // page@left,top of each row
        // Rows of 61.6 mm start at 6, 67.6, 129.2 and 190.8; a fifth would end at 314, so it
        // starts the second column at 105, half of the 194 mm printable width past the 8 mm
        // margin; rows 9 and 10 go to page 2.
        QTest::newRow("ten badges") << 2 << 0.0 << 0.0 << 61.6 << 10
                                    << "1@8.0,6.0 1@8.0,67.6 1@8.0,129.2 1@8.0,190.8 "
                                       "1@105.0,6.0 1@105.0,67.6 1@105.0,129.2 1@105.0,190.8 "
                                       "2@8.0,6.0 2@8.0,67.6";
        // The 90 mm title pushes the first row to 96 mm; ending at 196 it leaves no room for
        // another 100 mm row, so page 1 holds one row a column, and page 2, without the title,
        // starts at 6.
        QTest::newRow("columns start under the title")
            << 2 << 0.0 << 90.0 << 100.0 << 5 << "1@8.0,96.0 1@105.0,96.0 2@8.0,6.0 2@8.0,106.0 2@105.0,6.0";
        // (194 - 2 x 2) / 3 gives 63.33 mm a column, so columns start at 8, 73.33 and 138.67; two
        // 140 mm rows fit a column, six a page, and the seventh opens page 2.
        QTest::newRow("three columns with gaps")
            << 3 << 2.0 << 0.0 << 140.0 << 7
            << "1@8.0,6.0 1@8.0,146.0 1@73.3,6.0 1@73.3,146.0 1@138.7,6.0 1@138.7,146.0 2@8.0,6.0";
    }
    void columns()
    {
        QFETCH(int, columns);
        QFETCH(double, space);
        QFETCH(double, titleHeight);
        QFETCH(double, rowHeight);
        QFETCH(int, rows);
        QFETCH(QString, expected);
        auto ds = numberedRows(QString(rows, QLatin1Char('x')));
        Report report;
        report.dataSet = ds.get();
        report.columns = columns;
        report.columnSpace = space;
        if (titleHeight > 0)
            report.titleBand(titleHeight)->add<TextElement>(QRectF(0, 0, 50, 5), QStringLiteral("TITLE"));
        Band *detail = report.detailBand(rowHeight);
        // 97.1 mm for two columns; the lefts in the expected text still fall at 8 and 105.
        detail->width = columns == 2 ? 97.1 : 0;
        detail->add<DataText>(QRectF(0, 0, 20, 5), QStringLiteral("ID"));
        report.prepare();

        QStringList places;
        const QList<ReportPage> &pages = report.qrPrinter()->pages();
        // Places are listed in ID order, each with its page number and box corner at one decimal,
        // so 73.333 compares as 73.3.
        for (int id = 1; id <= rows; ++id)
            for (int p = 0; p < pages.size(); ++p)
                if (const PageItem *item = findText(pages[p], QString::number(id)))
                    places << QStringLiteral("%1@%2,%3").arg(p + 1).arg(item->box.left(), 0, 'f', 1).arg(item->box.top(), 0, 'f', 1);
        QCOMPARE(places.join(QLatin1Char(' ')), expected);
    }

    void anEmptyResultStillGivesOnePage_data()
    {
        QTest::addColumn<bool>("withDataSet");
        QTest::newRow("dataset without rows") << true;
        QTest::newRow("no dataset") << false;
    }
    void anEmptyResultStillGivesOnePage()
    {
        QFETCH(bool, withDataSet);
        // Built without rows in both rows of data; only the first hands it to the report.
        auto ds = numberedRows(QString());
        Report report;
        if (withDataSet)
            report.dataSet = ds.get();
        // The title counts rows, so it reads "Total: 0".
        report.titleBand(20)->add<SystemText>(QRectF(0, 0, 50, 5), SystemData::RowCount, QStringLiteral("Total: "));
        report.groupBand(20)->add<TextElement>(QRectF(0, 0, 50, 5), QStringLiteral("HEADING"));
        Band *detail = report.detailBand(10);
        detail->add<TextElement>(QRectF(0, 0, 20, 5), QStringLiteral("fixed"));
        detail->add<DataText>(QRectF(20, 0, 20, 5), QStringLiteral("GRP"));
        detail->add<CheckBox>(QRectF(40, 0, 5, 3), QStringLiteral("ID"));
        int beforePrints = 0;
        // Counted to show the detail band goes through its handler once even without a row.
        detail->beforePrint = [&](Band &, bool &) { ++beforePrints; };
        report.prepare();

        QCOMPARE(report.qrPrinter()->pageCount(), 1);
        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        // HEADING is absent: the group band does not print when there are no rows.
        QCOMPARE(texts(page), (QStringList{"Total: 0", "fixed"}));
        QCOMPARE(beforePrints, 1);
        // The 20 mm title under the 6 mm top margin puts the detail at 26.
        QCOMPARE(topLeftOf(page, QStringLiteral("fixed")), QPointF(8, 26));
        const auto check = std::find_if(page.items.begin(), page.items.end(),
                                        [](const PageItem &i) { return i.kind == ItemKind::CheckBox; });
        QVERIFY(check != page.items.end());
        // Without a row the box has nothing true to cross.
        QVERIFY(!check->checked);
    }

    void systemValuesFollowPagesAndRun()
    {
        // A fixed clock, so the date and time texts have known values.
        zdb::setClockOverride(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5)));
        // Nine rows at four a page (40 mm heading, 60 mm rows) give three pages of 4, 4 and 1.
        auto rows = numberedRows(QStringLiteral("aaaaaaaaa"));
        Report report;
        report.dataSet = rows.get();
        GroupBand *group = report.groupBand(40);
        group->add<SystemText>(QRectF(0, 0, 30, 5), SystemData::PageNumber, QStringLiteral("Página:"));
        group->add<SystemText>(QRectF(0, 5, 60, 5), SystemData::RowCount, QStringLiteral("Total de Visitas: "));
        group->add<SystemText>(QRectF(0, 10, 90, 5), SystemData::DateTime, QStringLiteral("Data da Impressão: "));
        group->add<SystemText>(QRectF(0, 15, 30, 5), SystemData::Date);
        group->add<SystemText>(QRectF(0, 20, 30, 5), SystemData::Time);
        // A detail band with no elements still takes its 60 mm, which is what spreads the rows
        // over pages.
        report.detailBand(60);
        report.prepare();
        // The clock moves on while a preview stays open; the pages keep their time.
        zdb::setClockOverride(QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0)));

        QCOMPARE(report.qrPrinter()->pageCount(), 3);
        // Each page has its own number but the same total and the time of prepare, not the clock
        // set afterwards.
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(texts(*report.qrPrinter()->pagePicture(n)),
                     (QStringList{QStringLiteral("Página:%1").arg(n), "Total de Visitas: 9",
                                  "Data da Impressão: 05/03/2024 14:30:05", "05/03/2024", "14:30:05"}));
    }

    void fieldFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        const QDateTime visit(QDate(2024, 3, 5), QTime(14, 30, 5));
        // Day zero for moments: 25 h 10 min after it is the next day at 01:10.
        const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0));
        const int moment = int(FieldType::DateTime);
        QTest::newRow("moment, no mask") << moment << QVariant(visit) << "" << "05/03/2024 14:30:05";
        // At midnight and with no mask only the date prints.
        QTest::newRow("midnight, no mask") << moment << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << ""
                                           << "05/03/2024";
        QTest::newRow("time of day") << moment << QVariant(visit) << "hh:mm:ss" << "14:30:05";
        // hh:mm:ss shows the time of day only, so a stay of 25 h 10 min prints as 01:10:00.
        QTest::newRow("stay of 25 h 10 min") << moment << QVariant(dayZero.addSecs(25 * 3600 + 600)) << "hh:mm:ss"
                                             << "01:10:00";
        // An empty value under a time mask prints as midnight; the next row shows that with no
        // mask it prints nothing.
        QTest::newRow("empty time") << moment << QVariant() << "hh:mm:ss" << "00:00:00";
        QTest::newRow("empty moment, no mask") << moment << QVariant() << "" << "";
        // In a date mask mm gives the month, 03, while in hh:mm:ss it gives the minutes.
        QTest::newRow("date mask") << moment << QVariant(visit) << "dd/mm/yyyy" << "05/03/2024";
        QTest::newRow("number") << int(FieldType::Integer) << QVariant(42) << "" << "42";
        // The mask 0.00 gives two decimals, with a comma between them.
        QTest::newRow("number with mask") << int(FieldType::Float) << QVariant(3.5) << "0.00" << "3,50";
        QTest::newRow("text") << int(FieldType::Text) << QVariant("JOÃO") << "" << "JOÃO";
    }
    void fieldFormats()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        MemoryDataSet ds({{QStringLiteral("V"), FieldType(type)}});
        ds.addRow({value});
        ds.open();
        Report report;
        report.dataSet = &ds;
        DataText *text = report.detailBand(5)->add<DataText>(QRectF(0, 0, 40, 5), QStringLiteral("V"));
        text->mask = mask;
        report.prepare();
        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        // The field is the band's only element, so the first item holds its text.
        QCOMPARE(page.items.first().text, expected);
    }

    void checkBoxesCrossWhatIsTrue()
    {
        MemoryDataSet ds({{QStringLiteral("OK"), FieldType::Boolean}});
        ds.addRow({true});
        ds.addRow({false});
        // A null value, which must stay uncrossed like false.
        ds.addRow({QVariant()});
        ds.open();
        Report report;
        report.dataSet = &ds;
        report.detailBand(20)->add<CheckBox>(QRectF(10, 2, 12, 12), QStringLiteral("OK"));
        report.prepare();

        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        QList<bool> states;
        for (const PageItem &item : page.items)
            if (item.kind == ItemKind::CheckBox)
                states << item.checked;
        QCOMPARE(states, (QList<bool>{true, false, false}));

        // Drawn: the outline on every box, the cross through the middle of the first only.
        const QImage image = renderPageImage(page, 100);
        auto dark = [&](double xMm, double yMm) {
            // Millimetres to pixels at 100 dpi: 18 mm is 18 / 25.4 x 100 = 70.9, pixel 71.
            return qGray(image.pixel(qRound(xMm / 25.4 * 100), qRound(yMm / 25.4 * 100))) < 128;
        };
        for (int row = 0; row < 3; ++row) {
            // Each 20 mm band starts under the 6 mm top margin and the box 2 mm into it; its left
            // side is at 8 + 10 = 18 mm and its middle 6 mm in both ways.
            const double top = 6 + row * 20 + 2;
            // 0.1 mm inside the left side, drawn on every box.
            QVERIFY(dark(18 + 0.1, top + 6));       // left side
            QCOMPARE(dark(18 + 6, top + 6), row == 0); // centre of the cross
        }
    }

    void textsGrowAndTheirBandsWithThem()
    {
        MemoryDataSet ds({{QStringLiteral("MEMO"), FieldType::Text}});
        ds.addRow({QStringLiteral("one")});
        // The middle row holds three lines for a box 2.9 mm high.
        ds.addRow({QStringLiteral("first\nsecond\nthird")});
        ds.addRow({QStringLiteral("two")});
        ds.open();
        Report report;
        report.dataSet = &ds;
        FontSpec small;
        small.pointSize = 6;
        // The 3.4 mm band holds the 2.9 mm memo 0.3 mm under its top.
        Band *detail = report.detailBand(3.4);
        detail->frame = Frame::underline();
        DataText *memo = detail->add<DataText>(QRectF(1, 0.3, 60, 2.9), QStringLiteral("MEMO"), small);
        memo->autoStretch = true;
        report.prepare();

        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        const double y1 = topLeftOf(page, "one").y(), y2 = topLeftOf(page, "first\nsecond\nthird").y(),
                     y3 = topLeftOf(page, "two").y();
        // The first row did not grow: the next text starts one band height lower.
        QCOMPARE(y2 - y1, 3.4);
        const double threeLines = measureText(QStringLiteral("a\nb\nc"), small, 60, false).height();
        // Three 6 pt lines need over 6 mm, so the 2.9 mm box has to grow.
        QVERIFY(threeLines > 3 * 2.0);
        // The second band grows by what the lines need beyond the designed box: 3.4 + threeLines -
        // 2.9.
        QVERIFY(qAbs((y3 - y2) - (3.4 + threeLines - 2.9)) < 1e-6);
        // The band's underline went down with it.
        int underlines = 0;
        // y3 - 0.3 is the third band's top, the grown second band's bottom; the underline's box
        // starts half a point above it, and exactly one line must be there.
        for (const PageItem &item : page.items)
            if (item.kind == ItemKind::Line && qAbs(item.box.top() - (y3 - 0.3 - MmPerPoint / 2)) < 1e-6)
                ++underlines;
        QCOMPARE(underlines, 1);
    }

    void wrappingAndSizingTexts()
    {
        Report report;
        FontSpec big;
        big.family = QStringLiteral("Times New Roman");
        big.pointSize = 18;
        big.bold = true;
        Band *title = report.titleBand(30);
        TextElement *shortName = title->add<TextElement>(QRectF(0, 2.1, 50, 7.1), QStringLiteral("ACME"), big);
        // Sized, growing and wrapping at once, and centred on the band.
        shortName->autoSize = shortName->autoStretch = shortName->wordWrap = true;
        shortName->alignToBand = BandAlign::Center;
        const QString longText = QStringLiteral("CONDOMÍNIO RESIDENCIAL DAS PALMEIRAS ALTAS E JARDINS DO LESTE");
        TextElement *longName = title->add<TextElement>(QRectF(0, 12, 73.6, 7.1), longText, big);
        longName->autoStretch = longName->wordWrap = true;
        report.prepare();

        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        const PageItem *s = findText(page, QStringLiteral("ACME"));
        // Auto-size gives the box the width of the text on one line.
        const double width = measureText(QStringLiteral("ACME"), big, 0, false).width();
        QVERIFY(qAbs(s->box.width() - width) < 1e-6);
        // Centred on the band: the 194 mm printable width from the 8 mm margin puts the centre at
        // 105.
        QVERIFY(qAbs(s->box.center().x() - (8 + 194 / 2.0)) < 1e-6);
        // The height stays the designed 7.1 mm.
        QCOMPARE(s->box.height(), 7.1);

        const PageItem *l = findText(page, longText);
        // The long text keeps its designed width and wraps instead of widening.
        QCOMPARE(l->box.width(), 73.6);
        QVERIFY(l->wordWrap);
        // Over 2 x 7.1 x 0.85 mm, so the box grew to room for at least two lines.
        QVERIFY(l->box.height() > 2 * 7.1 * 0.85);
        // Every line of the wrapped text fits the box.
        QCOMPARE(measureText(longText, big, 73.6, true).height(), l->box.height());
    }

    // A wrapped text whose box does not grow keeps to its box: the line only
    // partly inside is cut at the edge and nothing is drawn below it. A
    // growing one takes the room its lines need.
    void wrappedTextsAndTheirBox_data()
    {
        QTest::addColumn<bool>("grows");
        QTest::addColumn<bool>("sized");
        QTest::addColumn<double>("width"); // of the box as printed
        QTest::newRow("fixed box") << false << false << 73.6;
        QTest::newRow("fixed height, as wide as the band") << false << true << 194.0;
        QTest::newRow("growing box") << true << false << 73.6;
    }
    void wrappedTextsAndTheirBox()
    {
        QFETCH(bool, grows);
        QFETCH(bool, sized);
        QFETCH(double, width);
        FontSpec big;
        big.family = QStringLiteral("Times New Roman");
        big.pointSize = 18;
        big.bold = true;
        const QString longText =
            QStringLiteral("ASSOCIAÇÃO DOS PROPRIETÁRIOS DO CONDOMÍNIO RESIDENCIAL JARDIM DAS PALMEIRAS IMPERIAIS");
        // The height of one wrapped line at the designed width.
        const double lineHeight = measureText(QStringLiteral("C"), big, 73.6, true).height();
        const double designed = 1.5 * lineHeight; // room for one line and the top of the next
        Report report;
        Band *title = report.titleBand(60);
        // Designed 73.6 mm wide and 1.5 lines high.
        TextElement *name = title->add<TextElement>(QRectF(1.3, 2.1, 73.6, designed), longText, big);
        name->wordWrap = name->transparent = true;
        name->autoStretch = grows;
        name->autoSize = sized;
        name->alignment = Qt::AlignHCenter;
        name->alignToBand = BandAlign::Center;
        report.prepare();

        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        const PageItem *item = findText(page, longText);
        QVERIFY(item);
        QVERIFY(qAbs(item->box.width() - width) < 1e-6);
        // Measured at the width as printed, so the auto-sized row uses 194 mm.
        const double needed = measureText(longText, big, width, true).height();
        // The sentence must overflow the designed box in every row, or the checks below prove
        // nothing.
        QVERIFY2(needed > designed, "the text needs more lines than its box holds");
        // Only a growing box takes the measured height; the others keep their 1.5 lines.
        QCOMPARE(item->box.height(), grows ? needed : designed);

        const double dpi = 150;
        const QImage image = renderPageImage(page, dpi);
        // bottom is where the designed box ends, whether the printed box grew or not.
        const double left = item->box.left(), bottom = item->box.top() + designed;
        QVERIFY2(inkIn(image, QRectF(left, item->box.top(), width, lineHeight), dpi) > 0, "the first line is drawn");
        QVERIFY2(inkIn(image, QRectF(left, item->box.top() + lineHeight, width, designed - lineHeight), dpi) > 0,
                 "the line half inside the box shows its top part");
        // A line-high strip from 0.35 mm under the designed box: blank unless the text grew into
        // it.
        const int below = inkIn(image, QRectF(left, bottom + 0.35, width, lineHeight), dpi);
        if (grows)
            QVERIFY2(below > 0, "a growing text goes on below its designed box");
        else
            QCOMPARE(below, 0);
    }

    // A text fitted to its box: in its own type when it fits, else in the
    // largest smaller type that holds all of it, else cut at the smallest
    // type with "…" after its beginning; the box never grows.
    void fittedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("outcome"); // "as designed", "smaller" or "cut"
        const QString sample = QStringLiteral("CONDOMÍNIO DAS PALMEIRAS");
        const QString twentyFour = QStringLiteral("EDIFÍCIO SOLAR DO BOSQUE");
        const QString eighty = QStringLiteral(
            "ASSOCIAÇÃO DE PROPRIETÁRIOS DO CONDOMÍNIO RESIDENCIAL JARDIM DAS PALMEIRAS REAIS");
        QCOMPARE(twentyFour.size(), 24);
        QCOMPARE(eighty.size(), 80);
        const QSizeF badge(73.6, 7.1), heading(138.4, 7.1);
        // Badge rows use a 73.6 x 7.1 mm box, heading rows one 138.4 mm wide.
        QTest::newRow("short name, badge") << QStringLiteral("ACME") << badge << true << "as designed";
        QTest::newRow("sample name, badge") << sample << badge << true << "smaller";
        QTest::newRow("24 characters, badge") << twentyFour << badge << true << "smaller";
        QTest::newRow("24 characters, heading line") << twentyFour << heading << false << "as designed";
        QTest::newRow("80 characters, badge") << eighty << badge << true << "smaller";
        QTest::newRow("80 characters, heading line") << eighty << heading << false << "smaller";
        // Eighty characters on one unwrapped 73.6 mm line overflow even at the smallest type, so
        // they are cut.
        QTest::newRow("80 characters, badge line") << eighty << QSizeF(73.6, 7.1) << false << "cut";
        // Three such names together overflow even wrapped at the smallest type.
        QTest::newRow("three names, badge") << (eighty + u' ' + eighty + u' ' + eighty) << badge << true << "cut";
    }
    void fittedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QFETCH(bool, wrap);
        QFETCH(QString, outcome);
        FontSpec big;
        big.family = QStringLiteral("Times New Roman");
        big.pointSize = 18;
        big.bold = true;
        Report report;
        Band *title = report.titleBand(40);
        TextElement *name = title->add<TextElement>(QRectF(QPointF(1.3, 2.1), box), text, big);
        name->wordWrap = wrap;
        name->fitToBox = name->transparent = true;
        name->autoStretch = true; // has no say over a fitted text
        name->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        // A second text 2.4 mm under the fitted box; it would move down if that box grew.
        title->add<TextElement>(QRectF(1.3, 2.1 + box.height() + 2.4, 73.6, 4.5), QStringLiteral("BELOW"));
        report.prepare();

        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        // Just the two texts: fitting adds no items.
        QCOMPARE(page.items.size(), 2);
        const PageItem &item = page.items.first();
        // The box stays as designed: the band's origin (8, 6) plus its offset, size unchanged.
        QCOMPARE(item.box, QRectF(QPointF(8 + 1.3, 6 + 2.1), box));
        // BELOW has not moved, so the fitted box did not grow.
        QCOMPARE(topLeftOf(page, QStringLiteral("BELOW")).y(), 6 + 2.1 + box.height() + 2.4);
        // The chosen text in the chosen type, measured in the box's width, fits within 0.01 mm.
        const QSizeF needed = measureText(item.text, item.font, box.width(), wrap);
        QVERIFY2(needed.width() <= box.width() + 0.01 && needed.height() <= box.height() + 0.01,
                 qPrintable(QStringLiteral("%1 x %2 mm at %3 pt").arg(needed.width()).arg(needed.height()).arg(item.font.pointSize)));
        QCOMPARE(item.font.family, big.family);
        QVERIFY(item.font.bold);
        if (outcome == QLatin1String("as designed")) {
            QCOMPARE(item.text, text);
            QCOMPARE(item.font.pointSize, 18.0);
        } else if (outcome == QLatin1String("smaller")) {
            QCOMPARE(item.text, text);
            // Smaller, yet not under 6 pt, the smallest type.
            QVERIFY(item.font.pointSize < 18 && item.font.pointSize >= 6);
            // The largest type that holds it: half a point more does not.
            FontSpec larger = item.font;
            // Half a point more must overflow, so the type chosen is as large as a half-point step
            // allows.
            larger.pointSize += 0.5;
            const QSizeF over = measureText(text, larger, box.width(), wrap);
            QVERIFY(over.width() > box.width() + 0.01 || over.height() > box.height() + 0.01);
        } else {
            // Cut texts use the smallest type, 6 pt, and end with "…", QChar 0x2026.
            QCOMPARE(item.font.pointSize, 6.0);
            QVERIFY2(item.text.endsWith(QChar(0x2026)), qPrintable(item.text));
            const QString kept = item.text.chopped(1);
            // More than ten characters kept, and they begin the original text.
            QVERIFY(kept.size() > 10);
            QVERIFY(text.startsWith(kept));
            // The beginning is as long as will fit: one more letter does not.
            qsizetype longer = kept.size() + 1;
            // Grows the beginning past spaces: for a kept "ASSOCIAÇÃO DE", 14 characters add just
            // a space that trimming drops, so the loop moves on to 15, "ASSOCIAÇÃO DE P".
            while (text.left(longer).trimmed() == kept)
                ++longer;
            const QString more = text.left(longer).trimmed() + QChar(0x2026);
            // The next longer beginning with its "…" must overflow, so the kept part is as long as
            // fits.
            const QSizeF over = measureText(more, item.font, box.width(), wrap);
            QVERIFY(over.width() > box.width() + 0.01 || over.height() > box.height() + 0.01);
        }

        // Drawn, it all stands inside its box: nothing between it and the text below.
        const double dpi = 200;
        const QImage image = renderPageImage(page, dpi);
        QVERIFY(inkIn(image, item.box, dpi) > 0);
        // A 2 mm strip from 0.2 mm under the box stays blank, ending before BELOW at 2.4 mm.
        QCOMPARE(inkIn(image, QRectF(item.box.left(), item.box.bottom() + 0.2, box.width(), 2.0), dpi), 0);
    }

    // A line wider than its box shows its beginning whatever its alignment,
    // and is cut at the right; one that fits keeps its alignment.
    void overWideTextsShowTheirBeginning_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("drawnFromTheLeft");
        const int centre = Qt::AlignHCenter, right = Qt::AlignRight, left = Qt::AlignLeft;
        // 40 mm holds the numbers on one 6 pt line; 18.5 mm does not.
        QTest::newRow("centred, fits") << centre << 40.0 << false << false;
        QTest::newRow("centred, too wide") << centre << 18.5 << false << true;
        QTest::newRow("right, fits") << right << 40.0 << false << false;
        QTest::newRow("right, too wide") << right << 18.5 << false << true;
        QTest::newRow("left, too wide") << left << 18.5 << false << true;
        // Wrapped at 18.5 mm each line fits, so centring still applies.
        QTest::newRow("centred, wrapped into its box") << centre << 18.5 << true << false;
        // At 5 mm even a single word is too wide, so it draws from the left.
        QTest::newRow("centred, a word too wide to wrap") << centre << 5.0 << true << true;
    }
    void overWideTextsShowTheirBeginning()
    {
        QFETCH(int, alignment);
        QFETCH(double, width);
        QFETCH(bool, wrap);
        QFETCH(bool, drawnFromTheLeft);
        FontSpec small;
        small.pointSize = 6;
        const QString places = QStringLiteral("101, 102, 1203, 1504, 1801");
        auto pageWith = [&](Qt::Alignment align) {
            ReportPage page;
            PageItem item = textItem(QRectF(20, 20, width, 12), places, small, align | Qt::AlignTop);
            item.wordWrap = wrap;
            page.items << item;
            return page;
        };
        const ReportPage page = pageWith(Qt::Alignment(alignment));
        const double dpi = 300;
        const QImage drawn = renderPageImage(page, dpi);
        // The same item aligned left: an over-wide text must draw exactly like it.
        const QImage fromLeft = renderPageImage(pageWith(Qt::AlignLeft), dpi);
        // Equal images mean the text was drawn from the left; the left-aligned row matches
        // trivially.
        QCOMPARE(drawn == fromLeft, drawnFromTheLeft || alignment == Qt::AlignLeft);
        // drawnAlignment gives the horizontal alignment used when drawing, left for over-wide
        // texts.
        QCOMPARE(drawnAlignment(page.items.first()) & Qt::AlignHorizontal_Mask,
                 drawnFromTheLeft ? Qt::AlignLeft : Qt::Alignment(alignment));
        // Nothing leaves the box, whichever way it is drawn.
        QCOMPARE(inkIn(drawn, QRectF(0, 20, 19.9, 12), dpi) + inkIn(drawn, QRectF(20 + width + 0.1, 20, 40, 12), dpi), 0);
        if (drawnFromTheLeft) {
            // "101," as the text's first glyphs: the same ink as the number alone.
            const ReportPage alone = [&] {
                ReportPage p;
                // The first four characters alone, drawn from the same left edge.
                p.items << textItem(QRectF(20, 20, width, 12), QStringLiteral("101,"), small);
                return p;
            }();
            // Their area: the box's top left with their measured one-line size.
            const QRectF head(QPointF(20, 20), measureText(QStringLiteral("101,"), small, 0, false));
            const QImage number = renderPageImage(alone, dpi);
            QVERIFY(inkIn(drawn, head, dpi) > 0);
            // Millimetres to pixels at 300 dpi, rounded down for left, top and width and up for
            // height; both images are cropped to the same rectangle.
            QCOMPARE(drawn.copy(QRect(qFloor(head.left() / 25.4 * dpi), qFloor(head.top() / 25.4 * dpi),
                                      qFloor(head.width() / 25.4 * dpi), qCeil(head.height() / 25.4 * dpi))),
                     number.copy(QRect(qFloor(head.left() / 25.4 * dpi), qFloor(head.top() / 25.4 * dpi),
                                       qFloor(head.width() / 25.4 * dpi), qCeil(head.height() / 25.4 * dpi))));
        }
    }

    void beforePrintHidesAndChanges()
    {
        auto rows = numberedRows(QStringLiteral("xxxxxx"));
        Report report;
        report.dataSet = rows.get();
        Band *detail = report.detailBand(10);
        // A label without text; the handler fills it row by row.
        TextElement *label = detail->add<TextElement>(QRectF(0, 0, 40, 5));
        int calls = 0;
        detail->beforePrint = [&](Band &, bool &print) {
            ++calls;
            // rows is the report's dataset, so this reads the row being printed.
            const qlonglong id = rows->fieldByName(QStringLiteral("ID"))->asInteger();
            // Only even IDs print.
            print = id % 2 == 0;
            // Set before the band is drawn, so each printed band shows its own row's number.
            label->text = QStringLiteral("row %1").arg(id);
        };
        report.prepare();

        // Called for all six rows, printed or not.
        QCOMPARE(calls, 6);
        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        QCOMPARE(texts(page), (QStringList{"row 2", "row 4", "row 6"}));
        // Hidden rows take no room: row 4 sits one 10 mm band under row 2.
        QCOMPARE(topLeftOf(page, "row 4").y() - topLeftOf(page, "row 2").y(), 10.0);
    }

    void picturesFromFiles()
    {
        QTemporaryDir dir;
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(path));

        Report report;
        Band *title = report.titleBand(40);
        Picture *present = title->add<Picture>(QRectF(75.7, 2.1, 19.6, 14.0));
        Picture *missing = title->add<Picture>(QRectF(1.9, 17.7, 28.8, 22.2));
        // Loading succeeds for the saved PNG and fails for a file that isn't there.
        QVERIFY(present->loadFromFile(path));
        QVERIFY(!missing->loadFromFile(dir.filePath(QStringLiteral("none.jpg"))));
        report.prepare();

        const ReportPage page = *report.qrPrinter()->pagePicture(1);
        // The picture without a file adds no item.
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items.first().kind, ItemKind::Picture);
        // The band's origin (8, 6) plus the designed offset, size unchanged.
        QCOMPARE(page.items.first().box, QRectF(8 + 75.7, 6 + 2.1, 19.6, 14.0));
        // Stretched to fill its box: blue from corner to corner.
        const QImage image = renderPageImage(page, 100);
        // Samples 0.5 mm inside the bottom left and the top right corners; the logo is 2:1 but the
        // box 19.6 x 14, so blue in both means it was stretched, not fitted with its shape kept.
        QCOMPARE(image.pixelColor(qRound((8 + 75.7 + 0.5) / 25.4 * 100), qRound((6 + 2.1 + 13.5) / 25.4 * 100)),
                 QColor(Qt::blue));
        QCOMPARE(image.pixelColor(qRound((8 + 75.7 + 19.1) / 25.4 * 100), qRound((6 + 2.6) / 25.4 * 100)),
                 QColor(Qt::blue));
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
