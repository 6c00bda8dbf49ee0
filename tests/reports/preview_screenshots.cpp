// The print preview window as a user sees it on an X display: a visits
// report of several pages at the page width, the same window with search
// results and the export panel open, a page of badges, the visits saved
// as a prepared report loaded over the badges, and the file and printer
// set-up dialogs it opens.
// scripts/preview-screenshots.sh runs the scene under Xvfb and takes each
// picture of the whole screen when the scene says it is ready.
#include "consolesite.h"

#include "reports/qrprev.h"
#include "samplereports.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace {

TQRStandardPreview *openPreview(reporttest::SampleReport &sample)
{
    auto *w = new TQRStandardPreview(nullptr, sample.report.qrPrinter());
    w->ShowAndUpdate();
    sample.report.prepare();
    return w;
}

} // namespace

// The export panel makes the desktop folder it offers: the picture program
// gives this scene a scratch home, keeping it out of the real one.
int previewScene(const QString &out)
{
    auto visits = reporttest::visitSample();
    visits->report.reportTitle = QStringLiteral("Visitas por visitante");
    TQRStandardPreview *w = openPreview(*visits);
    if (!QTest::qWaitForWindowExposed(w))
        return 2;
    w->nextPage->click();
    if (!pictureTaken(out, QStringLiteral("preview-visits")))
        return 4;

    const QString saved = QDir(out).filePath(QStringLiteral("preview-visitas.QRP"));
    TQRStandardPreview::setDialogRunner([saved](QDialog &d) {
        if (auto *search = qobject_cast<TSearchDlg *>(&d)) {
            search->Edit->setText(QStringLiteral("visitante 2"));
            return true;
        }
        if (auto *files = qobject_cast<QFileDialog *>(&d)) {
            files->selectFile(saved);
            return true;
        }
        return false;
    });
    w->SaveReport->click();
    w->FindButton->click();
    w->Tabs->setCurrentWidget(w->TabSearchResult);
    w->SavePDF->click();
    if (!pictureTaken(out, QStringLiteral("preview-search-export")))
        return 4;
    w->close();

    auto badges = reporttest::badgeSample();
    TQRStandardPreview *b = openPreview(*badges);
    b->ZoomFit->click();
    if (!pictureTaken(out, QStringLiteral("preview-badges")))
        return 4;
    // The visits saved above, loaded over the badges: the save button leaves the bar.
    b->LoadReport->click();
    QFile::remove(saved);
    if (!pictureTaken(out, QStringLiteral("preview-loaded")))
        return 4;

    // Qt's own dialogs behind "Abrir relatório" and the printer set-up,
    // as the user meets them: shown, pictured, then cancelled.
    bool pictured = true;
    TQRStandardPreview::setDialogRunner([&](QDialog &d) {
        d.show();
        pictured = pictured && QTest::qWaitForWindowExposed(&d) &&
                   pictureTaken(out, qobject_cast<QFileDialog *>(&d) ? QStringLiteral("preview-open-dialog")
                                                                     : QStringLiteral("preview-print-setup"));
        d.hide();
        return false;
    });
    b->LoadReport->click();
    b->PrintSetup->click();
    TQRStandardPreview::setDialogRunner(nullptr);
    b->close();
    return pictured ? 0 : 4;
}
