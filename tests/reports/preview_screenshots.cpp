// The print preview window as a user sees it on an X display: a visits
// report of several pages at the page width, the same window with search
// results and the export panel open, and a page of badges.
// scripts/preview-screenshots.sh runs it under Xvfb and takes each picture of
// the whole screen when this program says it is ready.
#include "minutes_reports/qrprev.h"
#include "samplereports.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

namespace {

// The handshake of scripts/screen-pictures.sh: NAME.ready, then wait for NAME.taken.
bool pictureTaken(const QString &folder, const QString &name)
{
    QTest::qWait(800);
    QFile ready(QDir(folder).filePath(name + QStringLiteral(".ready")));
    if (!ready.open(QIODevice::WriteOnly))
        return false;
    ready.close();
    const QString taken = QDir(folder).filePath(name + QStringLiteral(".taken"));
    return QTest::qWaitFor([&] { return QFile::exists(taken); }, 30000);
}

TQRStandardPreview *openPreview(reporttest::SampleReport &sample)
{
    auto *w = new TQRStandardPreview(nullptr, sample.report.qrPrinter());
    w->ShowAndUpdate();
    sample.report.prepare();
    return w;
}

} // namespace

int main(int argc, char *argv[])
{
    // The export panel makes the desktop folder it offers: a scratch home keeps it out of the real one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("screens"));
    QDir().mkpath(out);

    auto visits = reporttest::visitSample();
    visits->report.reportTitle = QStringLiteral("Visitas por visitante");
    TQRStandardPreview *w = openPreview(*visits);
    if (!QTest::qWaitForWindowExposed(w))
        return 2;
    w->nextPage->click();
    if (!pictureTaken(out, QStringLiteral("preview-visits")))
        return 4;

    TQRStandardPreview::setDialogRunner([](QDialog &d) {
        if (auto *search = qobject_cast<TSearchDlg *>(&d)) {
            search->Edit->setText(QStringLiteral("visitante 2"));
            return true;
        }
        return false;
    });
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
    b->close();
    return 0;
}
