// Two sample reports drawn by the report layer, for looking at by eye: a page
// of visitor badges in two columns and visits grouped by visitor.
//   report_demo                  a window with the preview control
//   report_demo --export DIR     PDF (both picture kinds) and page pictures in DIR
#include "platform/report/exportqr.h"
#include "platform/report/qrpreview.h"
#include "platform/report/report.h"
#include "samplereports.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QPushButton>

using namespace zrep;

// Builds the badge and visit sample reports, prepares both, and then either writes them to files
// or shows them in a preview window. With --export and a directory, each report is written as two
// PDFs (picture modes 1 and 0), plus JPG, BMP, WMF and EMF pictures and a QRP save. The exit code
// is 1 if any export call returned false. Without the flag, a window shows the visit report with
// previous and next page buttons and a button that switches between the two reports.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto badges = reporttest::badgeSample();
    const auto visits = reporttest::visitSample();
    Report &badgeReport = badges->report;
    Report &visitReport = visits->report;
    badgeReport.prepare();
    visitReport.prepare();

    const QStringList args = app.arguments();
    // The flag must come after the program name and be followed by a directory, as in "report_demo
    // --export out" (index 1, three arguments); otherwise the window opens.
    const int exportAt = int(args.indexOf(QStringLiteral("--export")));
    if (exportAt > 0 && exportAt + 1 < args.size()) {
        const QDir dir(args.at(exportAt + 1));
        TExportQR exporter;
        exporter.showProgress = false;
        bool ok = true;
        for (auto [report, name] : {std::pair{&badgeReport, "badges"}, std::pair{&visitReport, "visits"}}) {
            exporter.setReport(report);
            // The call comes before "&& ok", so later exports still run after a failure.
            ok = exporter.exportToPDF(dir.filePath(QStringLiteral("%1-indexed").arg(name)), 1) && ok;
            ok = exporter.exportToPDF(dir.filePath(QStringLiteral("%1-jpeg").arg(name)), 0) && ok;
            ok = exporter.exportToJPG(dir.filePath(QString::fromLatin1(name))) && ok;
            ok = exporter.exportToBMP(dir.filePath(QString::fromLatin1(name))) && ok;
            ok = exporter.exportToWMF(dir.filePath(QString::fromLatin1(name))) && ok;
            ok = exporter.exportToEMF(dir.filePath(QString::fromLatin1(name))) && ok;
            // The QRP save does not count towards the exit code.
            report->qrPrinter()->save(dir.filePath(QStringLiteral("%1.QRP").arg(name)));
        }
        return ok ? 0 : 1;
    }

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *preview = new TQRPreview;
    preview->setQRPrinter(visitReport.qrPrinter());
    auto *buttons = new QHBoxLayout;
    for (auto [text, step] : {std::pair{"<", -1}, std::pair{">", 1}}) {
        auto *button = new QPushButton(QString::fromLatin1(text));
        // "step = step" copies the binding, so each button keeps its own -1 or +1.
        QObject::connect(button, &QPushButton::clicked, preview, [preview, step = step] {
            preview->setPageNumber(preview->pageNumber() + step);
        });
        buttons->addWidget(button);
    }
    auto *other = new QPushButton(QStringLiteral("Badges / visits"));
    // Capturing by reference works because app.exec() runs while both reports are still alive in
    // main.
    QObject::connect(other, &QPushButton::clicked, preview, [&] {
        preview->setQRPrinter(preview->qrPrinter() == visitReport.qrPrinter() ? badgeReport.qrPrinter()
                                                                               : visitReport.qrPrinter());
        // After a switch, the newly shown report is fitted to the preview's width again.
        preview->zoomToWidth();
    });
    buttons->addWidget(other);
    layout->addLayout(buttons);
    layout->addWidget(preview);
    window.resize(900, 1000);
    window.show();
    preview->zoomToWidth();
    return app.exec();
}
