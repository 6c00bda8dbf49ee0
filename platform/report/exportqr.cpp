/*
 * Writes the page engine's pages out as files. Each export first calls begin, which clears the
 * last error and file list and refuses an engine with no pages or one still generating. It then
 * opens an optional modal progress window and renders every page to an image through pagePicture
 * before writing it. Every failure goes through fail, which closes the window before reporting,
 * and scope guards close the window on every other return. The PDF is one QSaveFile committed only
 * at the end; the picture exports write one file per page and delete the earlier pages when a
 * later one fails.
 */
#include "platform/report/exportqr.h"
#include "platform/report/pagerender.h"
#include "platform/report/pdfwriter.h"
#include "platform/report/picturefiles.h"
#include "platform/report/qrprinter.h"
#include "platform/report/report.h"

#include "platform/ui/messagebox.h"
#include "platform/wholefile.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScopeGuard>

namespace zrep {

namespace {

// The desk builds names the Windows way.
QString withSlashes(QString name)
{
    // "C:\out\rel" becomes "C:/out/rel", a form Qt's file classes accept on every platform.
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// QSaveFile only replaces `path` on commit, done here through zplatform::commitWhole; a short
// write also counts as failure and fills `error` with the path and the file's error.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !zplatform::commitWhole(file)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

TExportQR::TExportQR(QObject *parent) : QObject(parent) {}

TExportQR::~TExportQR() = default;

// Any earlier window is always dropped; none is made when showProgress is off or the application
// has no widgets. With no cancel button the export cannot be interrupted, and a minimum duration
// of 0 shows the window at once.
void TExportQR::openProgressWindow(int pages)
{
    m_progressWindow.reset();
    if (!showProgress || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_progressWindow = std::make_unique<QProgressDialog>();
    m_progressWindow->setWindowTitle(QStringLiteral("Exportando..."));
    m_progressWindow->setCancelButton(nullptr);
    m_progressWindow->setRange(0, pages);
    m_progressWindow->setMinimumDuration(0);
    m_progressWindow->setWindowModality(Qt::ApplicationModal);
}

void TExportQR::progressPage(int n, int count)
{
    if (!m_progressWindow)
        return;
    m_progressWindow->setLabelText(QStringLiteral("Página... %1 de %2").arg(n).arg(count));
    // The bar shows pages finished: page 1 of 4 sets the value to 0.
    m_progressWindow->setValue(n - 1);
}

void TExportQR::setReport(Report *report)
{
    // A null report clears the engine, so the next begin fails.
    m_printer = report ? report->qrPrinter() : nullptr;
}

QImage TExportQR::pagePicture(const ReportPage &page) const
{
    return renderPageImage(page, resolution, pixelFormat);
}

bool TExportQR::begin()
{
    // Clearing these first makes errorString and writtenFiles describe only the latest export.
    m_error.clear();
    m_written.clear();
    if (!m_printer || m_printer->pages().isEmpty())
        return fail(QStringLiteral("There are no pages to export."));
    if (m_printer->isGenerating())
        return fail(QStringLiteral("The report is still being prepared."));
    return true;
}

bool TExportQR::fail(const QString &error)
{
    // A modal progress window left standing would cover the error box and
    // keep it from taking a click or Enter.
    m_progressWindow.reset();
    m_error = error;
    if (onError)
        onError(error);
    else
        zui::messageDlg(QStringLiteral("Error exportando informe"), zui::MsgType::Error, zui::MbOk);
    // Always false, so that callers can write "return fail(...)".
    return false;
}

bool TExportQR::exportToPDF(const QString &fileName, int pictureMode)
{
    if (!begin())
        return false;
    const QString path = withSlashes(fileName) + QStringLiteral(".PDF");
    // The list is taken once at the start, so the page count and the pages stay fixed for the
    // whole export.
    const QList<ReportPage> pages = m_printer->pages();
    openProgressWindow(int(pages.size()));
    const auto closeProgress = qScopeGuard([this] { m_progressWindow.reset(); });
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // pictureMode 1 selects indexed pictures; any other value selects JPEG at jpegQuality.
    PdfPictureWriter pdf(&file, pictureMode == 1 ? PdfPicture::Indexed : PdfPicture::Jpeg, jpegQuality);
    for (int n = 1; n <= pages.size(); ++n) {
        progressPage(n, int(pages.size()));
        emit progress(n, int(pages.size()));
        const ReportPage &page = pages.at(n - 1);
        // Returning through fail leaves the QSaveFile uncommitted, so no partial PDF replaces the
        // target.
        if (!pdf.addPage(pagePicture(page), page.isLandscape()))
            return fail(QStringLiteral("%1: %2").arg(path, pdf.errorString()));
    }
    if (!pdf.finish(m_printer->title()) || !zplatform::commitWhole(file))
        return fail(QStringLiteral("%1: %2").arg(path, pdf.errorString().isEmpty() ? file.errorString() : pdf.errorString()));
    m_written << path;
    return true;
}

bool TExportQR::exportToJPG(const QString &fileName)
{
    return exportPictures(fileName, Kind::Jpeg);
}

bool TExportQR::exportToBMP(const QString &fileName)
{
    return exportPictures(fileName, Kind::Bmp);
}

bool TExportQR::exportToWMF(const QString &fileName)
{
    return exportPictures(fileName, Kind::Wmf);
}

bool TExportQR::exportToEMF(const QString &fileName)
{
    return exportPictures(fileName, Kind::Emf);
}

bool TExportQR::exportPictures(const QString &fileName, Kind kind)
{
    if (!begin())
        return false;
    // Indexed by Kind, so the order must match the enum: Jpeg, Bmp, Wmf, Emf.
    static const char *const extensions[] = {".JPG", ".BMP", ".WMF", ".EMF"};
    const QString base = withSlashes(fileName);
    const QList<ReportPage> pages = m_printer->pages();
    openProgressWindow(int(pages.size()));
    const auto closeProgress = qScopeGuard([this] { m_progressWindow.reset(); });
    for (int n = 1; n <= pages.size(); ++n) {
        progressPage(n, int(pages.size()));
        emit progress(n, int(pages.size()));
        const ReportPage &page = pages.at(n - 1);
        const QImage picture = pagePicture(page);
        // Base "C:/out/rel", page 12 and Kind::Jpeg give "C:/out/rel00012.JPG".
        const QString path = base + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'))
                             + QLatin1String(extensions[int(kind)]);
        QByteArray bytes;
        switch (kind) {
        case Kind::Jpeg: {
            // The JPEG is encoded into memory first; a failed encode clears the bytes, so no file
            // is created.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(jpegQuality);
            if (!writer.write(picture))
                bytes.clear();
            break;
        }
        case Kind::Bmp: bytes = bmpFile(picture); break;
        case Kind::Wmf: bytes = wmfFile(picture, page.paper); break;
        case Kind::Emf: bytes = emfFile(picture, page.paper); break;
        }
        // This encoding message stands unless writeWhole replaces it with the file's error.
        QString error = QStringLiteral("%1: the page picture could not be encoded").arg(path);
        if (bytes.isEmpty() || !writeWhole(path, bytes, &error)) {
            // All pages or none: the pages already written go.
            for (const QString &written : std::as_const(m_written))
                QFile::remove(written);
            m_written.clear();
            return fail(error);
        }
        // Each path is recorded after it is written, so a later failure can remove it.
        m_written << path;
    }
    return true;
}

} // namespace zrep
