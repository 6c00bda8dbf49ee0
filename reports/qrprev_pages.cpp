// Paging, zoom, the go-to-page box, thumbnails, and the news of pages made.
#include "reports/qrprev.h"
#include "reports/qrprevparts.h"

#include "platform/report/pagerender.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QThread>
#include <QToolButton>

using namespace zrep;

// Function-local statics give one flag each for the whole program, shared by every preview window;
// the reference lets callers set and clear it.
bool &qrprev::rowSyncGuard()
{
    static bool on = false;
    return on;
}

bool &qrprev::pageChangeGuard()
{
    static bool on = false;
    return on;
}

void TQRStandardPreview::MoveToPage(int page)
{
    QRPreview->setPageNumber(page);
    UpdateStatusBar();
    const int count = m_printer ? m_printer->pageCount() : 0;
    // The thumbnail follows only a page that exists and has a row, so the page 0 that
    // PrevPageClick asks for on page 1 leaves the selection where it is.
    if (page >= 1 && page <= count && page <= thumbnailRows()) {
        // Raised around the selection move, so ThumbGridSelectCell returns at once instead of
        // setting the page again.
        qrprev::rowSyncGuard() = true;
        ThumbGrid->setCurrentIndex(m_thumbModel->index(page - 1, 0));
        qrprev::rowSyncGuard() = false;
    }
}

void TQRStandardPreview::FirstPageClick()
{
    MoveToPage(1);
}

void TQRStandardPreview::PrevPageClick()
{
    MoveToPage(QRPreview->pageNumber() - 1);
}

void TQRStandardPreview::NextPageClick()
{
    MoveToPage(QRPreview->pageNumber() + 1);
}

void TQRStandardPreview::LastPageClick()
{
    if (!m_printer)
        return;
    // While pages are made the last one counted is still being built.
    MoveToPage(m_printer->isGenerating() ? m_printer->pageCount() - 1 : m_printer->pageCount());
}

void TQRStandardPreview::ZoomToFitClick()
{
    QCoreApplication::processEvents();
    QRPreview->zoomToFit();
}

void TQRStandardPreview::ZoomToWidthClick()
{
    QCoreApplication::processEvents();
    QRPreview->zoomToWidth();
}

void TQRStandardPreview::ZoomTo100Click()
{
    QCoreApplication::processEvents();
    QRPreview->setZoom(100);
    QRPreview->updateZoom();
}

void TQRStandardPreview::GotoPageButtonClick()
{
    // With no printer the count is 0 and any answer gives page 1; with 12 pages " 7" gives 7 and
    // "30" gives 1.
    const int count = m_printer ? m_printer->pageCount() : 0;
    const QString shown = QString::number(QRPreview->pageNumber());
    QInputDialog box(this);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(QStringLiteral("Selecione a página de 1 até %1").arg(count));
    box.setLabelText(QStringLiteral("Entre com o número da página"));
    box.setTextValue(shown);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancel answers with the page on show, so it keeps that page.
    const QString answer = runDialog(box) ? box.textValue() : shown;
    MoveToPage(qrprev::pageFromAnswer(answer, count));
}

int TQRStandardPreview::thumbnailRows() const
{
    return m_thumbModel->rowCount();
}

void TQRStandardPreview::setThumbnailRows(int rows)
{
    m_thumbModel->setRows(rows);
}

void TQRStandardPreview::SizeThumbnails()
{
    // The height of a "P" in the grid's font is taken off each thumbnail's height; without a
    // printer the paper is taken as 210 by 297.
    m_lineHeight = QFontMetrics(ThumbGrid->font()).boundingRect(QStringLiteral("P")).height();
    const double w = m_printer ? m_printer->paperWidth() : 210;
    const double l = m_printer ? m_printer->paperLength() : 297;
    m_thumb = qrprev::thumbGeometry(ThumbGrid->width(), m_lineHeight, w, l, m_landscape);
    // qMax keeps column and row at least one pixel when a narrow grid makes the computed sizes
    // zero or negative.
    ThumbGrid->setColumnWidth(0, qMax(1, m_thumb.columnWidth));
    ThumbGrid->verticalHeader()->setDefaultSectionSize(qMax(1, m_thumb.height));
}

void TQRStandardPreview::ThumbGridDrawCell(int, int row, const QRect &rect, QPainter &painter)
{
    if (m_printer) {
        // One page picture at a time, let go as soon as it is drawn.
        if (const auto page = m_printer->pagePicture(row + 1)) {
            ++m_thumbsDrawn;
            // `row` is zero-based; the sheet sits leftOffset in, 10 pixels from top and bottom and
            // 30 from the right, and a cell too small for it shows only the number.
            const QRect sheet(QPoint(rect.left() + m_thumb.leftOffset, rect.top() + 10),
                              QPoint(rect.right() - 30, rect.bottom() - 10));
            if (sheet.width() > 0 && sheet.height() > 0)
                paintPageSheet(painter, *page, sheet);
        }
    }
    // save and restore keep these pen and font settings from reaching later cells.
    painter.save();
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(ThumbGrid->font());
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(row + 1));
    painter.restore();
}

void TQRStandardPreview::ThumbGridSelectCell(int, int row)
{
    // Either guard being up means the page is already being set elsewhere, so this selection
    // change is not acted on.
    if (qrprev::rowSyncGuard() || qrprev::pageChangeGuard())
        return;
    qrprev::PageChangeGuard guard;
    if (QRPreview->pageNumber() != row + 1)
        QRPreview->setPageNumber(row + 1);
    UpdateStatusBar();
}

void TQRStandardPreview::QRPreviewPageAvailable(int pageCount)
{
    UpdateStatusBar();
    setThumbnailRows(pageCount);
    ThumbGrid->viewport()->update();
    // While pages are still made the rows stop one short of the count and the buttons stay as they
    // are; print, setup, save and load turn on only once making ends.
    if (m_printer && m_printer->isGenerating()) {
        // The page being built has no picture yet.
        setThumbnailRows(pageCount - 1);
        return;
    }
    for (QToolButton *b : {PrintSetup, Print, SavePDF, SaveReport, LoadReport})
        b->setEnabled(true);
    setThumbnailRows(pageCount);
    QThread::msleep(100);
}

void TQRStandardPreview::QRPreviewProgressUpdate(int percent)
{
    // m_progress keeps the last percent shown between calls.
    m_panels[0]->setText(m_progress.update(percent, m_panels[0]->text()));
}
