#include "platform/report/report.h"
#include "platform/report/pagelayout.h"

#include <QEventLoop>

namespace zrep {

namespace {
Report::PreviewHook &previewHook()
{
    static Report::PreviewHook hook;
    return hook;
}
} // namespace

Report::Report(QObject *parent) : QObject(parent), m_printer(new TQRPrinter(this, this))
{
    TQRPrinter::setLoadedFileFlag(false);
}

Report::~Report() = default;

Band *Report::titleBand(double height)
{
    m_title = std::make_unique<Band>(height);
    return m_title.get();
}

GroupBand *Report::groupBand(double height)
{
    m_group = std::make_unique<GroupBand>(height);
    return m_group.get();
}

Band *Report::detailBand(double height)
{
    m_detail = std::make_unique<Band>(height);
    return m_detail.get();
}

Band *Report::summaryBand(double height)
{
    m_summary = std::make_unique<Band>(height);
    return m_summary.get();
}

QSizeF Report::pageSize() const
{
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}

QRectF Report::printableArea() const
{
    const QSizeF page = pageSize();
    return QRectF(margins.left(), margins.top(), page.width() - margins.left() - margins.right(),
                  page.height() - margins.top() - margins.bottom());
}

void Report::prepare()
{
    generate(false);
}

void Report::generate(bool keepEventsFlowing)
{
    m_printer->setTitle(reportTitle);
    PageLayout(*this, *m_printer, keepEventsFlowing).run();
}

void Report::setPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

void Report::preview()
{
    if (!previewHook()) {
        prepare();
        return;
    }
    m_printer->beginPreview();
    previewHook()(*m_printer);
    generate(true);
    if (m_printer->isPreviewing()) {
        QEventLoop loop;
        connect(m_printer, &TQRPrinter::previewEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void Report::print()
{
    if (m_printer->status() != PrinterState::Finished)
        prepare();
    m_printer->print();
}

} // namespace zrep
