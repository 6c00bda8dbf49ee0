// Showing a layout's pages: a plain viewer over the report layer's preview
// control, with page buttons, until the desk's print preview takes its place.
#include "minutes_reports/imp.h"

#include "platform/report/qrpreview.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

void TFrmImp::showPages(zrep::Report &report)
{
    // The report is prepared first, so its printer has pages to count before the viewer reads
    // them.
    report.prepare();

    QDialog window(nullptr, Qt::Window);
    window.setObjectName(QStringLiteral("PagesViewer"));
    window.setWindowTitle(report.reportTitle);
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QHBoxLayout;
    auto *preview = new zrep::TQRPreview;
    preview->setObjectName(QStringLiteral("QRPreview"));
    preview->setQRPrinter(report.qrPrinter());
    auto *where = new QLabel;
    // The label is refreshed from the preview's page number and the printer's page count.
    auto showWhere = [preview, where, printer = report.qrPrinter()] {
        where->setText(QStringLiteral("Página %1 de %2").arg(preview->pageNumber()).arg(printer->pageCount()));
    };
    struct Step {
        const char *text;
        int (*target)(int page, int count);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. On page 3 of 5, ">"
    // asks for 4 and ">|" for 5.
    static const Step steps[] = {
        {"|<", [](int, int) { return 1; }},
        {"<", [](int page, int) { return page - 1; }},
        {">", [](int page, int) { return page + 1; }},
        {">|", [](int, int count) { return count; }},
    };
    for (const Step &step : steps) {
        auto *button = new QPushButton(QString::fromLatin1(step.text));
        // Capturing report by reference holds because exec() below keeps this function running
        // while the buttons can be clicked.
        QObject::connect(button, &QPushButton::clicked, preview, [preview, &report, target = step.target] {
            preview->setPageNumber(target(preview->pageNumber(), report.qrPrinter()->pageCount()));
        });
        bar->addWidget(button);
    }
    bar->addWidget(where);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(preview, 1);
    QObject::connect(preview, &zrep::TQRPreview::pageNumberChanged, where, showWhere);
    showWhere();
    window.resize(900, 1000);
    window.setWindowState(report.previewSettings.initialState);
    window.show();
    // Zooming comes after show(), once the preview has been laid out in the window.
    preview->zoomToWidth();
    // The modal exec() returns when the window closes, and the stack-held dialog then destroys
    // every widget added to it.
    window.exec();
}
