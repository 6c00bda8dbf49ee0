/*
 * Builds the two sample reports used by the report suites. Each factory creates a SampleReport
 * whose MemoryDataSet columns are declared first. A fill function then lays out bands on the
 * Report, points the report at the dataset, adds rows and opens it. Values in each addRow must
 * follow the declared column order, because MemoryDataSet::fetch coerces every value by its
 * position. The badge layout changes one text and one picture per row from a beforePrint handler,
 * and the visit layout puts detail rows under a group band keyed on ID_VISITANTE. SampleReport
 * owns both the rows and the report, and it lives behind a unique_ptr. So the dataset pointer and
 * the lambda captures point into one object that does not move.
 */
#include "samplereports.h"

#include <QPainter>

using namespace zrep;
using zdb::FieldType;

namespace reporttest {

namespace {

// Fills a FontSpec in one call, so each layout line names only the style it changes; underline is
// off and the colour is black unless given.
FontSpec font(const QString &family, double size, bool bold = false, bool italic = false, bool underline = false,
              QColor colour = Qt::black)
{
    FontSpec f;
    f.family = family;
    f.pointSize = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.color = colour;
    return f;
}

// Draws the badge logo in code, a blue 196 by 140 picture with a white ring, so the sample needs
// no image file.
QImage logo()
{
    QImage image(196, 140, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 140));
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 8));
    p.drawEllipse(QRect(40, 20, 116, 100));
    return image;
}

// Fixed month and year; only the day and time vary, and callers keep the day from 1 to 28 so it is
// always valid.
QDateTime at(int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(h, m, s));
}

// addSecs lets hours past 24 roll over: clock(25, 10) lands on the next day at 01:10, so only the
// time of day is meaningful to readers of these values.
QDateTime clock(int h, int m) // a time of day, on day zero
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(h * 3600 + m * 60);
}

// Ten badges, each a 97.1 by 61.6 mm detail band, laid out two across.
void fillBadges(Report &r, MemoryDataSet &rows)
{
    r.dataSet = &rows;
    // Two columns with a band width set explicitly, so each badge takes half a row of the page.
    r.columns = 2;
    Band *b = r.detailBand(61.6);
    b->width = 97.1;
    b->frame = Frame::box(1.06);
    TextElement *company = b->add<TextElement>(QRectF(1.3, 2.1, 73.6, 7.1), QStringLiteral("CONDOMÍNIO DAS PALMEIRAS"),
                                               font("Times New Roman", 18, true));
    company->alignment = Qt::AlignHCenter;
    // Chained assignment turns both flags on.
    company->wordWrap = company->transparent = true;
    b->add<Picture>(QRectF(75.7, 2.1, 19.6, 14.0))->image = logo();
    b->add<TextElement>(QRectF(1.3, 11.6, 73.6, 4.5), QStringLiteral("CRACHÁ DE IDENTIFICAÇÃO"),
                        font("Arial", 10, true, false, false, Qt::red))->alignment = Qt::AlignHCenter;
    b->add<Shape>(QRectF(0.3, 16.1, 96.6, 1.9), ShapeKind::HorizontalLine);
    // Left without an image here; beforePrint gives it one for each row.
    Picture *photo = b->add<Picture>(QRectF(1.9, 17.7, 28.8, 22.2));
    b->add<Shape>(QRectF(40.2, 17.7, 45.0, 11.4));
    b->add<TextElement>(QRectF(41.5, 18.8, 42.3, 4.5), QStringLiteral("Nª Crachá"))->alignment = Qt::AlignHCenter;
    b->add<DataText>(QRectF(41.5, 23.3, 42.3, 5.3), QStringLiteral("CRACHA"), font("Arial", 12, true, false, false, Qt::red))
        ->alignment = Qt::AlignHCenter;
    // Empty text here; beforePrint writes the occupation line before each badge prints.
    TextElement *occupation = b->add<TextElement>(QRectF(31.8, 29.6, 35.7, 4.5));
    occupation->autoSize = true;
    b->add<TextElement>(QRectF(31.8, 34.7, 24.1, 4.5), QStringLiteral("Local da Visita:"));
    b->add<DataText>(QRectF(56.1, 34.7, 38.9, 4.5), QStringLiteral("AP_VISITA"));
    b->add<Shape>(QRectF(1.6, 40.5, 93.7, 6.9));
    b->add<DataText>(QRectF(2.9, 41.5, 91.0, 4.5), QStringLiteral("NOME"));
    b->add<Shape>(QRectF(1.6, 47.9, 93.7, 11.6));
    // The captions, field names and left edges are parallel arrays read with the same index, so
    // all three must keep three entries in the same order.
    const char *captions[] = {"Hora da Entrada", "Hora da Saída", "Permanência"};
    const char *fields[] = {"ENTRADA", "SAIDA", "PERIODO"};
    const double lefts[] = {2.6, 33.3, 64.3};
    for (int i = 0; i < 3; ++i) {
        b->add<TextElement>(QRectF(lefts[i], 48.9, 30.4, 4.5), QString::fromUtf8(captions[i]))->frame = Frame::underline();
        // Each time column gets the hh:mm:ss mask, so only the time of day of the stored values
        // shows.
        b->add<DataText>(QRectF(lefts[i], 53.7, 30.4, 4.5), QString::fromLatin1(fields[i]))->mask = QStringLiteral("hh:mm:ss");
    }
    // Captures rows by reference and the two element pointers, so it reads whichever row the
    // dataset is on when the badge prints and rewrites the same two elements each time.
    b->beforePrint = [&rows, occupation, photo](Band &, bool &) {
        // On an empty dataset, f is 0 and the Funcionário branch is taken without calling
        // fieldByName.
        const qlonglong f = rows.isEmpty() ? 0 : rows.fieldByName(QStringLiteral("FUNCAO"))->asInteger();
        // FUNCAO is 1 + i % 2, so odd rows get 2 and read Visitante, and even rows get 1 and read
        // Funcionário; for example, row 3 gives 1 + 1 = 2.
        occupation->text = f == 2 ? QStringLiteral("Ocupação: Visitante") : QStringLiteral("Ocupação: Funcionário");
        QImage face(144, 111, QImage::Format_RGB32);
        // A fresh image each call, coloured by occupation, so neighbouring badges differ.
        face.fill(f == 2 ? QColor(200, 160, 120) : QColor(120, 160, 200));
        photo->image = face;
    };
    // Values follow badgeSample's column order: CRACHA is 100 + i, entry is 08:00, exit is 18:30
    // except row 3, whose exit is a null QVariant, and the stay is 10:00.
    for (int i = 1; i <= 10; ++i)
        rows.addRow({i, QStringLiteral("VISITANTE NÚMERO %1 DA SILVA").arg(i), 100 + i, QStringLiteral("101, 102"),
                     clock(8, 0), i == 3 ? QVariant() : QVariant(clock(18, 30)), clock(10, 0), 1 + i % 2});
    // Rows are all added before the dataset is opened.
    rows.open();
}

// One group per visitor, with a heading, a page number and totals, then one detail line per visit;
// visitsOfSecond sets the second visitor's count.
void fillVisits(Report &r, MemoryDataSet &rows, int visitsOfSecond)
{
    r.dataSet = &rows;
    GroupBand *g = r.groupBand(49.2);
    // Rows are added already ordered by visitor, so each change of ID_VISITANTE starts the next
    // group.
    g->expression = QStringLiteral("ID_VISITANTE");
    g->frame = Frame::box();
    TextElement *company = g->add<TextElement>(QRectF(0, 2.1, 50, 7.1), QStringLiteral("CONDOMÍNIO DAS PALMEIRAS"),
                                               font("Times New Roman", 18, true));
    company->autoSize = company->autoStretch = company->wordWrap = company->transparent = true;
    company->alignToBand = BandAlign::Center;
    // The page number sits at the band's right-hand side.
    g->add<SystemText>(QRectF(167.2, 2.1, 25, 4.5), SystemData::PageNumber, QStringLiteral("Página:"))->autoSize = true;
    // Makes an element size to its text and centres it across the band.
    auto centred = [&](TextElement *t) {
        t->autoSize = true;
        t->alignToBand = BandAlign::Center;
    };
    centred(g->add<TextElement>(QRectF(0, 8.5, 80, 4.5), QStringLiteral("RELATÓRIO DE VISITAS POR VISITANTE")));
    centred(g->add<SystemText>(QRectF(0, 12.7, 50, 4.5), SystemData::RowCount, QStringLiteral("Total de Visitas: ")));
    centred(g->add<SystemText>(QRectF(0, 16.9, 80, 4.5), SystemData::DateTime, QStringLiteral("Data da Impressão: ")));
    const FontSpec block = font("Times New Roman", 9, true, true, true);
    // Captures g and block by reference, so every label uses the bold italic underlined Times
    // style.
    auto label = [&](double l, double t, const char *text) {
        g->add<TextElement>(QRectF(l, t, 20, 4.2), QString::fromUtf8(text), block)->transparent = true;
    };
    label(1.6, 27.0, "ID:");
    g->add<DataText>(QRectF(9.0, 27.0, 12.4, 4.2), QStringLiteral("ID_VISITANTE"), block);
    label(1.6, 31.5, "Nome:");
    g->add<DataText>(QRectF(12.2, 31.5, 78.6, 4.2), QStringLiteral("NOME"), block);
    label(151.9, 36.0, "Permitido:");
    g->add<CheckBox>(QRectF(167.7, 36.2, 14.0, 3.4), QStringLiteral("PERMITIDO"));
    const FontSpec caption = font("Arial", 7, true, true);
    const FontSpec value = font("Arial", 6);
    Band *d = r.detailBand(3.4);
    d->frame = Frame::underline();
    // One entry gives a caption in the heading at 45 mm and a value in the detail band with the
    // same left edge and width, so captions stand over their values.
    struct Column {
        const char *caption, *field;
        double left, width;
    };
    const Column columns[] = {{"ID", "ID_VISITA", 1.3, 8.7},
                              {"Entrada", "ENTRADA", 11.1, 19.3},
                              {"Zodazade (Liberou Entr.)", "NOME_1", 31.2, 30.4},
                              {"Saída", "SAIDA", 82.6, 19.3},
                              {"Período da Visita", "TEMPO_V", 144.5, 23.0}};
    for (const Column &c : columns) {
        TextElement *t = g->add<TextElement>(QRectF(c.left, 45.0, c.width, 3.2), QString::fromUtf8(c.caption), caption);
        t->transparent = true;
        t->frame = Frame::underline();
        DataText *v = d->add<DataText>(QRectF(c.left, 0.3, c.width, 2.9), QString::fromLatin1(c.field), value);
        // Compared as bytes because field is a C string; only the visit length is masked and
        // centred.
        if (QByteArray(c.field) == "TEMPO_V") {
            v->mask = QStringLiteral("hh:mm:ss");
            v->alignment = Qt::AlignHCenter;
        }
    }
    // The late flag shows as a check box per visit.
    d->add<CheckBox>(QRectF(133.6, 0.0, 10.1, 2.9), QStringLiteral("ATRASO"));
    // id runs on across visitors, so ID_VISITA never repeats; with 90 visits, visitor 1 gets 1 to
    // 3, visitor 2 gets 4 to 93, and visitor 3 gets 94 to 96.
    int id = 1;
    for (int visitor = 1; visitor <= 3; ++visitor)
        for (int n = 0; n < (visitor == 2 ? visitsOfSecond : 3); ++n, ++id)
            rows.addRow({visitor, QStringLiteral("VISITANTE %1").arg(visitor), visitor != 3, id, at(1 + n % 28, 9, 15),
                         QStringLiteral("PORTEIRO"), at(1 + n % 28, 10, 25, 30), clock(25, 10), n % 4 == 0});
    rows.open();
}

} // namespace

// The column list order here is the order fillBadges gives values in each row.
std::unique_ptr<SampleReport> badgeSample()
{
    auto s = std::make_unique<SampleReport>(std::initializer_list<std::pair<QString, FieldType>>{
        {"ID_VISITANTE", FieldType::Integer}, {"NOME", FieldType::Text}, {"CRACHA", FieldType::Integer},
        {"AP_VISITA", FieldType::Text}, {"ENTRADA", FieldType::DateTime}, {"SAIDA", FieldType::DateTime},
        {"PERIODO", FieldType::DateTime}, {"FUNCAO", FieldType::Integer}});
    fillBadges(s->report, s->rows);
    return s;
}

std::unique_ptr<SampleReport> visitSample(int visitsOfSecond, QPageLayout::Orientation orientation)
{
    auto s = std::make_unique<SampleReport>(std::initializer_list<std::pair<QString, FieldType>>{
        {"ID_VISITANTE", FieldType::Integer}, {"NOME", FieldType::Text}, {"PERMITIDO", FieldType::Boolean},
        {"ID_VISITA", FieldType::Integer}, {"ENTRADA", FieldType::DateTime}, {"NOME_1", FieldType::Text},
        {"SAIDA", FieldType::DateTime}, {"TEMPO_V", FieldType::DateTime}, {"ATRASO", FieldType::Boolean}});
    // Orientation is set on the report before the layout is filled.
    s->report.orientation = orientation;
    fillVisits(s->report, s->rows, visitsOfSecond);
    return s;
}

} // namespace reporttest
