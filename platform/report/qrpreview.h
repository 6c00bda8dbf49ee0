#pragma once
// The preview control: shows one page of a page engine at a zoom, with
// scroll bars, and passes on the engine's page and progress news.
#include "platform/report/qrprinter.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

namespace zrep {

class TQRPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TQRPreview(QWidget *parent = nullptr);

    // Shows page 1 of the engine (not owned).
    void setQRPrinter(TQRPrinter *printer);
    TQRPrinter *qrPrinter() const { return m_printer; }

    // A number that is not a page of the engine is ignored; a change shows the
    // page scrolled to its top-left corner.
    int pageNumber() const { return m_page; }
    void setPageNumber(int page);

    // Per cent of the page's real size on the screen. Setting it re-lays.
    int zoom() const { return qRound(m_zoom); }
    void setZoom(int percent);
    ZoomState zoomState() const { return m_mode; }
    // The whole page in view; the page's width filling the view. A resize
    // re-applies the mode in force.
    void zoomToFit();
    void zoomToWidth();
    // Sizes the page for the current zoom, centres it when it is smaller than
    // the view, and scrolls to the top-left corner.
    void updateZoom();

    // Height of everything that scrolls (the page and the desk around it);
    // the vertical position runs from 0 to this less the view's height.
    int scrollRange() const;
    int verticalStep() const;
    int horizontalStep() const;
    // Where the sheet stands in the view, for painting and for tests.
    QRect pageRect() const;
    // The picture of the page the control keeps: only the part of the sheet
    // the view shows, however far the page is zoomed.
    QSize drawnImageSize() const { return m_cache.size(); }

signals:
    void pageAvailable(int pageCount);
    void progressUpdate(int percent);
    void pageNumberChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void onPageAvailable(int pageCount);
    void onPagesReplaced();
    QSizeF shownPaperMm() const;
    double pixelsPerMmAt100() const;
    QSize sheetSize() const;
    void fitZoom(bool wholePage);
    void updateScrollBars();
    const QImage &pageImage(const QSize &sheet, const QRect &part);

    QPointer<TQRPrinter> m_printer;
    int m_page = 1;
    double m_zoom = 100;
    ZoomState m_mode = ZoomState::ZoomOther;
    // The part `m_cachePart` (sheet pixels) of the sheet drawn at `m_cacheSheet`.
    QImage m_cache;
    QSize m_cacheSheet;
    QRect m_cachePart;
    bool m_cacheHoldsPage = false;
};

} // namespace zrep
