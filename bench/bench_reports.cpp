// The visits-by-visitor report of a desk holding 10,000 visits (100 visitors,
// two pages each): pages made per second and the time of its PDF export,
// against the raw cost of the same work: the same page pictures drawn with
// plain QPainter calls and encoded with zlib or libjpeg-turbo alone. Then the
// longest pause of the event loop while 200 pages are made for a preview.
// One figure a line:  figure desk_value raw_value unit ratio
// (ratio: the desk's cost over the raw cost; above 1 the desk is slower).
//
//   bench_reports [sqlite|postgresql] [visits=10000] [visitors=100]
#include "benchdesk.h"
#include "bgrxjpeg.h"

#include "data/ado.h"
#include "data/designtexts.h"
#include "data/dms.h"
#include "reports/imp.h"
#include "platform/report/exportqr.h"
#include "platform/report/pagerender.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QTimer>
#include <cstdio>
#include <zlib.h>

namespace {

using zrep::ItemKind;
using zrep::PageItem;
using zrep::ReportPage;

constexpr double Dpi = 150; // the export's page pictures
constexpr int JpegQuality = 90;

void figure(const char *name, double desk, double raw, const char *unit, double ratio)
{
    std::printf("%s %.2f %.2f %s %.2f\n", name, desk, raw, unit, ratio);
    std::fflush(stdout);
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The page's items drawn one by one with plain painter calls, in mm scaled
// to the device: no layout, no measuring, no data reading.
void drawRaw(QPainter &p, const ReportPage &page, double pixelsPerMm)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pixelsPerMm / 100, pixelsPerMm / 100);
    for (const PageItem &item : page.items) {
        const QRectF box(item.box.x() * 100, item.box.y() * 100, item.box.width() * 100, item.box.height() * 100);
        switch (item.kind) {
        case ItemKind::Text:
            if (item.fill.isValid())
                p.fillRect(box, item.fill);
            p.setFont(zrep::fontFor(item.font));
            p.setPen(item.font.color);
            p.drawText(box, zrep::textFlags(item.alignment, item.wordWrap), item.text);
            break;
        case ItemKind::Line:
            p.setPen(QPen(item.penColor, item.penWidth * 100));
            p.drawLine(box.topLeft(), box.bottomRight());
            break;
        case ItemKind::Rectangle:
        case ItemKind::CheckBox:
            p.setPen(QPen(item.penColor, item.penWidth * 100));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            if (item.checked) {
                p.drawLine(box.topLeft(), box.bottomRight());
                p.drawLine(box.topRight(), box.bottomLeft());
            }
            break;
        case ItemKind::Picture: p.drawImage(box, item.picture); break;
        }
    }
}

QImage rawPicture(const ReportPage &page)
{
    const double perMm = Dpi / 25.4;
    QImage image(qRound(page.paper.width() * perMm), qRound(page.paper.height() * perMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawRaw(p, page, perMm);
    return image;
}

QByteArray rawFlate(const QImage &picture)
{
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray pixels;
    pixels.reserve(indexed.width() * indexed.height());
    for (int y = 0; y < indexed.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(indexed.constScanLine(y)), indexed.width());
    uLongf size = compressBound(uLong(pixels.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(pixels.constData()),
              uLong(pixels.size()), Z_BEST_COMPRESSION);
    out.resize(qsizetype(size));
    return out;
}

QByteArray rawJpeg(const QImage &picture)
{
    const auto [out, size] = encodeBgrxJpeg(picture, JpegQuality);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    free(out);
    return bytes;
}

// Every page pictured and encoded, written one after the other to a file.
double rawExport(const QList<ReportPage> &pages, const QString &path, bool jpeg)
{
    QElapsedTimer t;
    t.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    for (const ReportPage &page : pages) {
        const QImage picture = rawPicture(page);
        file.write(jpeg ? rawJpeg(picture) : rawFlate(picture));
    }
    file.close();
    return ms(t);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("sqlite");
    const int visits = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int visitors = argc > 3 ? std::atoi(argv[3]) : 100;
    std::printf("# %s: %d visits of %d visitors\n", qPrintable(engine), visits, visitors);
    std::printf("# figure desk_value raw_value unit ratio\n");
    auto desk = makeBenchDesk(engine, visitors, visits);

    zui::setMessageHook([](const zui::MessageRecord &) { return int(zui::MbOk); });
    TDMAdo::setProgramFolder(desk->folder);
    DMAdo = new TDMAdo(&app);
    DMAdo->DataModuleCreate();
    DM = new TDM(DMAdo, &app);
    DM->DataModuleCreate();
    FrmImp = new TFrmImp(&app);

    // The register window's visits search with no filter: every visit, by visitor.
    const QStringList search = {
        QStringLiteral(" SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*, dbDESTINO.* "),
        designtext::visitJoins, QStringLiteral(" WHERE (ID_VISITA <> -1) "),
        QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ")};
    // An open reads no row: the figure is the rows read, every field of every
    // row as the raw side reads every cell.
    QElapsedTimer t;
    t.start();
    DM->dbRELATORIO->close();
    DM->dbRELATORIO->sql() = search;
    DM->dbRELATORIO->open();
    int rowsRead = 0;
    for (DM->dbRELATORIO->first(); !DM->dbRELATORIO->eof(); DM->dbRELATORIO->next()) {
        for (const zdb::Field *f : DM->dbRELATORIO->fields())
            (void)f->value();
        ++rowsRead;
    }
    const double deskRead = ms(t);
    std::printf("# %d rows read\n", rowsRead);
    if (rowsRead != visits) {
        std::fprintf(stderr, "read %d rows of %d visits\n", rowsRead, visits);
        return 1;
    }
    std::size_t bytes = 0;
    const double rawReadMs = rawRead(*desk, {search.join(QLatin1Char('\n'))}, bytes);
    figure("read_visits_ms", deskRead, rawReadMs, "ms", deskRead / rawReadMs);

    // Pages made.
    t.restart();
    zrep::TQRPrinter *printer = FrmImp->preparePages(QStringLiteral("QuickRep15"));
    const double deskPages = ms(t);
    const QList<ReportPage> pages = printer->pages();
    t.restart();
    for (const ReportPage &page : pages) {
        QPicture picture;
        QPainter p(&picture);
        drawRaw(p, page, 100);
    }
    const double rawPages = ms(t);
    const double n = double(pages.size());
    std::printf("# %d pages\n", int(pages.size()));
    figure("pages_per_second", n / deskPages * 1000, n / rawPages * 1000, "pages/s", deskPages / rawPages);

    // PDF export, both picture kinds.
    zrep::TExportQR exporter;
    exporter.showProgress = false;
    exporter.resolution = Dpi;
    exporter.jpegQuality = JpegQuality;
    exporter.setQRPrinter(printer);
    const QDir out(desk->dir.path());
    for (const auto &[mode, name] : {std::pair{1, "pdf_indexed_flate_s"}, std::pair{0, "pdf_jpeg_s"}}) {
        t.restart();
        if (!exporter.exportToPDF(out.filePath(QStringLiteral("visitas%1").arg(mode)), mode)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(exporter.errorString()));
            return 1;
        }
        const double deskExport = ms(t);
        const double rawExportMs = rawExport(pages, out.filePath(QStringLiteral("raw%1.bin").arg(mode)), mode == 0);
        figure(name, deskExport / 1000, rawExportMs / 1000, "s", deskExport / rawExportMs);
    }

    // The event loop while 200 pages are made for a preview: a zero timer
    // stamps every turn of the loop; the longest gap between turns is the pause.
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    bool making = false;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (making)
            longest = std::max(longest, now - last);
        last = now;
    });
    // The pages go with the preview when it ends: the raw side draws a copy.
    QList<ReportPage> made;
    zrep::Report::setPreviewHook([&](zrep::TQRPrinter &p) {
        clock.start();
        last = 0;
        making = true;
        turn.start();
        QObject::connect(&p, &zrep::TQRPrinter::pageAvailable, &p, [&p, &making, &made] {
            if (p.status() == zrep::PrinterState::Finished) {
                making = false;
                made = p.pages();
                p.endPreview();
            }
        });
    });
    FrmImp->QuickRep15->preview();
    turn.stop();
    zrep::Report::setPreviewHook(nullptr);
    // The raw side: the longest single page drawn by hand, the least a page-at-a-time maker must block.
    double rawLongest = 0;
    for (const ReportPage &page : made) {
        QElapsedTimer one;
        one.start();
        QPicture picture;
        QPainter p(&picture);
        drawRaw(p, page, 100);
        rawLongest = std::max(rawLongest, ms(one));
    }
    std::printf("# %d pages made during the preview\n", int(made.size()));
    figure("event_loop_longest_pause_ms", double(longest) / 1e6, rawLongest, "ms", double(longest) / 1e6 / rawLongest);

    delete FrmImp;
    FrmImp = nullptr;
    return 0;
}
